#include <cmath>
#include <cstring>
#include <limits>
#include <sstream>

#include <gtest/gtest.h>

#include "BoardTranscript.h"
#include "game/Board.h"
#include "support/LogCapture.h"

namespace {

// The stones as rows from the top, "X" Black, "O" White, "." none, one blank between points.
std::string stonesArt(const Board& board, bool marks = false)
{
    std::string art;
    // Row 0 is the bottom line, so counting down writes the top row first, the order in which the
    // replies list their rows.
    for (int row = board.size - 1; row >= 0; --row) {
        for (int col = 0; col < board.size; ++col) {
            Colour c = marks ? board.cell(col, row).mark : board.cell(col, row).stone;
            art += c == Colour::Black ? 'X' : c == Colour::White ? 'O' : '.';
            // A blank between points and a newline after the last make each row 2 * size
            // characters, the newline included, so a row can be compared with a piece of the
            // reply.
            art += col + 1 < board.size ? " " : "\n";
        }
    }
    return art;
}

std::string marksArt(const Board& board) { return stonesArt(board, true); }

// The two pointer coordinates stay 0. setStone takes the place from column and row, and only the
// call to setStoneAtPointer below passes real ones.
Position at(int col, int row) { return Position{col, row, 0.0f, 0.0f}; }

float distance(const BoardPoint& a, const BoardPoint& b) { return std::hypot(a.x - b.x, a.y - b.y); }

// A showboard reply built from rows as GNU Go writes them (top row first).
std::vector<std::string> showboardReply(const std::vector<std::string>& rows, int size)
{
    std::vector<std::string> reply{"=", "   A B C D E F G H J"};
    for (std::size_t k = 0; k < rows.size(); ++k) {
        int number = size - static_cast<int>(k);
        std::string line =
            (number < 10 ? " " : "") + std::to_string(number) + " " + rows[k] + " " + std::to_string(number);
        reply.push_back(line);
    }
    reply.push_back("   A B C D E F G H J");
    return reply;
}

// Compares only what parseShowboard writes: stones, size and counts. Marks, labels, version and
// points are left out, so a test that cares about those checks them itself.
bool sameStones(const Board& a, const Board& b)
{
    for (int i = 0; i < Board::pointCount; ++i)
        if (a.cells[i].stone != b.cells[i].stone)
            return false;
    return a.size == b.size && a.capturedBlack == b.capturedBlack && a.capturedWhite == b.capturedWhite;
}

const char* const capturePosition9 =
    ". . O . . . . O .\n"
    "O O . . . . . . O\n"
    ". . . . . . . . .\n"
    ". . . . . . . . .\n"
    ". . . . . . . . X\n"
    ". . . . . . . X .\n"
    ". . . . . . . X .\n"
    "X . . . . . . X .\n"
    ". X . . . . . . X\n";

} // namespace

TEST(Board, ConstructionStartsTheVersionAtTheFirstDraw)
{
    Board board(19);
    // This is the first number of a default-seeded std::mt19937. Read as a signed 32-bit value it
    // is 3499211612 - 4294967296 = -795755684, the same bits as on the next line.
    EXPECT_EQ(board.version, 3499211612u);
    EXPECT_EQ(static_cast<std::int32_t>(board.version), -795755684);
    EXPECT_EQ(board.size, 19);
    EXPECT_EQ(board.moveCounter, 1);
    EXPECT_FALSE(board.showTerritory || board.autoTerritory || board.territoryReady);
    EXPECT_TRUE(board.isEmpty());
    EXPECT_EQ(board.cells[0].labelLayer, -1);

    // The generator is one draw along: the first jitter uses the second number on.
    std::mt19937 reference;
    reference();
    EXPECT_EQ(board.jitterEngine, reference);

    Board twin(19);
    EXPECT_EQ(twin.version, board.version);
    twin.clear(9);
    // Boards start from the same version, and clear() moves it on by exactly one, also when the
    // size changes.
    EXPECT_EQ(twin.version, board.version + 1);
}

TEST(Board, VersionWrapsOnOverflow)
{
    Board board(9);
    // The counter is unsigned, so 4294967295 + 1 is defined to give 0; a signed counter would have
    // no defined result here.
    board.version = std::numeric_limits<std::uint32_t>::max();
    board.clear(9);
    EXPECT_EQ(board.version, 0u);
}

TEST(Board, CopyDrawsTheSameNumbers)
{
    Board original(9);
    original.jitterLimit = 0.1f;
    original.setStone(at(2, 2), Colour::Black); // leaves the normal distribution with a spare value
    // The copy has to take the distribution along with the generator. With the generator alone,
    // the copy would lack the spare value, and its next stones would land elsewhere than the
    // original's.
    Board copy(original);
    for (Board* b : {&original, &copy}) {
        b->setStone(at(6, 6), Colour::White);
        b->setStone(at(3, 7), Colour::Black);
    }
    // Compares the raw bytes of all points, so even a difference in the last bit of a coordinate
    // fails the test.
    EXPECT_EQ(std::memcmp(original.points, copy.points, sizeof original.points), 0);
    // Column 4 is the centre of a 9x9 board, so without jitter column 6 would lie at exactly x =
    // 2.
    EXPECT_NE(original.point(6, 6).x, 6 - 4.0f); // the jitter moved it
}

TEST(Board, ClearEmptiesEveryCellAndKeepsSwitches)
{
    Board board(19);
    board.jitterLimit = 0.1f;
    // This corner lies outside the 9x9 board that follows, so clearing only the cells of the new
    // size would leave the stone, its label and its kind behind.
    board.setStone(at(18, 18), Colour::White);
    board.setLabel(at(18, 18), "12", Colour::White);
    board.cells[5].mark = Colour::Black;
    board.capturedBlack = 3;
    board.moveCounter = 7;
    board.showTerritory = true;
    board.collisionVolume = 0.5;
    board.clear(9);
    EXPECT_EQ(board.size, 9);
    EXPECT_TRUE(board.isEmpty());
    for (const auto& c : board.cells) {
        EXPECT_EQ(c.mark, Colour::Empty);
        EXPECT_TRUE(c.label.empty());
    }
    for (const auto& p : board.points)
        EXPECT_EQ(p.kind, 0.0f);
    EXPECT_EQ(board.capturedBlack, 0);
    EXPECT_EQ(board.moveCounter, 1);
    // The territory switch, the collision volume and the jitter limit belong to the display rather
    // than to the position, and a new game must not reset them.
    EXPECT_TRUE(board.showTerritory);
    EXPECT_EQ(board.collisionVolume, 0.5);
    EXPECT_EQ(board.jitterLimit, 0.1f);
}

TEST(Board, ParsesGnuGoShowboardOn9x9)
{
    auto replies = repliesTo(readTranscript("game/fixtures/showboard_9x9.txt"), "showboard");
    ASSERT_EQ(replies.size(), 5u);
    LogCapture log;
    Board board(19);
    const auto version = board.version;

    ASSERT_TRUE(board.parseShowboard(replies[1]));
    EXPECT_EQ(board.size, 9);
    EXPECT_EQ(stonesArt(board), capturePosition9);
    EXPECT_EQ(board.cell(1, 0).stone, Colour::Black); // B1
    EXPECT_EQ(board.cell(8, 4).stone, Colour::Black); // J5
    EXPECT_EQ(board.capturedBlack, 3);                // "WHITE (O) has captured 3 stones"
    EXPECT_EQ(board.capturedWhite, 4);                // "BLACK (X) has captured 4 stones"
    EXPECT_EQ(board.version, version);
    EXPECT_EQ(log.count("Size: 9", spdlog::level::debug), 1);
    EXPECT_EQ(log.count("Captured: 3, 4", spdlog::level::debug), 1);
    EXPECT_EQ(log.count("   A B C D E F G H J", spdlog::level::debug), 2); // header and footer
    EXPECT_EQ(log.count(" 5 . . . . + . . . X 5", spdlog::level::debug), 1);

    // The cleared board at the end resets stones and counts.
    ASSERT_TRUE(board.parseShowboard(replies[4]));
    EXPECT_TRUE(board.isEmpty());
    EXPECT_EQ(board.capturedBlack + board.capturedWhite, 0);
}

// A referee's board that held a 19x19 game and now reports an empty 9x9 one is empty.
TEST(Board, ASmallerBoardLeavesNoStonesBeyondIt)
{
    Board board(19);
    ASSERT_TRUE(board.parseShowboard(repliesTo(readTranscript("game/fixtures/showboard_19x19.txt"), "showboard")[1]));
    // The column letters skip I, so T is column 18. The cell lies outside a 9x9 board, and only a
    // look at the whole cell array, as isEmpty takes, can find a stone left there.
    ASSERT_EQ(board.cell(18, 0).stone, Colour::Black); // T1
    ASSERT_TRUE(board.parseShowboard(repliesTo(readTranscript("game/fixtures/showboard_9x9.txt"), "showboard")[0]));
    EXPECT_EQ(board.size, 9);
    EXPECT_TRUE(board.isEmpty());
}

TEST(Board, ParsesGnuGoShowboardOn13x13And19x19)
{
    struct Case {
        const char* file;
        std::size_t reply;
        int size, capturedBlack, capturedWhite;
    } cases[] = {
        {"game/fixtures/showboard_13x13.txt", 1, 13, 3, 4},
        {"game/fixtures/showboard_19x19.txt", 1, 19, 3, 4},
        {"game/fixtures/showboard_19x19.txt", 3, 19, 13, 4}, // a two-digit count
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        auto replies = repliesTo(readTranscript(c.file), "showboard");
        ASSERT_GT(replies.size(), c.reply);
        // Starts at size 9, so the size has to come from the reply and the board has to grow.
        Board board(9);
        ASSERT_TRUE(board.parseShowboard(replies[c.reply]));
        EXPECT_EQ(board.size, c.size);
        EXPECT_EQ(board.capturedBlack, c.capturedBlack);
        EXPECT_EQ(board.capturedWhite, c.capturedWhite);
        // Each row of the reply, '+' hoshi read as empty, matches the board.
        std::string art = stonesArt(board);
        std::istringstream rows(art);
        std::string row;
        for (int k = 0; k < c.size; ++k) {
            std::getline(rows, row);
            // Rows start at reply[2]. Three characters of row number and blank are skipped, then 2
            // * size - 1 are taken, 25 on 13x13, which also drops the closing number and the text
            // about captured stones.
            std::string expected = replies[c.reply][2 + k].substr(3, 2 * c.size - 1);
            std::replace(expected.begin(), expected.end(), '+', '.');
            EXPECT_EQ(row, expected) << "row " << c.size - k;
        }
    }
    // Corners: A1 empty, B1 Black, top-left A19 empty, B18 White on 19x19 (white took A19/B19 stones).
    auto replies = repliesTo(readTranscript("game/fixtures/showboard_19x19.txt"), "showboard");
    Board board(9);
    ASSERT_TRUE(board.parseShowboard(replies[1]));
    EXPECT_EQ(board.cell(1, 0).stone, Colour::Black);
    EXPECT_EQ(board.cell(0, 1).stone, Colour::Black);
    EXPECT_EQ(board.cell(0, 17).stone, Colour::White);
    EXPECT_EQ(board.cell(0, 18).stone, Colour::Empty);
}

// "captured" stands at an even word position on even sizes; every size reads its counts.
TEST(Board, ReadsTheCapturedCountsOnEverySize)
{
    auto exchanges = readTranscript("game/fixtures/showboard_sizes.txt");
    auto replies = repliesTo(exchanges, "showboard");
    ASSERT_EQ(replies.size(), 9u);
    for (int n = 10; n <= 18; ++n) {
        SCOPED_TRACE(n);
        Board board(19);
        ASSERT_TRUE(board.parseShowboard(replies[n - 10]));
        EXPECT_EQ(board.size, n);
        EXPECT_EQ(board.capturedBlack, 2);
        EXPECT_EQ(board.capturedWhite, 1);
        int stones = 0;
        for (const auto& c : board.cells)
            stones += c.stone != Colour::Empty;
        EXPECT_EQ(stones, 5);
        EXPECT_EQ(board.cell(0, 1).stone, Colour::Black); // A2
        EXPECT_EQ(board.cell(1, 0).stone, Colour::Black); // B1
        EXPECT_EQ(board.cell(n - 3, n - 1).stone, Colour::White);
        EXPECT_EQ(board.cell(n - 2, n - 2).stone, Colour::White);
        EXPECT_EQ(board.cell(n - 1, n - 2).stone, Colour::White);
        EXPECT_EQ(board.cell(n - 1, n - 1).stone, Colour::Empty); // taken
    }
}

TEST(Board, ShowboardEdgeCases)
{
    std::vector<std::string> rows19(19, ". . . . . . . . . . . . . . . . . . .");
    rows19[18] = "X . . . . . . . . . . . . . . . . . .";
    auto reply19 = showboardReply(rows19, 19);
    // The status line may carry a blank after "=".
    reply19[0] = "= ";

    Board board(9);
    // Counts left over from an earlier position have to go back to 0 when the reply says nothing
    // about captures.
    board.capturedBlack = 5;
    board.capturedWhite = 6;
    ASSERT_TRUE(board.parseShowboard(reply19));
    EXPECT_EQ(board.size, 19);
    EXPECT_EQ(board.cell(0, 0).stone, Colour::Black);
    EXPECT_EQ(board.capturedBlack, 0); // no capture lines
    EXPECT_EQ(board.capturedWhite, 0);

    // No footer is fine; only the stones of the cells on the board change.
    auto noFooter = reply19;
    noFooter.pop_back();
    // Marks and labels are no part of a showboard reply, so reading one must leave them alone.
    board.cells[Board::cellIndex(3, 3)].mark = Colour::White;
    board.cells[Board::cellIndex(3, 3)].label = "4";
    EXPECT_TRUE(board.parseShowboard(noFooter));
    EXPECT_EQ(board.cell(3, 3).mark, Colour::White);
    EXPECT_EQ(board.cell(3, 3).label, "4");

    // A line after "captured" that ends in 's' but holds no count word keeps 0.
    std::vector<std::string> rows9(9, ". . . . . . . . .");
    // Index 7 counts from the top, so on a 9x9 board this is row 9 - 7 = 2.
    rows9[7] += " 2     WHITE (O) has no stones";
    auto reply9 = showboardReply(rows9, 9);
    ASSERT_TRUE(board.parseShowboard(reply9));
    EXPECT_EQ(board.capturedBlack, 0);
}

// A broken reply returns false and leaves the board as it was; reply errors
// log one error line, a GTP failure and a bad size none.
TEST(Board, BrokenShowboardRepliesChangeNothing)
{
    auto good = repliesTo(readTranscript("game/fixtures/showboard_9x9.txt"), "showboard")[1];
    // The first two lines are status and column letters. cut(2) therefore has no row at all, and
    // cut(8) has six of the nine rows that its first row number promises.
    auto cut = [&](std::size_t lines) { return std::vector<std::string>(good.begin(), good.begin() + lines); };
    // The index counts the lines of the reply: 2 is row 9, which also gives the size, 6 is row 5,
    // 9 is row 2 and 10 is row 1.
    auto withRow = [&](int index, const std::string& text) {
        auto r = good;
        r[index] = text;
        return r;
    };
    struct Case {
        const char* name;
        std::vector<std::string> reply;
        // Text that cannot be read as a showboard reply costs an error line. A readable row number
        // outside 9 to 19 or a "?" answer is refused without one.
        bool errorLine;
    } cases[] = {
        {"no line", {}, true},
        {"empty first line", withRow(0, ""), true},
        {"GTP failure", {"? unknown command"}, false},
        {"two lines", cut(2), true},
        {"size 8", withRow(2, " 8 . . . . . . . . 8"), false},
        {"size 20", withRow(2, "20 . . . . . . . . . . . . . . . . . . . . 20"), false},
        {"size 0", withRow(2, " 0 . 0"), false},
        {"no row number", withRow(2, " x . . . . . . . . . 9"), true},
        {"blank row", withRow(2, "   "), true},
        {"huge row number", withRow(2, "99999999999999999999 ."), true},
        {"fewer rows than the size", cut(8), true},
        {"row cut off", withRow(6, " 5 . . . . +"), true},
        {"row of one character", withRow(10, "1"), true},
        {"size 19 with 9x9 rows", withRow(2, "19 . . O . . . . O . 9"), true},
        {"count not a number", withRow(9, " 2 X . . . . . . X . 2     WHITE (O) has captured many stones"), true},
        {"count missing", withRow(9, " 2 X . . . . . . X . 2     WHITE (O) has captured stones"), true},
        {"count negative", withRow(9, " 2 X . . . . . . X . 2     WHITE (O) has captured -3 stones"), true},
        {"count too large", withRow(9, " 2 X . . . . . . X . 2     WHITE (O) has captured 99999999999 stones"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Board board(19);
        // A jittered stone and counts that differ from the good reply's 3 and 4 make a partial
        // write visible. The faults in row 2 come after seven readable rows, so no stone may stay
        // written until the whole reply has been read.
        board.jitterLimit = 0.2f;
        board.setStone(at(10, 10), Colour::White);
        board.capturedBlack = 7;
        board.capturedWhite = 8;
        const Board before(board);
        LogCapture log;
        EXPECT_FALSE(board.parseShowboard(c.reply));
        EXPECT_TRUE(sameStones(board, before));
        // sameStones does not look at the points, so the drawn places and kinds are compared here,
        // byte by byte.
        EXPECT_EQ(std::memcmp(board.points, before.points, sizeof board.points), 0);
        int errors = 0;
        for (const auto& line : log.lines())
            errors += line.level == spdlog::level::err;
        // Exactly one error line for each broken reply: a parser that goes on after the first
        // fault and reports a second one fails here.
        EXPECT_EQ(errors, c.errorLine ? 1 : 0);
        if (c.errorLine) {
            EXPECT_TRUE(log.contains("Gtp parse error: "));
        }
    }
}

TEST(Board, ParsesGnuGoInfluenceRegions)
{
    auto exchanges = readTranscript("game/fixtures/influence_9x9.txt");
    auto regions = repliesTo(exchanges, "initial_influence white influence_regions");
    ASSERT_EQ(regions.size(), 1u);
    LogCapture log;
    Board board(9);
    ASSERT_TRUE(board.parseShowboard(repliesTo(exchanges, "showboard")[0]));
    const auto version = board.version;
    const std::string stones = stonesArt(board);
    ASSERT_TRUE(board.parseInfluence(regions[0]));
    // Regions above 2 are White's, below -2 Black's.
    EXPECT_EQ(marksArt(board),
              "O O O O . . . . .\n"
              "O O O . O X . . .\n"
              "O O O O X . . . .\n"
              "O O O O X . O . .\n"
              ". O O O X . . O O\n"
              "X O O X . . . O O\n"
              ". X X X . . O O O\n"
              "X X X . . . . O O\n"
              "X X X . . . . O O\n");
    EXPECT_EQ(stonesArt(board), stones);
    EXPECT_EQ(board.version, version);
    EXPECT_FALSE(board.territoryReady);
    EXPECT_EQ(log.count("row = 0/9", spdlog::level::debug), 1);
    EXPECT_EQ(log.count("row = 8/9", spdlog::level::debug), 1);

    // Territory values stay within -2..2: no marks, decimals read all the same.
    auto values = repliesTo(exchanges, "initial_influence white territory_value");
    ASSERT_TRUE(board.parseInfluence(values[1]));
    EXPECT_EQ(marksArt(board).find_first_of("XO"), std::string::npos);

    // GNU Go's failure reply returns false and marks nothing.
    board.cells[0].mark = Colour::White;
    log.clear();
    EXPECT_FALSE(board.parseInfluence(repliesTo(exchanges, "initial_influence white foo")[0]));
    EXPECT_EQ(board.cells[0].mark, Colour::White);
    EXPECT_FALSE(log.contains("Gtp parse error"));
}

TEST(Board, InfluenceThresholdsAndBrokenValues)
{
    Board board(9);
    std::vector<std::string> reply(9, "0 0 0 0 0 0 0 0 0");
    reply[0] = "  = 2 -2 2.5 -2.5 3 -3 2.01 -2.01 1e9"; // blanks before '='
    reply[1] = "3 3 x 3 3 3 3 3 3";                     // unreadable: the rest of the line counts 0
    reply[2] = "3 3 3";                                 // short line: the rest counts 0
    reply[3] = "4 4 4 4 4 4 4 4 4 4 4";                 // extra values ignored
    reply[4] = "3 3 3 3 3 3 3 3 3abc";                  // a value with junk is unreadable
    ASSERT_TRUE(board.parseInfluence(reply));
    EXPECT_EQ(marksArt(board),
              ". . O X O X O X O\n"
              "O O . . . . . . .\n"
              "O O O . . . . . .\n"
              "O O O O O O O O O\n"
              "O O O O O O O O .\n"
              ". . . . . . . . .\n"
              ". . . . . . . . .\n"
              ". . . . . . . . .\n"
              ". . . . . . . . .\n");

    // Fewer lines than rows: the rows read are kept, one error line, still true.
    Board partial(9);
    LogCapture log;
    ASSERT_TRUE(partial.parseInfluence({"= 3 3 3 3 3 3 3 3 3", "-3 -3 -3 -3 -3 -3 -3 -3 -3"}));
    EXPECT_EQ(partial.cell(0, 8).mark, Colour::White);
    EXPECT_EQ(partial.cell(8, 7).mark, Colour::Black);
    EXPECT_EQ(partial.cell(0, 6).mark, Colour::Empty);
    EXPECT_EQ(log.count("row = 1/9"), 1);
    EXPECT_EQ(log.count("row = 2/9"), 0);
    EXPECT_TRUE(log.contains("Gtp parse error: "));

    // No line: false with an error line; an empty first line: false.
    log.clear();
    EXPECT_FALSE(partial.parseInfluence({}));
    EXPECT_TRUE(log.contains("Gtp parse error: "));
    EXPECT_FALSE(partial.parseInfluence({""}));
    EXPECT_FALSE(partial.parseInfluence({"   "}));
    EXPECT_EQ(partial.cell(0, 8).mark, Colour::White);
}

TEST(Board, CapturedCountAndIsEmpty)
{
    Board board(9);
    board.capturedBlack = 3;
    board.capturedWhite = 4;
    EXPECT_EQ(board.capturedCount(Colour::White), 4);
    EXPECT_EQ(board.capturedCount(Colour::Black), 3);
    // Only White selects capturedWhite; Empty falls to the Black count, so a caller has to rule
    // out Empty itself where that matters.
    EXPECT_EQ(board.capturedCount(Colour::Empty), 3);
    EXPECT_TRUE(board.isEmpty());
    // isEmpty looks at every cell whatever the size is, so each change of size has to empty the
    // cells outside the new board.
    board.cells[Board::pointCount - 1].stone = Colour::Black; // beyond a 9x9 board still counts
    EXPECT_FALSE(board.isEmpty());
}

TEST(Board, AssignmentCopiesThePositionOnly)
{
    Board referee(19);
    ASSERT_TRUE(referee.parseShowboard(repliesTo(readTranscript("game/fixtures/showboard_9x9.txt"), "showboard")[1]));
    // The fields from here on differ from those of the model below, so each check after the
    // assignment tells whether a field was copied or kept.
    referee.territoryReady = true;
    referee.cells[Board::cellIndex(0, 0)].mark = Colour::White;
    referee.moveCounter = 40;
    referee.showTerritory = true;
    referee.collisionVolume = 2.0;

    Board model(19);
    // Moves the version one past its starting value, at which the referee still is because parsing
    // does not change it. Without this step a copied version would look the same as a kept one.
    model.clear(19);
    model.jitterLimit = 0.3f;
    model.stoneDistance = 0.9f;
    model.moveCounter = 5;
    model.autoTerritory = true;
    const auto version = model.version;
    const auto engine = model.jitterEngine;

    // Assignment takes size, stones, marks, counts and territoryReady and leaves the rest to the
    // target, unlike the copy constructor, which also takes the generator along.
    model = referee;
    EXPECT_EQ(stonesArt(model), capturePosition9);
    EXPECT_EQ(model.size, 9);
    EXPECT_EQ(model.capturedBlack, 3);
    EXPECT_EQ(model.capturedWhite, 4);
    EXPECT_TRUE(model.territoryReady);
    EXPECT_EQ(model.cell(0, 0).mark, Colour::White);
    EXPECT_EQ(model.version, version);
    EXPECT_EQ(model.moveCounter, 5);
    EXPECT_FALSE(model.showTerritory);
    EXPECT_TRUE(model.autoTerritory);
    EXPECT_EQ(model.collisionVolume, 0.0);
    EXPECT_EQ(model.jitterLimit, 0.3f);
    EXPECT_EQ(model.stoneDistance, 0.9f);
    EXPECT_EQ(model.jitterEngine, engine);
}

TEST(Board, StonesWithoutJitterLandOnTheirPoints)
{
    Board board(9);
    // The limit for a push is 0.99 x 1.01 = 0.9999, just under the grid step of 1, so even a full
    // board moves no stone and the places can be compared exactly.
    board.stoneDistance = 0.99f; // touching neighbours only beyond 1/1.01
    for (int c = 0; c < 9; ++c)
        for (int r = 0; r < 9; ++r)
            board.setStone(at(c, r), (c + r) % 2 ? Colour::White : Colour::Black);
    for (int c = 0; c < 9; ++c)
        for (int r = 0; r < 9; ++r) {
            const BoardPoint& p = board.point(c, r);
            EXPECT_EQ(p.x, c - 4.0f);
            EXPECT_EQ(p.y, r - 4.0f);
            // Kind 5 is a Black stone and kind 6 a White one.
            EXPECT_EQ(p.kind, (c + r) % 2 ? 6.0f : 5.0f);
            EXPECT_EQ(board.cell(c, r).x, p.x);
            EXPECT_EQ(board.cells[Board::cellIndex(c, r)].stone, (c + r) % 2 ? Colour::White : Colour::Black);
        }
    EXPECT_EQ(board.collisionVolume, 0.0);
    // Points are packed by the current size, so column 2 in row 1 is index 11 on 9x9. Cells go
    // through the static cellIndex, which knows no board size; the two arrays must not share an
    // index.
    EXPECT_EQ(board.points[9 * 1 + 2].x, 2 - 4.0f); // points run row * N + col
}

TEST(Board, JitterIsClampedAndPointerPlacesTheStone)
{
    Board board(19);
    board.jitterLimit = 0.01f;
    board.jitterDistribution = std::normal_distribution<float>(0.0f, 1.0f); // almost every draw clamps
    // Every second column leaves the neighbouring points empty, so no push adds to the jitter
    // being measured.
    for (int c = 0; c < 19; c += 2)
        board.setStone(at(c, 5), Colour::Black);
    for (int c = 0; c < 19; c += 2) {
        // The jitter ends at three times the limit, 3 x 0.01 = 0.03. The small extra allows for
        // rounding, as a float near 9 has steps of about 1e-6.
        EXPECT_LE(std::abs(board.point(c, 5).x - (c - 9.0f)), 0.03f + 1e-6f);
        EXPECT_LE(std::abs(board.point(c, 5).y - (5 - 9.0f)), 0.03f + 1e-6f);
    }

    // The pointer's place inside its point maps onto the jitter range.
    board.jitterLimit = 0.05f;
    // The pointer's 3.9 is 0.4 right of the middle of column 3, at 3.5. The jitter range is 6 x
    // 0.05 = 0.3 wide, so the stone lands 0.12 right of its point; 4.5 is the middle of row 4 and
    // gives no shift.
    board.setStoneAtPointer(Position{3, 4, 3.9f, 4.5f}, Colour::White);
    EXPECT_FLOAT_EQ(board.point(3, 4).x, 3 + 0.4f * 0.3f - 9.0f);
    EXPECT_FLOAT_EQ(board.point(3, 4).y, 4 - 9.0f);
    EXPECT_EQ(board.point(3, 4).kind, 6.0f);
}

TEST(Board, PushesATouchingNeighbourApart)
{
    struct Case {
        float gap; // centre distance before the second stone comes
        bool pushed;
    } cases[] = {{0.90f, true}, {0.94f, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gap);
        LogCapture log;
        Board board(9);
        // A push starts below 0.9244 x 1.01 = 0.9336 and ends at 0.9244 x 1.0201 = 0.9430. As the
        // end lies above the start, a pushed pair does not touch again at once, and a gap of 0.94
        // between the two is left alone.
        board.stoneDistance = 0.9244f; // trigger 0.9336
        board.setStone(at(4, 4), Colour::Black);
        // Moves only the drawn point; for a gap of 0.90 the first stone sits at x = 0.1.
        board.point(4, 4).x = 1.0f - c.gap; // towards the next point's centre at x = 1
        board.setStone(at(5, 4), Colour::White);
        const float d = distance(board.point(4, 4), board.point(5, 4));
        if (c.pushed) {
            EXPECT_NEAR(d, 0.9430f, 1e-4f);
            EXPECT_EQ(board.point(4, 4).y, 0.0f); // along the line between them
            EXPECT_EQ(board.cell(4, 4).x, board.point(4, 4).x);
            // For the pushed case this is the root of 0.043 / 9, about 0.069.
            EXPECT_NEAR(board.collisionVolume, std::sqrt((0.9430f - 0.90f) / 9.0f), 1e-4);
            // The message names the row before the column: the new stone at column 5, row 4
            // appears as (4,5).
            EXPECT_EQ(log.count("fixStone (4,5)/(4,4)", spdlog::level::debug), 1);
            EXPECT_EQ(log.count("1st IF", spdlog::level::debug), 1);
            EXPECT_TRUE(log.contains("2nd IF [0.1"));
        } else {
            EXPECT_FLOAT_EQ(d, 0.94f);
            EXPECT_EQ(board.collisionVolume, 0.0);
            EXPECT_FALSE(log.contains("2nd IF"));
        }
    }
}

TEST(Board, PushRipplesAlongARowAndSkipsMarkers)
{
    Board board(9);
    board.stoneDistance = 1.0f; // stones on neighbouring points touch
    board.setStone(at(2, 0), Colour::Black);
    board.setStone(at(3, 0), Colour::Black); // pushes (2,0) left
    // The new stone stays at x = -1 and the old one goes to -1 - 1.0201 = -2.0201. It is the stone
    // already there that gives way.
    EXPECT_NEAR(board.point(2, 0).x, -2 - 0.0201f, 1e-5f);

    // A marker on (4,0) is never pushed; the stone on (5,0) beyond it is out of reach.
    board.point(4, 0).kind = Board::kindWhiteMark;
    board.point(4, 0).x = -1.0f + 0.5f;
    board.setStone(at(5, 0), Colour::White);
    EXPECT_EQ(board.point(4, 0).x, -0.5f);

    // A stone squeezed into the middle of three pushes both sides, and the left one on.
    Board row(9);
    row.stoneDistance = 1.0f;
    for (int c : {0, 1, 3, 4})
        row.setStone(at(c, 4), Colour::White);
    // The stones to the left are now at x = -4.0201 and -2.5, those to the right at -1.0201 and 0.
    // The new one at -2 sends -2.5 to -3.0201, which is then only 1.0 from its neighbour and sends
    // that on to -4.0402; the right side moves in the same way.
    row.point(1, 4).x = -2.5f; // halfway towards (2,4)
    row.setStone(at(2, 4), Colour::Black);
    EXPECT_NEAR(row.point(2, 4).x - row.point(1, 4).x, 1.0201f, 1e-5f);
    EXPECT_NEAR(row.point(1, 4).x - row.point(0, 4).x, 1.0201f, 1e-5f);
    EXPECT_NEAR(row.point(3, 4).x - row.point(2, 4).x, 1.0201f, 1e-5f);
    EXPECT_GT(row.collisionVolume, 0.0);
}

TEST(Board, StonesAtOneSpotArePushedAlongTheGrid)
{
    Board board(9);
    board.stoneDistance = 0.9f;
    board.setStone(at(4, 4), Colour::Black);
    // With no distance between the centres there is no line to push along, and dividing by that
    // distance would give NaN. The push then follows the grid, here left to 1 - 0.91809 = 0.08191.
    board.point(4, 4).x = 1.0f; // exactly where (5,4) will land
    board.setStone(at(5, 4), Colour::White);
    EXPECT_TRUE(std::isfinite(board.point(4, 4).x));
    EXPECT_NEAR(board.point(4, 4).x, 1.0f - 1.0201f * 0.9f, 1e-5f);
    EXPECT_EQ(board.point(4, 4).y, 0.0f);
}

// Oversized stones on a full board push each other round and round; every
// placement still ends, with finite positions.
TEST(Board, PushingOnACrowdedBoardEnds)
{
    for (float d : {1.2f, 2.5f}) {
        SCOPED_TRACE(d);
        Board board(19);
        board.stoneDistance = d;
        board.jitterLimit = 0.1f;
        for (int c = 0; c < 19; ++c)
            for (int r = 0; r < 19; ++r)
                board.setStone(at((c * 7) % 19, r), (c + r) % 2 ? Colour::White : Colour::Black);
        board.collisionVolume = 0.0;
        EXPECT_GE(board.fixStone(9, 9, 10, 9), 0.0);
        for (int i = 0; i < 19 * 19; ++i) {
            EXPECT_TRUE(std::isfinite(board.points[i].x));
            EXPECT_TRUE(std::isfinite(board.points[i].y));
        }
        EXPECT_TRUE(std::isfinite(board.collisionVolume));
    }
}

TEST(Board, RemovingAStoneKeepsItsPlaceAndClearsItsLabel)
{
    Board board(9);
    board.jitterLimit = 0.05f;
    board.setStone(at(2, 3), Colour::Black);
    board.setLabel(at(2, 3), "17", Colour::Black);
    EXPECT_EQ(board.cell(2, 3).labelLayer, 1);
    // The label's layer follows the colour passed in, not the stone, which is still Black: 1 for
    // Black, 2 for White and -1 for no label.
    board.setLabel(at(2, 3), "17", Colour::White);
    EXPECT_EQ(board.cell(2, 3).labelLayer, 2);
    // Removing a stone sets only the kind of the point to 0; place and angle stay.
    const BoardPoint before = board.point(2, 3);
    board.setStone(at(2, 3), Colour::Empty);
    EXPECT_EQ(board.cell(2, 3).stone, Colour::Empty);
    EXPECT_TRUE(board.cell(2, 3).label.empty());
    EXPECT_EQ(board.cell(2, 3).labelLayer, -1);
    EXPECT_EQ(board.point(2, 3).kind, 0.0f);
    EXPECT_EQ(board.point(2, 3).x, before.x);
    EXPECT_EQ(board.point(2, 3).angle, before.angle);

    board.setStone(at(4, 4), Colour::White);
    board.setLabel(at(4, 4), "3", Colour::White);
    board.clearLabel(at(4, 4));
    EXPECT_TRUE(board.cell(4, 4).label.empty());
    EXPECT_EQ(board.cell(4, 4).labelLayer, -1);
}

TEST(Board, TerritorySwitches)
{
    Board board(9);
    // Follows the version the board should have; ++v stands only at calls that change the display,
    // so a call without effect must not move the version.
    auto v = board.version;
    board.setAutoTerritory(true); // off -> automatic
    EXPECT_TRUE(board.showTerritory && board.autoTerritory);
    EXPECT_EQ(board.version, ++v);
    board.setAutoTerritory(true); // already on: nothing
    EXPECT_EQ(board.version, v);
    board.setAutoTerritory(false); // automatic -> off
    EXPECT_FALSE(board.showTerritory || board.autoTerritory);
    EXPECT_EQ(board.version, ++v);
    board.setAutoTerritory(false); // off: nothing
    EXPECT_EQ(board.version, v);

    board.toggleTerritory(); // on by the user
    EXPECT_TRUE(board.showTerritory);
    EXPECT_FALSE(board.autoTerritory);
    EXPECT_EQ(board.version, ++v);
    // Switching the automatic display off ends only a display that it started itself, so the one
    // the user turned on stays.
    board.setAutoTerritory(false); // the user's display stays on
    EXPECT_TRUE(board.showTerritory);
    EXPECT_EQ(board.version, v);

    board.toggleTerritory(); // off
    board.setAutoTerritory(true);
    board.toggleTerritory(); // automatic -> off, no longer automatic
    EXPECT_FALSE(board.showTerritory || board.autoTerritory);
    // The three calls since the last check each change the display, so each adds one.
    EXPECT_EQ(board.version, v + 3);
}

TEST(Board, UpdateFromFollowsStonesAndShownMarks)
{
    Board model(9);
    ASSERT_TRUE(model.parseShowboard(repliesTo(readTranscript("game/fixtures/showboard_9x9.txt"), "showboard")[1]));
    model.cells[Board::cellIndex(8, 0)].mark = Colour::White; // J1 Black stone in White's area: dead
    model.cells[Board::cellIndex(4, 4)].mark = Colour::Black; // E5 empty, Black's area
    model.cells[Board::cellIndex(0, 1)].mark = Colour::Black; // A2 Black stone, alive
    model.moveCounter = 12;

    Board view(19);
    view.clear(9);
    // Set before the first update, because the stones get their jitter while they are being copied
    // over.
    view.jitterLimit = 0.01f;
    view.updateFrom(model);
    EXPECT_EQ(stonesArt(view), capturePosition9);
    // updateFrom takes the move counter along, which assignment does not.
    EXPECT_EQ(view.moveCounter, 12);
    EXPECT_EQ(marksArt(view).find_first_of("XO"), std::string::npos); // display off: no marks
    EXPECT_EQ(view.point(8, 0).kind, 5.0f);
    EXPECT_EQ(view.point(2, 8).kind, 6.0f);
    EXPECT_EQ(view.point(4, 4).kind, 0.0f);
    // clear() moved the view's version one past the model's, and the update has to leave it there.
    EXPECT_NE(view.version, model.version); // never taken over here

    // An unchanged position draws no numbers.
    auto engine = view.jitterEngine;
    view.updateFrom(model);
    EXPECT_EQ(view.jitterEngine, engine);

    model.toggleTerritory();
    view.updateFrom(model);
    EXPECT_TRUE(view.showTerritory);
    // A stone under the other colour's mark gets half a step on its kind, 5 + 0.5 for Black; under
    // its own colour's mark it stays 5.
    EXPECT_EQ(view.point(8, 0).kind, 5.5f); // dead Black stone
    EXPECT_EQ(view.point(0, 1).kind, 5.0f); // alive
    EXPECT_EQ(view.point(4, 4).kind, 2.0f); // Black marker, placed afresh
    // The marker gets jitter like a stone, at most 3 x 0.01 = 0.03 from its point, which is why
    // the generator has moved on below.
    EXPECT_NEAR(view.point(4, 4).x, 0.0f, 0.03f + 1e-6f);
    EXPECT_EQ(view.cell(4, 4).mark, Colour::Black);
    EXPECT_NE(view.jitterEngine, engine);

    // Display off again: plain kinds come back where a mark goes.
    model.toggleTerritory();
    view.updateFrom(model);
    EXPECT_EQ(view.point(8, 0).kind, 5.0f);
    EXPECT_EQ(view.point(4, 4).kind, 0.0f);
    EXPECT_EQ(marksArt(view).find_first_of("XO"), std::string::npos);

    // A stone taken off the board disappears from the view.
    model.cells[Board::cellIndex(8, 0)].stone = Colour::Empty;
    view.updateFrom(model);
    EXPECT_EQ(view.cell(8, 0).stone, Colour::Empty);
    EXPECT_EQ(view.point(8, 0).kind, 0.0f);
}

// A label's ink: light on Black, dark on White, and the other way round on a
// dead stone, whose owner's square lies under its number.
TEST(Board, ShownLabelLayerReadsOverWhatLiesUnderIt)
{
    struct Case {
        Colour stone, mark;
        int layer, shown;
    };
    const Case cases[] = {
        {Colour::Black, Colour::Empty, 1, 1},   {Colour::White, Colour::Empty, 2, 2},
        {Colour::Black, Colour::Black, 1, 1},   {Colour::White, Colour::White, 2, 2},
        {Colour::Black, Colour::White, 1, 2}, // dead Black: a light square
        {Colour::White, Colour::Black, 2, 1}, // dead White: a dark square
        {Colour::White, Colour::Black, -1, -1}, {Colour::Empty, Colour::Black, -1, -1},
    };
    for (const Case& c : cases) {
        BoardCell cell;
        cell.stone = c.stone;
        cell.mark = c.mark;
        cell.labelLayer = c.layer;
        cell.label = c.layer < 0 ? "" : "12";
        EXPECT_EQ(Board::shownLabelLayer(cell), c.shown)
            << static_cast<int>(c.stone) << " " << static_cast<int>(c.mark);
    }
}
