// The whole program under the test's X display, with GNU Go and the tests'
// own sound device: started, driven with xdotool, read through its log and
// its window's pixels.
#include "ProgramHarness.h"

namespace bp = boost::process;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

TEST(Program, PlaysAgainstGnuGoAndQuitsWithEscape)
{
    Program tavlo({"-v", "debug"});
    ASSERT_FALSE(tavlo.window().empty()) << tavlo.log();
    ASSERT_TRUE(tavlo.waitForLog("FPS: ")) << tavlo.log();
    EXPECT_TRUE(tavlo.log().find("[debug] Load") != std::string::npos); // -v debug shows the debug lines

    // The centre of the window is the board's centre point: the first click
    // shows the stone, the second plays it; GNU Go answers.
    ASSERT_TRUE(tavlo.waitForReady()) << tavlo.log();
    tavlo.playAt(512, 384);
    ASSERT_TRUE(tavlo.waitForLog(R"(MOVE to B K10, valid = true)")) << tavlo.log();
    ASSERT_TRUE(tavlo.waitForLog(R"(MOVE to W [A-HJ-T][0-9]+, valid = true)")) << tavlo.log();
    ASSERT_TRUE(tavlo.waitForStill(tavlo.logMark())) << "the frames for both moves did not end:\n" << tavlo.log();

    // A black stone at the centre (its highlight included), wood half-way to
    // a diagonal neighbour.
    const Pixel centre = tavlo.meanPixel(512, 384, 7);
    const Pixel wood = tavlo.meanPixel(512 + 17, 384 + 17, 2);
    EXPECT_GT(wood.r, wood.b + 40) << "no wood beside it: " << wood.r << "," << wood.g << "," << wood.b;
    EXPECT_LT(centre.r + centre.g + centre.b, 400)
        << "no black stone at the centre: " << centre.r << "," << centre.g << "," << centre.b;
    EXPECT_LT(centre.r + centre.g + centre.b + 150, wood.r + wood.g + wood.b);

    // Two more moves on points still free, for a picture of a game under way.
    int played = 1;
    for (const char* vertex : {"Q16", "D16", "Q4", "D4", "R10"}) {
        if (played == 3)
            break;
        if (tavlo.log().find(std::string("MOVE to W ") + vertex + ",") != std::string::npos)
            continue;
        const auto [x, y] = pixelOfVertex(vertex);
        tavlo.click(x, y);
        std::this_thread::sleep_for(300ms);
        tavlo.click(x, y);
        ASSERT_TRUE(tavlo.waitForLog(std::string("MOVE to B ") + vertex + ", valid = true")) << tavlo.log();
        ++played;
        const std::regex reply("MOVE to W [A-HJ-T][0-9]+, valid = true");
        const auto replies = [&] {
            const std::string log = tavlo.log();
            return std::distance(std::sregex_iterator(log.begin(), log.end(), reply), std::sregex_iterator());
        };
        ASSERT_TRUE(waitUntil([&] { return replies() == played; })) << tavlo.log();
    }
    ASSERT_TRUE(tavlo.waitForStill(tavlo.logMark())) << tavlo.log();
    tavlo.screenshot(std::string(TAVLO_BINARY_DIR) + "/program-first-moves.png");
    EXPECT_TRUE(tavlo.heardSound()) << "no stone sound reached the sound device";

    tavlo.key("Escape");
    EXPECT_EQ(tavlo.waitForExit(), 0);
}

TEST(Program, TwoPassesEndTheGameWithTheScore)
{
    Program tavlo({"-v", "debug"});
    ASSERT_FALSE(tavlo.window().empty());
    ASSERT_TRUE(tavlo.waitForLog("FPS: "));
    tavlo.key("q"); // a 9 x 9 game
    ASSERT_TRUE(tavlo.waitForLog(R"(gnugo << boardsize 9)"));
    ASSERT_TRUE(tavlo.waitForReady()) << tavlo.log();
    // The human takes White too: the next player after the engines. Each
    // press gives White to the next player, which the log says; the next
    // press waits for that, or a slow step would be stepped past.
    const auto whiteSteps = [&] { return tavlo.logMatches(whiteGiven); };
    for (int i = 0; i < 3 && tavlo.log().find("newRole = [black = true, whsite = true]") == std::string::npos; ++i) {
        const auto before = whiteSteps();
        tavlo.key("l");
        ASSERT_TRUE(waitUntil([&] { return whiteSteps() > before; })) << "no side change after L:\n" << tavlo.log();
    }
    ASSERT_NE(tavlo.log().find("newRole = [black = true, whsite = true]"), std::string::npos) << tavlo.log();
    tavlo.key("p"); // starts the game thread on the empty board
    ASSERT_TRUE(tavlo.waitForLog("LOCK human genmove"));
    tavlo.key("Right");
    ASSERT_TRUE(tavlo.waitForLog(R"(MOVE to B PASS, valid = true)"));
    // A move handed over before the game thread asks again is discarded.
    ASSERT_TRUE(tavlo.waitForLog(R"(MOVE to B PASS[\s\S]*LOCK human genmove)"));
    tavlo.key("Right");
    ASSERT_TRUE(tavlo.waitForLog(R"(MOVE to W PASS, valid = true)"));
    ASSERT_TRUE(tavlo.waitForLog(R"(Main Over! Reason 1)"));
    ASSERT_TRUE(tavlo.waitForLog(R"(final_status_list black_territory)"));
    ASSERT_TRUE(tavlo.waitForStill(tavlo.logMark())) << tavlo.log();
    tavlo.screenshot(std::string(TAVLO_BINARY_DIR) + "/program-scored.png");
    tavlo.key("Escape");
    EXPECT_EQ(tavlo.waitForExit(), 0);
}

TEST(Program, MissingTopDocumentTearsDownAndEndsWithAFailure)
{
    // Run from an empty folder: no document, no engines.
    const ScratchFolder empty("empty");
    Program tavlo({"-v", "debug"}, empty.path().string());
    EXPECT_NE(tavlo.waitForExit(), 0); // the box says it cannot go on
    const std::string log = tavlo.log();
    for (const char* line : {"Before context destroy", "Before Rocket shutdown", "Before Window Close"})
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
}

TEST(Program, NoRefereeEndsWithAMessageAndAFailure)
{
    const ScratchFolder folder("noreferee");
    folder.linkSourceData();
    folder.write("config/engines.enabled/gnugo", "/usr/games\ngnugo\n--mode gtp\nGNU Go\n0\n");
    Program tavlo({}, folder.path().string());
    EXPECT_NE(tavlo.waitForExit(), 0);
    EXPECT_NE(tavlo.log().find("is marked as referee"), std::string::npos) << tavlo.log();
}

TEST(Program, ButtonsRunTheirCommands)
{
    // Where the toolbar's buttons stand in a 1024 x 768 window.
    constexpr int toolbarY = 736, new9X = 163, handicapX = 391, nextWhiteX = 681, quitX = 923;
    Program tavlo({"-v", "debug"});
    ASSERT_FALSE(tavlo.window().empty());
    ASSERT_TRUE(tavlo.waitForLog("FPS: "));

    tavlo.click(new9X, toolbarY);
    ASSERT_TRUE(tavlo.waitForLog("gnugo << boardsize 9")) << tavlo.log();
    tavlo.click(handicapX, toolbarY); // one stone: recorded, komi 0.5, nothing placed
    ASSERT_TRUE(tavlo.waitForLog("setting komi 0.5"));
    tavlo.click(handicapX, toolbarY);
    ASSERT_TRUE(tavlo.waitForLog("gnugo << fixed_handicap 2"));
    tavlo.click(nextWhiteX, toolbarY); // White from the referee to the next player
    ASSERT_TRUE(tavlo.waitForLog("Replaying history|newRole = \\[black = true, whsite = true\\]"));
    tavlo.click(quitX, toolbarY);
    EXPECT_EQ(tavlo.waitForExit(), 0);
}

TEST(Program, NoSoundOutputEndsWithAMessageAndAFailure)
{
    Program tavlo({}, TAVLO_SOURCE_DIR, testFile("sound/unopenable-device.conf"));
    EXPECT_NE(tavlo.waitForExit(), 0);
    EXPECT_NE(tavlo.log().find("Unable to open stream for output"), std::string::npos) << tavlo.log();
    EXPECT_NE(tavlo.log().find("cannot go on"), std::string::npos) << tavlo.log();
}
