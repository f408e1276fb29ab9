/*
 * Drives the engine wrapper against two kinds of child process: GNU Go, whose answers show that
 * real positions are read correctly, and a fake engine whose replies come from a script file or
 * whose misbehaviour is switched on by options. Small helpers turn vertex text into positions and
 * look up or count board cells, so that tests can compare marks by name. Territory tests call
 * showboard first, since the marks they check depend on stone colours. The last tests cover
 * process lifetime: the first reply within a time bound, quit on destruction and failure to
 * launch.
 */
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include <boost/process/exception.hpp>
#include <gtest/gtest.h>

#include "game/Board.h"
#include "gtp/GtpClient.h"
#include "gtp/GtpEngine.h"
#include "support/LogCapture.h"
#include "support/ScratchFolder.h"

namespace fs = std::filesystem;
using spdlog::level::warn;

namespace {

// The path is a macro that the build must define. Tests split it into file name and folder,
// because the engine takes the two apart.
const std::string fakeEngine = FAKE_ENGINE_PATH;

// Parsing is left to the stream operator of Position and its success is not checked here, so
// callers must pass well-formed vertices.
Position vertex(const std::string& text)
{
    std::istringstream in(text);
    Position pos;
    in >> pos;
    return pos;
}

// The result refers into the board passed in, so it must not outlive that board.
const BoardCell& cellAt(const Board& board, const std::string& text)
{
    const Position pos = vertex(text);
    return board.cells[pos.col * 19 + pos.row];
}

// Scans all the cells, including those outside a small board. Counts of empty points are therefore
// meaningful only for a mark that off-board cells never carry, such as Black or White.
int countMarks(const Board& board, Colour stone, Colour mark)
{
    return static_cast<int>(std::count_if(std::begin(board.cells), std::end(board.cells), [&](const BoardCell& cell) {
        return cell.stone == stone && cell.mark == mark;
    }));
}

// Needs gnugo in /usr/games; without it the constructor throws, as for any missing program. The
// level is part of the expectations, because the estimates checked below come from this engine's
// own judgement.
std::unique_ptr<GtpEngine> gnugo()
{
    return std::make_unique<GtpEngine>("GNU Go", "gnugo", "--mode gtp --level 1", "/usr/games");
}

// A fake engine answering from a script of "command<TAB>reply" lines.
class ScriptedEngine {
public:
    // The options go in front of the script argument. An empty script still gives a running
    // engine, which suits tests that look only at what was sent or that rely on the options.
    explicit ScriptedEngine(const std::string& script, const std::string& options = "")
    {
        // The temporary stream closes at the end of this statement, so the script is completely on
        // disk before the next one starts the process that reads it.
        std::ofstream(file) << script;
        engine = std::make_unique<GtpEngine>("Fake", fs::path(fakeEngine).filename().string(),
                                             options + " --script " + file.string(),
                                             fs::path(fakeEngine).parent_path().string());
    }
    GtpEngine& operator*() { return *engine; }
    GtpEngine* operator->() { return engine.get(); }

private:
    ScratchFolder folder{"engine-script"}; // first: it goes after the engine that reads from it
    // Members are built in the order they are declared, so the folder already exists when this
    // path is formed from it.
    fs::path file = folder / "script.txt";
    std::unique_ptr<GtpEngine> engine;
};

// The first twenty moves of a recorded 9x9 game at level 1.
const char* const recordedGame[] = {"B F6", "W D5", "B D3", "W E4", "B E3", "W F4", "B F3", "W D7", "B G3", "W F8",
                                    "B C4", "W C5", "B B4", "W G4", "B G7", "W G8", "B H5", "W H4", "B A7", "W H3"};

// Returns void because the ASSERT macros require it. A failed one leaves only this helper; the
// calling test carries on.
void playRecordedGame(GtpEngine& engine)
{
    ASSERT_TRUE(engine.boardsize(9));
    ASSERT_TRUE(engine.komi(6.5f));
    for (const char* text : recordedGame) {
        // Each entry is a colour letter, a space and a vertex, so text + 2 skips to the vertex: "B
        // F6" gives Black at F6.
        Move move{MoveType::Play, vertex(text + 2), text[0] == 'B' ? Colour::Black : Colour::White};
        ASSERT_TRUE(engine.play(move)) << text;
    }
}

} // namespace

TEST(GtpEngineGnuGo, GenmoveInBothColours)
{
    auto engine = gnugo();
    EXPECT_EQ(engine->typeFlags, TypePlayer | TypeComputer);
    EXPECT_EQ(engine->getName(), "GNU Go");
    for (int size : {9, 19}) {
        // Setting the size must also empty the board. Otherwise the stones from the 9x9 round
        // would spoil the counts of the 19x19 round.
        ASSERT_TRUE(engine->boardsize(size));
        for (Colour colour : {Colour::Black, Colour::White, Colour::Black}) {
            const Move move = engine->genmove(colour);
            EXPECT_EQ(move.colour, colour);
            ASSERT_EQ(move.type, MoveType::Play) << "size " << size;
            EXPECT_TRUE(isOnBoard(move.pos, size)) << formatVertex(move.pos);
        }
        const Board& board = engine->showboard();
        EXPECT_EQ(board.size, size);
        // The colours were asked for as Black, White, Black, and three opening moves capture
        // nothing, so two black stones and one white one remain. After showboard no stone carries
        // a mark.
        EXPECT_EQ(countMarks(board, Colour::Black, Colour::Empty), 2);
        EXPECT_EQ(countMarks(board, Colour::White, Colour::Empty), 1);
    }
}

TEST(GtpEngineGnuGo, FixedHandicap)
{
    auto engine = gnugo();
    ASSERT_TRUE(engine->boardsize(19));
    for (int count = 2; count <= 9; ++count) {
        // A fixed handicap needs an empty board, so the stones of the previous count have to go
        // first.
        ASSERT_TRUE(engine->clear());
        // The vector starts with a stone in it, so the size check also proves that the old content
        // is replaced: for count 2 an append would give 3.
        std::vector<Position> stones{Position{5, 5, 0, 0}};
        ASSERT_TRUE(engine->fixed_handicap(count, stones)) << count;
        ASSERT_EQ(stones.size(), static_cast<size_t>(count));
        // The set drops duplicates, so a vertex returned twice makes it smaller than the vector.
        std::set<std::pair<int, int>> distinct;
        for (const auto& stone : stones) {
            EXPECT_TRUE(isOnBoard(stone, 19));
            distinct.insert({stone.col, stone.row});
        }
        EXPECT_EQ(distinct.size(), stones.size());
        EXPECT_EQ(countMarks(engine->showboard(), Colour::Black, Colour::Empty), count);
    }
    // Ten stones do not exist for a fixed handicap: the vector stays as it was.
    ASSERT_TRUE(engine->clear());
    std::vector<Position> stones{Position{5, 5, 0, 0}};
    EXPECT_FALSE(engine->fixed_handicap(10, stones));
    ASSERT_EQ(stones.size(), 1u);
    EXPECT_EQ(stones[0].col, 5);
}

TEST(GtpEngineGnuGo, PlayUndoAndIllegalMoves)
{
    auto engine = gnugo();
    ASSERT_TRUE(engine->boardsize(9));
    const Move d4{MoveType::Play, vertex("D4"), Colour::Black};
    EXPECT_TRUE(engine->play(d4));
    EXPECT_FALSE(engine->play(Move{MoveType::Play, vertex("D4"), Colour::White})); // occupied
    EXPECT_TRUE(engine->play(Move{MoveType::Pass, {}, Colour::White}));
    // Two moves were accepted, D4 and the pass, so exactly two undos succeed. The refused move on
    // D4 must leave nothing in the history, or the third undo would succeed as well.
    EXPECT_TRUE(engine->undo());
    EXPECT_TRUE(engine->undo());
    EXPECT_FALSE(engine->undo()); // nothing left to take back
    EXPECT_FALSE(engine->showboard().cells[0].stone != Colour::Empty);
    EXPECT_EQ(countMarks(engine->showboard(), Colour::Black, Colour::Empty), 0);
}

// The stones are played without alternating colours, which GTP allows. E6 fills the last liberty
// of E5, and B1 the last one of A1.
TEST(GtpEngineGnuGo, ShowboardAfterCapturesOfBothColours)
{
    auto engine = gnugo();
    ASSERT_TRUE(engine->boardsize(9));
    // Black takes the white stone on E5; White takes the black stone on A1.
    for (const char* text : {"W E5", "B D5", "B F5", "B E4", "B E6", "B A1", "W A2", "W B1"})
        ASSERT_TRUE(
            engine->play(Move{MoveType::Play, vertex(text + 2), text[0] == 'B' ? Colour::Black : Colour::White}));
    const Board& board = engine->showboard();
    EXPECT_FALSE(board.territoryReady);
    EXPECT_EQ(board.size, 9);
    // The argument names the colour of the stones that were taken, not the side that took them.
    EXPECT_EQ(board.capturedCount(Colour::Black), 1); // White's prisoners
    EXPECT_EQ(board.capturedCount(Colour::White), 1); // Black's prisoners
    EXPECT_EQ(cellAt(board, "E5").stone, Colour::Empty);
    EXPECT_EQ(cellAt(board, "A1").stone, Colour::Empty);
    EXPECT_EQ(cellAt(board, "D5").stone, Colour::Black);
    EXPECT_EQ(cellAt(board, "B1").stone, Colour::White);
}

TEST(GtpEngineGnuGo, FinalTerritoryOfAFinishedPosition)
{
    auto engine = gnugo();
    playRecordedGame(*engine);
    engine->showboard();
    const Board& board = engine->territory(true, Colour::Black);
    EXPECT_TRUE(board.territoryReady);
    // Dead black stones carry White's mark; the lists of the referee say so.
    for (const char* dead : {"G7", "F6", "H5"})
        EXPECT_EQ(cellAt(board, dead).mark, Colour::White) << dead;
    // Exactly the three stones checked above; the other seven black stones stay unmarked.
    EXPECT_EQ(countMarks(board, Colour::Black, Colour::White), 3);
    EXPECT_EQ(countMarks(board, Colour::White, Colour::Black), 0);
    // The 20 recorded moves capture nothing and leave 61 empty points. Of these 24 + 17 = 41 are
    // marked, so 20 belong to nobody.
    EXPECT_EQ(countMarks(board, Colour::Empty, Colour::White), 24);
    EXPECT_EQ(countMarks(board, Colour::Empty, Colour::Black), 17);
    EXPECT_EQ(cellAt(board, "J9").mark, Colour::White);
    EXPECT_EQ(cellAt(board, "A1").mark, Colour::Black);
    EXPECT_EQ(cellAt(board, "A9").mark, Colour::Empty); // dame
}

TEST(GtpEngineGnuGo, MidGameEstimateFromInfluenceAndDragons)
{
    auto engine = gnugo();
    playRecordedGame(*engine);
    engine->showboard();
    // The final estimate runs first on purpose: it leaves marks behind that the next call must
    // replace rather than add to.
    engine->territory(true, Colour::Black);
    const Board& board = engine->territory(false, Colour::White);
    EXPECT_TRUE(board.territoryReady);
    EXPECT_EQ(cellAt(board, "E9").mark, Colour::White); // influence 3
    EXPECT_EQ(cellAt(board, "A3").mark, Colour::Black); // influence -3
    EXPECT_EQ(cellAt(board, "A9").mark, Colour::Empty); // influence 0
    EXPECT_EQ(cellAt(board, "G7").mark, Colour::White); // the dead dragon, though inside Black's region
    EXPECT_EQ(cellAt(board, "J1").mark, Colour::White); // was dame in the final estimate: nothing survives
}

TEST(GtpEngineGnuGo, BoardsizeTooLargeIsRefused)
{
    auto engine = gnugo();
    EXPECT_FALSE(engine->boardsize(27));
    // A refused size must leave the engine usable, so a valid size is accepted straight
    // afterwards.
    EXPECT_TRUE(engine->boardsize(13));
}

TEST(GtpEngineFake, CommandTexts)
{
    // Has to exist before the first command is sent, because the commands are checked through
    // their log lines.
    LogCapture log;
    ScriptedEngine engine("");
    const std::string tag = fs::path(fakeEngine).filename().string() + " << ";
    // The three values show that komi is written without needless zeros: 7.0 goes out as "7",
    // while 0.5 and 6.5 keep their fraction.
    engine->komi(0.5f);
    engine->komi(7.0f);
    engine->komi(6.5f);
    // Only Black is written as B here; Colour::Empty is sent as W, which the expected "genmove W"
    // relies on.
    engine->genmove(Colour::Empty);
    engine->genmove(Colour::Black);
    engine->play(Move{MoveType::Play, vertex("Q16"), Colour::White});
    engine->play(Move{MoveType::Pass, {}, Colour::Black});
    engine->clear();
    engine->undo();
    for (const char* text : {"komi 0.5", "komi 7", "komi 6.5", "genmove W", "genmove B", "play W Q16", "play B PASS",
                             "clear_board", "undo"})
        EXPECT_EQ(log.count(tag + text), 1) << text;
}

TEST(GtpEngineFake, GenmoveReplies)
{
    // Pass and resign are matched without case and as whole words, so "passing" is no move. Lines
    // before the reply that are not GTP are skipped, and so is an id after the equals sign.
    // 4294967300 is 2^32 + 4, which 32 bits would turn into row 4.
    struct Case {
        const char* reply;
        MoveType type;
        // clang-format off
    } cases[] = {
        {"? no move", MoveType::None},       {"= T19", MoveType::None},        {"= j10", MoveType::None}, // off 9x9
        {"= D4294967300", MoveType::None},   {"= D4294967297", MoveType::None}, // would wrap to D4 and D1
        {"= J9", MoveType::Play},            {"= d4", MoveType::Play},          {"= j9", MoveType::Play},
        {"= pass", MoveType::Pass},          {"= Pass", MoveType::Pass},        {"= resign", MoveType::Resign},
        {"= Resign", MoveType::Resign},      {"= resignation maybe", MoveType::None},
        {"= passing", MoveType::None},       {"= ", MoveType::None},            {"~~ banner ~~\\n= J9", MoveType::Play},
        {"=7 J9", MoveType::Play},
    };
    // clang-format on
    for (const auto& c : cases) {
        // A real line end finishes a script entry, so line ends inside a reply are written as
        // backslash and n. Two of them give the empty line that closes a GTP reply.
        ScriptedEngine engine(std::string("boardsize 9\t= \\n\\n\ngenmove W\t") + c.reply + "\\n\\n\n");
        ASSERT_TRUE(engine->boardsize(9));
        const Move move = engine->genmove(Colour::White);
        EXPECT_EQ(move.type, c.type) << c.reply;
        // The move carries the colour that was asked for even when its type is None.
        EXPECT_EQ(move.colour, Colour::White) << c.reply;
    }
}

// A genmove that gives no move says why, and whether the engine may have put
// the move on its own board (so that it has to take it back).
TEST(GtpEngineFake, UnusableGenmoveReplies)
{
    // The flag follows the shape of the reply: a letter with a number counts as a possible move
    // even off the board, while refusals and other words do not. The text is made fit for display:
    // trailing space goes, an escape byte is spelled out, and a long reply is cut to 40 characters
    // plus an ellipsis ("= Q" and 37 digits).
    struct Case {
        const char* reply;
        const char* text;
        bool mayHavePlayed;
    } cases[] = {
        {"? what", "? what", false},
        {"= xyzzy", "= xyzzy", false},
        {"= ", "=", false},
        {"= T19", "= T19", true},                 // off the 9x9 board
        {"= D4294967300", "= D4294967300", true}, // a row past every board
        {"= \x1b[31mD4x", "= \\x1b[31mD4x", false},
        {"= Q1234567890123456789012345678901234567890", "= Q1234567890123456789012345678901234567\u2026", true},
    };
    for (const auto& c : cases) {
        ScriptedEngine engine(std::string("boardsize 9\t= \\n\\n\ngenmove W\t") + c.reply + "\\n\\n\n");
        ASSERT_TRUE(engine->boardsize(9));
        const Move move = engine->genmove(Colour::White);
        EXPECT_EQ(move.type, MoveType::None) << c.reply;
        EXPECT_EQ(engine->unusableReply().text, c.text) << c.reply;
        EXPECT_EQ(engine->unusableReply().mayHavePlayed, c.mayHavePlayed) << c.reply;
    }
    // A move clears what the last unusable reply said.
    ScriptedEngine engine("genmove B\t= D4\\n\\n\ngenmove W\t? no\\n\\n\n");
    EXPECT_EQ(engine->genmove(Colour::White).type, MoveType::None);
    EXPECT_FALSE(engine->unusableReply().text.empty());
    EXPECT_EQ(engine->genmove(Colour::Black).type, MoveType::Play);
    EXPECT_TRUE(engine->unusableReply().text.empty());
}

TEST(GtpEngineFake, AGenmoveReplyThatWasCutIsNoMove)
{
    LogCapture log;
    // Twice the limit guarantees that the reply is cut. It starts with a valid E5 followed by
    // filler, so only the cut can make it unusable.
    ScriptedEngine engine("", "--moves E5 --long-on genmove " + std::to_string(2 * GtpClient::replyLimit));
    const Move move = engine->genmove(Colour::Black);
    EXPECT_EQ(move.type, MoveType::None);
    EXPECT_TRUE(engine->unusableReply().mayHavePlayed); // it said E5 first
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(engine->unusableReply().text.rfind("= E5 xxx", 0), 0u);
    EXPECT_EQ(log.count("Fake's reply to genmove was longer than " + std::to_string(GtpClient::replyLimit) +
                            " bytes and was cut: no move",
                        warn),
              1);
}

TEST(GtpEngineFake, FixedHandicapReplies)
{
    ScriptedEngine engine(
        "fixed_handicap 2\t= D4 Q16 xx E5\\n\\n\nfixed_handicap 3\t=\\n\\n\nfixed_handicap 4\t? bad\\n\\n\n");
    std::vector<Position> stones{Position{9, 9, 0, 0}};
    // The script answers by command and not by order, so the refusal can come first. It must leave
    // the earlier stone in place.
    EXPECT_FALSE(engine->fixed_handicap(4, stones));
    EXPECT_EQ(stones.size(), 1u);
    EXPECT_TRUE(engine->fixed_handicap(2, stones));
    ASSERT_EQ(stones.size(), 2u); // the list ends at the first word that is no vertex
    EXPECT_EQ(stones[1].col, 15);
    // An empty success differs from a refusal: the call returns true and the two stones from
    // before are cleared.
    EXPECT_TRUE(engine->fixed_handicap(3, stones));
    EXPECT_TRUE(stones.empty());
}

TEST(GtpEngineFake, FixedHandicapSkipsStonesOffTheBoard)
{
    LogCapture log;
    // Lower case reads as upper case; a row past the board never wraps onto it.
    ScriptedEngine engine("fixed_handicap 4\t= d4 D4294967300 I3 Q16 k10\\n\\n\n");
    std::vector<Position> stones;
    ASSERT_TRUE(engine->fixed_handicap(4, stones));
    // D4294967300 and I3 are each skipped and reading goes on behind them, whereas a word such as
    // "xx" ends the list. Five words minus two leave three stones, although four were asked for.
    ASSERT_EQ(stones.size(), 3u);
    EXPECT_EQ(formatVertex(stones[0]), "D4");
    EXPECT_EQ(formatVertex(stones[1]), "Q16");
    EXPECT_EQ(formatVertex(stones[2]), "K10");
    int skipped = 0;
    for (const auto& line : log.lines())
        skipped += line.level == warn && line.text.find("lies off the board of size 19; skipped") != std::string::npos;
    EXPECT_EQ(skipped, 2);
}

TEST(GtpEngineFake, FinalListsMarkWhatTheySayAndSkipWhatIsOffTheBoard)
{
    // X is a black stone and O a white one. Only E5 and D4 are occupied, so a dead list can mark
    // only these two.
    const std::string board9 =
        "showboard\t= \\n   A B C D E F G H J\\n"
        " 9 . . . . . . . . . 9\\n 8 . . . . . . . . . 8\\n 7 . . . . . . . . . 7\\n"
        " 6 . . . . . . . . . 6\\n 5 . . . . X . . . . 5\\n 4 . . . O . . . . . 4\\n"
        " 3 . . . . . . . . . 3\\n 2 . . . . . . . . . 2\\n 1 . . . . . . . . . 1\\n"
        "   A B C D E F G H J\\n\\n\n";
    // The dead list runs over two lines and both are read. The white list has nothing on its first
    // line, so A9 and B9 on the second are ignored.
    ScriptedEngine engine(board9 +
                          "final_status_list dead\t= D4 A1 d2\\nT19 E5\\n\\n\n"
                          "final_status_list white_territory\t=\\nA9 B9\\n\\n\n"
                          "final_status_list black_territory\t= J1 h2 A4294967298\\n\\n\n");
    const Board& shown = engine->showboard();
    ASSERT_EQ(shown.size, 9);
    const Board& board = engine->territory(true, Colour::Black);
    EXPECT_TRUE(board.territoryReady);
    EXPECT_EQ(cellAt(board, "D4").mark, Colour::Black); // a dead White stone
    EXPECT_EQ(cellAt(board, "A1").mark, Colour::Empty); // an empty point in the dead list
    EXPECT_EQ(cellAt(board, "E5").mark, Colour::White); // a dead Black stone, read after the off-board T19
    EXPECT_EQ(cellAt(board, "A9").mark, Colour::Empty); // a list whose first line is only '=' marks nothing
    EXPECT_EQ(cellAt(board, "J1").mark, Colour::Black);
    EXPECT_EQ(cellAt(board, "H2").mark, Colour::Black); // read without case
    EXPECT_EQ(cellAt(board, "A2").mark, Colour::Empty); // A4294967298 does not wrap onto it
    // 361 is 19 * 19; i / 19 gives the column and i % 19 the row. A T19 that slipped through would
    // land in column 18, which this loop covers.
    for (int i = 0; i < 361; ++i) {
        if (i / 19 >= 9 || i % 19 >= 9) {
            ASSERT_EQ(board.cells[i].mark, Colour::Empty) << "cell " << i;
        }
    }
}

TEST(GtpEngineFake, DragonsOnlyDeadOnesAndOnlyTheFirstLineOfTheirStones)
{
    const std::string board9 =
        "showboard\t= \\n   A B C D E F G H J\\n"
        " 9 . . . . . . . . . 9\\n 8 . . . . . . . . . 8\\n 7 . . . . . . . . . 7\\n"
        " 6 . . . . . . . . . 6\\n 5 . . . . X X . . . 5\\n 4 . . . O O . . . . 4\\n"
        " 3 . . . . . . . . . 3\\n 2 . . . . . . . . . 2\\n 1 . . . . . . . . . 1\\n"
        "   A B C D E F G H J\\n\\n\n";
    // The influence request is refused, yet the estimate goes on with the dragons. A status line
    // without a known form is passed over, and stones are taken only for the dragon reported dead.
    ScriptedEngine engine(board9 +
                          "initial_influence W influence_regions\t? unknown\\n\\n\n"
                          "dragon_status\t= E5: dead\\nD4: critical\\nbogus line\\n\\n\n"
                          "dragon_stones E5\t= E5 F5\\nD4 E4\\n\\n\n");
    engine->showboard();
    const Board& board = engine->territory(false, Colour::White);
    EXPECT_TRUE(board.territoryReady);
    EXPECT_EQ(cellAt(board, "E5").mark, Colour::White);
    EXPECT_EQ(cellAt(board, "F5").mark, Colour::White);
    EXPECT_EQ(cellAt(board, "D4").mark, Colour::Empty); // critical, and only on the second line
    EXPECT_EQ(cellAt(board, "E4").mark, Colour::Empty);
}

TEST(GtpEngineFake, DeadEngineFailsEverythingQuietly)
{
    LogCapture log;
    ScriptedEngine engine("", "--cut-off");
    EXPECT_TRUE(engine->boardsize(9)); // "= partial" arrives cut off, and the engine is gone
    EXPECT_TRUE(engine->stopped());
    // From here on each command must fail by its return value, without throwing or changing its
    // arguments.
    EXPECT_FALSE(engine->play(Move{MoveType::Pass, {}, Colour::Black}));
    EXPECT_FALSE(engine->komi(6.5f));
    EXPECT_FALSE(engine->undo());
    std::vector<Position> stones{Position{1, 1, 0, 0}};
    EXPECT_FALSE(engine->fixed_handicap(2, stones));
    EXPECT_EQ(stones.size(), 1u);
    const Move move = engine->genmove(Colour::Black);
    EXPECT_EQ(move.type, MoveType::None);
    // Several commands have failed by now, but the warning may appear only once.
    EXPECT_EQ(log.count("Invalid GTP response.", warn), 1);
    // With no replies at all the estimate still finishes and sets the flag; the showboard after it
    // clears the flag again.
    const Board& board = engine->territory(false, Colour::Black);
    EXPECT_TRUE(board.territoryReady);
    EXPECT_EQ(engine->showboard().territoryReady, false);
}

TEST(GtpEngineFake, QuitIsSentOnDestruction)
{
    LogCapture log;
    {
        // The inner scope destroys the engine, and with it sends quit, before the log is counted.
        ScriptedEngine engine("");
    }
    EXPECT_EQ(log.count(fs::path(fakeEngine).filename().string() + " << quit"), 1);
}

TEST(GtpEngineFake, MissingEngineThrows)
{
    EXPECT_THROW(GtpEngine("Nobody", "no-such-engine", "", "/nonexistent"), boost::process::process_error);
}

TEST(GtpEngineStart, AnEngineMustAnswerItsFirstCommand)
{
    using namespace std::chrono_literals;
    // The reason is a part of the expected message, so some cases leave out the time bound. A
    // refusal still counts as a GTP reply, so that engine starts; 100 ms lies within the 400 ms
    // bound and 3000 ms past it.
    struct Case {
        const char* name;
        std::string args;
        const char* reason; // empty: it starts
    } cases[] = {
        {"answers", "", ""},
        {"slow within the bound", "--slow-first-ms 100", ""},
        {"dead at start", "--exit-at-start", "ended or gave no reply to its first command within 400 ms"},
        {"crashes on it", "--crash-on boardsize", "ended or gave no reply"},
        {"silent", "--silent", "ended or gave no reply to its first command within 400 ms"},
        {"slow past the bound", "--slow-first-ms 3000", "ended or gave no reply to its first command within 400 ms"},
        {"hangs", "--hang-after 0 --ignore-term", "ended or gave no reply"},
        {"refuses: still GTP", "--fail", ""},
        {"banner, then GTP", "--banner hello", ""},
        {"ids and empty lines", "--ids --extra-empty", ""},
        {"junk", "--junk",
         "it gave no GTP reply to its first command within 400 ms, only lines that are not GTP, such as "
         "'~~ no protocol here ~~'"},
        {"answers, then dies", "--cut-off", "it ended right after its first command"},
    };
    const std::string name = fs::path(fakeEngine).filename().string();
    const std::string dir = fs::path(fakeEngine).parent_path().string();
    for (const auto& c : cases) {
        const std::string expected = c.reason;
        try {
            auto engine = GtpEngine::start("Fake", name, c.args, dir, 400ms, 5s);
            // Reaching this line means that the engine started, which is right only for cases
            // without a reason.
            EXPECT_TRUE(expected.empty()) << c.name << ": started";
            EXPECT_FALSE(engine->stopped()) << c.name;
        } catch (const std::runtime_error& error) {
            EXPECT_NE(std::string(error.what()).find(expected), std::string::npos) << c.name << ": " << error.what();
            // An empty reason is found in any message, so the search above cannot catch a case
            // that should have started. This check does.
            EXPECT_FALSE(expected.empty()) << c.name << ": " << error.what();
        }
    }
}

TEST(GtpEngineStart, GnuGoStartsAndEndsOnQuit)
{
    LogCapture log;
    int pid = 0;
    {
        auto engine = GtpEngine::start("GNU Go", "gnugo", "--mode gtp --level 1", "/usr/games");
        // Kept outside the scope, because the engine object is gone by the time the process is
        // looked up.
        pid = engine->processId();
        EXPECT_EQ(log.count("gnugo << boardsize 19"), 1); // the first command of every game, nothing else
        EXPECT_EQ(log.count("gnugo >> ="), 1);
    }
    // An ended child keeps its /proc entry until its parent collects it, so a missing entry shows
    // that the process has ended and was waited for.
    EXPECT_FALSE(fs::exists("/proc/" + std::to_string(pid)));
    // The engine must have left by itself after quit, without being forced.
    EXPECT_FALSE(log.contains("killing it"));
}
