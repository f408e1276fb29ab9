/*
 * Checks how colours, vertices and moves are turned into text, and how vertices and engine replies
 * are read back from streams. Columns and rows count from 0 inside a Position, while the text uses
 * a letter and a number from 1. Reading a vertex and asking whether it lies on a board are
 * separate steps: several texts read successfully into positions that only isOnBoard turns down.
 * Most tests walk a table of cases, and no test depends on state left by another.
 */
#include <sstream>

#include <gtest/gtest.h>

#include "game/GameTypes.h"

namespace {

Move moveOf(MoveType type, int col, int row, Colour colour) { return Move{type, Position{col, row, 0, 0}, colour}; }

} // namespace

TEST(GameTypes, ColourText)
{
    EXPECT_EQ(formatColour(Colour::Black), "B");
    EXPECT_EQ(formatColour(Colour::White), "W");
    EXPECT_EQ(formatColour(Colour::Empty), "E");
    // A value outside the three colours falls back to "E".
    EXPECT_EQ(formatColour(static_cast<Colour>(7)), "E");
}

TEST(GameTypes, VertexText)
{
    // The number is row + 1 and the letters skip "I", so column 7 is H and column 8 is already J:
    // {8, 3} becomes "J4".
    struct Case {
        int col, row;
        const char* text;
    } cases[] = {
        {0, 0, "A1"}, {3, 3, "D4"}, {7, 12, "H13"}, {8, 3, "J4"}, {18, 18, "T19"}, {7, 0, "H1"}, {8, 0, "J1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatVertex(Position{c.col, c.row, 0, 0}), c.text) << c.col << "," << c.row;

    // The letter 'I' is never produced.
    for (int col = 0; col < 19; ++col)
        EXPECT_NE(formatVertex(Position{col, 0, 0, 0})[0], 'I');
}

TEST(GameTypes, MoveText)
{
    // Play, Pass and Undo put a word after the colour; the other types leave the colour and its
    // trailing blank. Here every colour but Black is written as "W", so an Empty move reads "W
    // Q16", whereas formatColour gives "E" for Empty.
    struct Case {
        Move move;
        const char* text;
    } cases[] = {
        {moveOf(MoveType::Play, 3, 3, Colour::Black), "B D4"},
        {moveOf(MoveType::Pass, 0, 0, Colour::White), "W PASS"},
        {moveOf(MoveType::Undo, 0, 0, Colour::Black), "B UNDO"},
        {moveOf(MoveType::Resign, 0, 0, Colour::Black), "B "},
        {moveOf(MoveType::None, 0, 0, Colour::White), "W "},
        {moveOf(MoveType::Interrupt, 0, 0, Colour::Black), "B "},
        {moveOf(MoveType::Play, 15, 15, Colour::Empty), "W Q16"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatMove(c.move), c.text);
}

TEST(GameTypes, MoveTruthValue)
{
    // True means that there is a move to act on, which includes Pass, Undo and Resign although
    // they have no vertex.
    EXPECT_FALSE(static_cast<bool>(moveOf(MoveType::None, 0, 0, Colour::Black)));
    EXPECT_FALSE(static_cast<bool>(moveOf(MoveType::Interrupt, 0, 0, Colour::Black)));
    for (auto type : {MoveType::Play, MoveType::Pass, MoveType::Undo, MoveType::Resign})
        EXPECT_TRUE(static_cast<bool>(moveOf(type, 0, 0, Colour::Black)));
    // Handed to fmt, a Move prints as its truth value and not as the text of formatMove.
    EXPECT_EQ(fmt::format("valid = {}", moveOf(MoveType::Pass, 0, 0, Colour::Black)), "valid = true");
    EXPECT_EQ(fmt::format("valid = {}", moveOf(MoveType::None, 0, 0, Colour::Black)), "valid = false");
}

TEST(GameTypes, ParseVertexList)
{
    std::istringstream in("D4 Q16");
    Position pos;
    ASSERT_TRUE(in >> pos);
    EXPECT_EQ(pos.col, 3);
    EXPECT_EQ(pos.row, 3);
    ASSERT_TRUE(in >> pos);
    EXPECT_EQ(pos.col, 15);
    EXPECT_EQ(pos.row, 15);
    // Reading past the last vertex fails and leaves the position at Q16, so a caller can't tell
    // from the position alone that the list has ended.
    EXPECT_FALSE(in >> pos);
    EXPECT_EQ(pos.col, 15);
    EXPECT_EQ(pos.row, 15);
}

// A list ends at the first word that is no vertex.
TEST(GameTypes, ParseVertexListStopsAtAWordThatIsNoVertex)
{
    // One bad word ends the list even when good ones follow: "D4 Q16x K10" yields D4 only, and K10
    // is never reached. In "E8 J 8" the blank parts J from its number, so only E8 is read.
    const struct {
        const char* text;
        const char* read; // the vertices read, blank-separated
        // clang-format off
    } cases[] = {
        {"E8J 8",        ""},
        {"E8 J 8",       "E8"},
        {"D4\tQ16\nC3", "D4 Q16 C3"},
        {"D4 Q16x K10",  "D4"},
        {"A1 B2",        "A1 B2"},
    };
    // clang-format on
    for (const auto& c : cases) {
        std::istringstream in(c.text);
        std::string read;
        for (Position pos; in >> pos;)
            read += (read.empty() ? "" : " ") + formatVertex(pos);
        EXPECT_EQ(read, c.read) << c.text;
    }
}

TEST(GameTypes, ParseVertexCases)
{
    // A successful read doesn't promise a point on a board: "D0" gives row -1, "I5" gives
    // noColumn, and "Z1" gives column 24, as Z is the 26th letter and "I" is left out. The large
    // rows guard against wrapping: 4294967300 is 2^32 + 4, which cut to 32 bits would pass for D4;
    // it is held at 999999 instead.
    struct Case {
        const char* text;
        bool ok;
        int col, row; // expected position; the sentinel {99, 99} when unchanged
        // clang-format off
    } cases[] = {
        {"D4", true, 3, 3},        {"  J1", true, 8, 0},   {"H5", true, 7, 4},
        // One word: nothing between the letter and its number, no letter or digit after it.
        {"D 4", false, 99, 99},  {"D\t4", false, 99, 99},  {"D\n4", false, 99, 99}, {"E8J", false, 99, 99},
        {"D4x", false, 99, 99},  {"D4:", true, 3, 3},       {"D4\n", true, 3, 3},
        {"T19", true, 18, 18},   {"D0", true, 3, -1},       {"D-3", false, 99, 99}, {"D", false, 99, 99},
        {"", false, 99, 99},     {"DX", false, 99, 99},
        // Letters in any case; "I" and non-letters name no column.
        {"d4", true, 3, 3},      {"a1", true, 0, 0},        {"t19", true, 18, 18},  {"j1", true, 8, 0},
        {"I5", true, noColumn, 4}, {"i5", true, noColumn, 4}, {"@5", true, noColumn, 4}, {"Z1", true, 24, 0},
        // Row numbers past any board stay there instead of wrapping.
        {"D4294967300", true, 3, 999999}, {"D99999999999999999999", true, 3, 999999},
        {"D2147483648", true, 3, 999999},
    };
    // clang-format on
    for (const auto& c : cases) {
        std::istringstream in(c.text);
        // The sentinel shows whether a failed read left col and row alone. fx and fy start away
        // from 0 so that a successful read has to reset them.
        Position pos{99, 99, 1.5f, 2.5f};
        const bool ok = static_cast<bool>(in >> pos);
        EXPECT_EQ(ok, c.ok) << c.text;
        EXPECT_EQ(pos.col, c.col) << c.text;
        EXPECT_EQ(pos.row, c.row) << c.text;
        if (c.ok) {
            EXPECT_EQ(pos.fx, 0.0f);
            EXPECT_EQ(pos.fy, 0.0f);
        }
    }
}

TEST(GameTypes, ParseGenmoveReply)
{
    // Reading a reply differs from reading a vertex list: "= D4x" is accepted as D4 here, and "=
    // D0" and "= I5" are no move at all. A row that is too large still arrives as a Play at
    // 999999, so a Play has to be checked against the board before it is used.
    struct Case {
        const char* reply;
        MoveType type;
        int col, row; // checked for Play only
        // clang-format off
    } cases[] = {
        {"= D4", MoveType::Play, 3, 3},       {"=Q16", MoveType::Play, 15, 15},  {"= T19 extra", MoveType::Play, 18, 18},
        {"= D4x", MoveType::Play, 3, 3},      {"= D0", MoveType::None, 0, 0},    {"", MoveType::None, 0, 0},
        {"? illegal move", MoveType::None, 0, 0}, {"= ", MoveType::None, 0, 0},  {"=", MoveType::None, 0, 0},
        // "pass" and "resign" are whole words in any case.
        {"= pass", MoveType::Pass, 0, 0},     {"= PASS", MoveType::Pass, 0, 0},  {"= Pass", MoveType::Pass, 0, 0},
        {"= resign", MoveType::Resign, 0, 0}, {"= RESIGN", MoveType::Resign, 0, 0},
        {"= Resign", MoveType::Resign, 0, 0}, {"= pass later", MoveType::Pass, 0, 0},
        {"= PASSED", MoveType::None, 0, 0},   {"= passe", MoveType::None, 0, 0}, {"= pas", MoveType::None, 0, 0},
        {"= resignation maybe", MoveType::None, 0, 0}, {"= resigned", MoveType::None, 0, 0},
        {"= resig", MoveType::None, 0, 0},
        // Vertices in any case; "I" is no column.
        {"= d4", MoveType::Play, 3, 3},       {"= q16", MoveType::Play, 15, 15}, {"= I5", MoveType::None, 0, 0},
        {"= i5", MoveType::None, 0, 0},
        // Rows too large stay off the board; junk is no move.
        {"= D4294967300", MoveType::Play, 3, 999999}, {"= D99999999999999999999", MoveType::Play, 3, 999999},
        {"= xyz", MoveType::None, 0, 0},      {"= 12 D4", MoveType::None, 0, 0}, {"= ~~ no protocol ~~", MoveType::None, 0, 0},
        {"~~ no protocol ~~", MoveType::None, 0, 0}, {"= D-4", MoveType::None, 0, 0},
    };
    // clang-format on
    for (const auto& c : cases) {
        std::istringstream in(c.reply);
        // Starts as a Play, so a reply without a move must actively set the type to None. The
        // reply names no colour, so the White set here must survive every case.
        Move move{MoveType::Play, Position{5, 5, 0, 0}, Colour::White};
        in >> move;
        EXPECT_EQ(move.type, c.type) << '"' << c.reply << '"';
        EXPECT_EQ(move.colour, Colour::White) << c.reply;
        // The position has a meaning for Play only; for the other types its content is left open.
        if (c.type == MoveType::Play) {
            EXPECT_EQ(move.pos.col, c.col) << c.reply;
            EXPECT_EQ(move.pos.row, c.row) << c.reply;
        }
    }
}

TEST(GameTypes, OnBoard)
{
    // On size 9 the valid indices run from 0 to 8 in both directions, so 9 and -1 are the nearest
    // misses.
    EXPECT_TRUE(isOnBoard(Position{0, 0, 0, 0}, 9));
    EXPECT_TRUE(isOnBoard(Position{8, 8, 0, 0}, 9));
    EXPECT_FALSE(isOnBoard(Position{9, 0, 0, 0}, 9));
    EXPECT_FALSE(isOnBoard(Position{0, -1, 0, 0}, 9));
    EXPECT_FALSE(isOnBoard(Position{34, 3, 0, 0}, 19));
    // This is what finally turns down a vertex such as "I5", which the reader accepts with
    // noColumn.
    EXPECT_FALSE(isOnBoard(Position{noColumn, 3, 0, 0}, 19));
    EXPECT_TRUE(isOnBoard(Position{18, 18, 0, 0}, 19));
}
