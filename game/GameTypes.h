#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

// The value types every subsystem passes around when it speaks of a game,
// and their Go Text Protocol forms. No Go rule lives here.

enum class Colour : std::int32_t {
    Empty = 0,
    White = 1, // also the White side's role bit
    Black = 2, // also the Black side's role bit; moves first
};

// A board point. col and row count from 0 (column "A", row 1).
// fx/fy: the pointer's continuous board coordinates in point units when the
// position comes from a mouse pick; both 0 means "no pointer coordinates".
struct Position {
    std::int32_t col = 0;
    std::int32_t row = 0;
    float fx = 0.0f;
    float fy = 0.0f;
};

enum class MoveType : std::int32_t {
    None = 0,
    Interrupt = 1,
    Play = 2,
    Pass = 3,
    Undo = 4,
    Resign = 5,
};

struct Move {
    MoveType type = MoveType::None;
    Position pos;
    Colour colour = Colour::Empty;

    // True for Play, Pass, Undo and Resign: a move the game can act on.
    explicit operator bool() const { return type > MoveType::Interrupt; }
};

// Whether pos lies on a board of the given size; fx and fy are not looked at.
inline bool isOnBoard(const Position& pos, int size)
{
    return pos.col >= 0 && pos.col < size && pos.row >= 0 && pos.row < size;
}

// "B", "W", or "E" for anything else.
std::ostream& operator<<(std::ostream& out, Colour colour);
std::string formatColour(Colour colour);

// GTP vertex: column letter from 'A' skipping 'I', then the row number from 1.
// No range check: callers give positions on a board.
std::ostream& operator<<(std::ostream& out, const Position& pos);
std::string formatVertex(const Position& pos);

// Move text as it follows "play ": "B D4", "W PASS", "B UNDO"; None,
// Interrupt and Resign give only the colour and a blank.
std::ostream& operator<<(std::ostream& out, const Move& move);
std::string formatMove(const Move& move);

// The column of a vertex whose letter names none ("I", or not a letter).
constexpr std::int32_t noColumn = -1;

// Reads one vertex, one word after white space: a letter and at once a decimal
// row, followed by no further letter or digit. pos is written only when
// the word is such a vertex and the row is >= 0; the stream fails otherwise,
// so a list is read by extracting until failure.
// The letter is read without case; "I" and non-letters give noColumn. A row
// number too large for any board stays off every board, it never wraps.
std::istream& operator>>(std::istream& in, Position& pos);

// Reads the first line of a genmove reply. The caller sets move.colour first;
// this sets the type and, for a vertex, pos. "pass" and "resign" are whole
// words in any case; a failure reply or a word that is none of these nor a
// vertex gives None. The position is not checked against any board.
std::istream& operator>>(std::istream& in, Move& move);

// A formatter for log lines that print a Move: its truth value.
#include <fmt/format.h>
template <>
struct fmt::formatter<Move> : fmt::formatter<bool> {
    template <typename Context>
    auto format(const Move& move, Context& ctx) const
    {
        return fmt::formatter<bool>::format(static_cast<bool>(move), ctx);
    }
};
