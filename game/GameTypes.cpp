#include "game/GameTypes.h"

#include <algorithm>
#include <cctype>
#include <istream>
#include <ostream>
#include <sstream>

std::ostream& operator<<(std::ostream& out, Colour colour)
{
    switch (colour) {
    case Colour::Black: return out << 'B';
    case Colour::White: return out << 'W';
    default: return out << 'E';
    }
}

std::string formatColour(Colour colour)
{
    std::ostringstream out;
    out << colour;
    return out.str();
}

std::ostream& operator<<(std::ostream& out, const Position& pos)
{
    // The letter is taken in eight bits and skips 'I'.
    const auto letter = static_cast<char>(static_cast<unsigned char>(65 + pos.col + (pos.col >= 8 ? 1 : 0)));
    // Column 8, row 0 gives 65 + 8 + 1 = 74, so J1.
    return out << letter << static_cast<std::uint32_t>(pos.row + 1);
}

std::string formatVertex(const Position& pos)
{
    std::ostringstream out;
    out << pos;
    return out.str();
}

std::ostream& operator<<(std::ostream& out, const Move& move)
{
    // Any colour but Black is written as W. Types without a case below, such as a resignation,
    // leave just this prefix.
    out << (move.colour == Colour::Black ? "B " : "W ");
    switch (move.type) {
    case MoveType::Pass: out << "PASS"; break;
    case MoveType::Undo: out << "UNDO"; break;
    case MoveType::Play: out << move.pos; break;
    default: break;
    }
    return out;
}

std::string formatMove(const Move& move)
{
    std::ostringstream out;
    out << move;
    return out.str();
}

namespace {

// Row numbers saturate here instead of wrapping, so a huge number stays off
// every board ("D4294967300" is not D4).
constexpr long rowNumberLimit = 1000000;

int columnOfLetter(char letter)
{
    const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
    if (upper < 'A' || upper > 'Z' || upper == 'I')
        return noColumn;
    return upper - 'A' - (upper > 'I' ? 1 : 0);
}

// An optional sign and decimal digits, after white space; the stream fails
// when no digit follows.
bool readRowNumber(std::istream& in, long& number)
{
    in >> std::ws;
    bool negative = false;
    if (in.peek() == '-' || in.peek() == '+')
        negative = in.get() == '-';
    bool digits = false;
    number = 0;
    while (std::isdigit(in.peek())) {
        digits = true;
        number = std::min(number * 10 + (in.get() - '0'), rowNumberLimit);
    }
    if (!digits) {
        in.setstate(std::ios::failbit);
        return false;
    }
    if (negative)
        number = -number;
    return true;
}

bool equalsWithoutCase(const std::string& word, const char* expected)
{
    size_t i = 0;
    for (; i < word.size() && expected[i] != '\0'; ++i)
        if (std::tolower(static_cast<unsigned char>(word[i])) != expected[i])
            return false;
    return i == word.size() && expected[i] == '\0';
}

} // namespace

std::istream& operator>>(std::istream& in, Position& pos)
{
    char letter = 0;
    long number = 0;
    if (!(in >> letter))
        return in;
    // A vertex is one word: its number follows the letter at once, and no
    // letter or digit follows the number ("E8J 8" is no list of E8 and J8);
    // punctuation may ("D4: alive" of dragon_status).
    if (std::isspace(in.peek())) {
        in.setstate(std::ios::failbit);
        return in;
    }
    if (!readRowNumber(in, number))
        return in;
    // Not peek(): at the end of the text it would fail the stream.
    const bool wordGoesOn = !in.eof() && std::isalnum(in.rdbuf()->sgetc());
    if (number < 0 || wordGoesOn) {
        in.setstate(std::ios::failbit);
        return in;
    }
    pos = Position{columnOfLetter(letter), static_cast<std::int32_t>(number - 1), 0.0f, 0.0f};
    return in;
}

std::istream& operator>>(std::istream& in, Move& move)
{
    char status = 0;
    if (!(in >> status) || status != '=') {
        move.type = MoveType::None;
        return in;
    }
    std::string word;
    in >> word;
    if (equalsWithoutCase(word, "pass")) {
        move.type = MoveType::Pass;
        return in;
    }
    if (equalsWithoutCase(word, "resign")) {
        move.type = MoveType::Resign;
        return in;
    }
    move.type = MoveType::None;
    if (word.empty())
        return in;
    std::istringstream vertex(word.substr(1));
    long number = 0;
    if (!readRowNumber(vertex, number) || number < 0)
        return in;
    const int col = columnOfLetter(word[0]);
    move.pos = Position{col, static_cast<std::int32_t>(number - 1), 0.0f, 0.0f};
    if (number >= 1 && col >= 0)
        move.type = MoveType::Play;
    return in;
}
