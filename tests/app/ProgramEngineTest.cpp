// The whole program with engines that misbehave: the window goes on and
// Escape ends the program at once, whatever an engine does.
#include "ProgramHarness.h"
#include "support/FakeEngineEntry.h"

namespace {

// A working folder of its own: the engines folder the case needs, and the
// run-time data of the source tree.
class EnginesFolder {
public:
    EnginesFolder()
    {
        fs::create_directories(path / "config" / "engines.enabled");
        scratch.linkSourceData();
    }
    // A fake engine entry; the folder's path among its arguments tells its process apart.
    void fakeEngineEntry(const std::string& name, const std::string& options, int flag, const std::string& script = "")
    {
        std::ofstream(path / "no-script") << script;
        std::ofstream(path / "config" / "engines.enabled" / name)
            << fakeEngineDescription(name, flag, options + " --script " + (path / "no-script").string());
    }
    // The bracket keeps the shell that runs pgrep from matching itself.
    bool engineProcessLeft() const { return !run("pgrep -f '" + (path / "no-scrip[t]").string() + "'").empty(); }

private:
    ScratchFolder scratch{"engines-program"};

public:
    const fs::path path = scratch.path();
};

int fpsLines(const Program& tavlo)
{
    const std::string log = tavlo.log();
    int lines = 0;
    for (size_t at = log.find("FPS: "); at != std::string::npos; at = log.find("FPS: ", at + 1))
        ++lines;
    return lines;
}

// Escape and the time the program takes to end after it.
std::chrono::milliseconds quitTime(Program& tavlo, int& exitCode)
{
    const auto pressed = std::chrono::steady_clock::now();
    tavlo.key("Escape");
    exitCode = tavlo.waitForExit(20s);
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - pressed);
}

} // namespace

TEST(ProgramEngine, FramesGoOnAndEscapeEndsTheProgramWhileTheRefereeHangs)
{
    EnginesFolder folder;
    folder.fakeEngineEntry("Hanger", "--hang-on genmove", 1);
    Program tavlo({"-v", "debug"}, folder.path.string());
    ASSERT_FALSE(tavlo.window().empty()) << tavlo.log();
    ASSERT_TRUE(tavlo.waitForReady()) << tavlo.log(); // clicks before it are dropped

    // Black's move, then White's question, which is never answered.
    tavlo.playAt(512, 384);
    ASSERT_TRUE(tavlo.waitForLog("fake_gtp_engine << genmove W")) << tavlo.log();

    // New game, side change, pass and a click while it hangs: all taken at once.
    for (const char* key : {"q", "l", "Right"})
        tavlo.key(key);
    tavlo.click(512, 384);
    EXPECT_TRUE(tavlo.waitForLog("Waiting for Hanger", 10s)) << tavlo.log();
    const int before = fpsLines(tavlo);
    ASSERT_TRUE(waitUntil([&] { return fpsLines(tavlo) >= before + 3; }, 10s)) << "the window stopped:\n"
                                                                               << tavlo.log();

    int exitCode = -1;
    const auto took = quitTime(tavlo, exitCode);
    EXPECT_EQ(exitCode, 0);
    EXPECT_LT(took, 5s);
    EXPECT_TRUE(waitUntil([&] { return !folder.engineProcessLeft(); }, 5s)) << "an engine outlived the program";
}

TEST(ProgramEngine, AnEngineSlowToAnswerDoesNotHoldTheFirstFrames)
{
    EnginesFolder folder;
    folder.fakeEngineEntry("Slow", "--delay-ms 1500", 1);
    Program tavlo({}, folder.path.string());
    ASSERT_FALSE(tavlo.window().empty()) << tavlo.log();
    ASSERT_TRUE(tavlo.waitForLog("FPS: ", 10s)) << tavlo.log();
    ASSERT_TRUE(tavlo.waitForLog("fake_gtp_engine >> ")) << tavlo.log();
    const std::string log = tavlo.log();
    EXPECT_LT(log.find("FPS: "), log.find("fake_gtp_engine >> ")) << "no frame before the engine's first reply:\n"
                                                                  << log;

    int exitCode = -1;
    const auto took = quitTime(tavlo, exitCode);
    EXPECT_EQ(exitCode, 0);
    EXPECT_LT(took, 5s);
}

TEST(ProgramEngine, AStartUpThatTakesLongIsSaidAndItsClicksAreDropped)
{
    EnginesFolder folder;
    folder.fakeEngineEntry("Slow", "--delay-ms 700", 1);
    Program tavlo({"-v", "debug"}, folder.path.string());
    ASSERT_FALSE(tavlo.window().empty()) << tavlo.log();
    ASSERT_TRUE(tavlo.waitForLog("Starting Slow", 10s)) << tavlo.log();
    tavlo.playAt(512, 384); // before the roster is ready
    ASSERT_TRUE(tavlo.waitForLog("Player\\[0\\] newType = .*whsite = true")) << tavlo.log(); // start-up done
    const std::string log = tavlo.log();
    EXPECT_NE(log.find("Board click dropped"), std::string::npos) << log;
    std::this_thread::sleep_for(2s);
    EXPECT_EQ(tavlo.log().find("genmove"), std::string::npos) << "a click from before the start was played:\n"
                                                              << tavlo.log();

    int exitCode = -1;
    quitTime(tavlo, exitCode);
    EXPECT_EQ(exitCode, 0);
}

TEST(ProgramEngine, ARefereeDeadAtStartIsShownAndEndsTheProgram)
{
    EnginesFolder folder;
    folder.fakeEngineEntry("Dead", "--exit-on boardsize", 1);
    Program tavlo({}, folder.path.string());
    EXPECT_NE(tavlo.waitForExit(30s), 0);
    EXPECT_EQ(tavlo.errorBoxesClosed(), 1) << "no error box";
    EXPECT_TRUE(std::regex_search(tavlo.log(), std::regex(R"(\[critical\] Tavlo cannot go on: .*Dead)")))
        << tavlo.log();
}

TEST(ProgramEngine, APassWhileTheEngineThinksIsPlayedOnTheUsersTurn)
{
    EnginesFolder folder;
    folder.fakeEngineEntry("Slow", "--delay-ms 700", 1, "genmove W\t= D4\\n\\n\n");
    Program tavlo({"-v", "debug"}, folder.path.string());
    ASSERT_FALSE(tavlo.window().empty()) << tavlo.log();
    ASSERT_TRUE(tavlo.waitForReady()) << tavlo.log(); // clicks before it are dropped

    tavlo.playAt(512, 384);
    ASSERT_TRUE(tavlo.waitForLog("fake_gtp_engine << genmove W")) << tavlo.log();
    tavlo.key("Right");
    EXPECT_TRUE(tavlo.waitForLog("Waiting for Slow", 10s)) << tavlo.log();
    ASSERT_TRUE(tavlo.waitForLog("MOVE to B PASS, valid = true")) << tavlo.log();
    const std::string log = tavlo.log();
    EXPECT_LT(log.find("MOVE to W D4"), log.find("MOVE to B PASS")) << log;

    int exitCode = -1;
    quitTime(tavlo, exitCode);
    EXPECT_EQ(exitCode, 0);
}

TEST(ProgramEngine, AnOptionalEngineThatCannotStartIsLeftOut)
{
    EnginesFolder folder;
    folder.fakeEngineEntry("Good", "", 1);
    std::ofstream(folder.path / "config" / "engines.enabled" / "Bad") << "/nowhere\nno-such-engine\n\nBad\n0\n";
    Program tavlo({"-v", "debug"}, folder.path.string());
    ASSERT_FALSE(tavlo.window().empty()) << tavlo.log();
    ASSERT_TRUE(tavlo.waitForLog("Player\\[1\\] newType = \\[human = true")) << tavlo.log(); // start-up done
    EXPECT_TRUE(tavlo.waitForLog(R"(\[warning\] Cannot start engine 'no-such-engine' of .*/Bad: .*; left out)"))
        << tavlo.log();
    EXPECT_FALSE(tavlo.closeErrorBox());
    tavlo.key("Escape");
    EXPECT_EQ(tavlo.waitForExit(), 0);
}

TEST(ProgramEngine, AMissingEnginesFolderIsSaidSo)
{
    EnginesFolder folder;
    fs::remove(folder.path / "config" / "engines.enabled");
    Program tavlo({}, folder.path.string());
    EXPECT_NE(tavlo.waitForExit(30s), 0);
    EXPECT_EQ(tavlo.errorBoxesClosed(), 1) << "no error box";
    EXPECT_TRUE(tavlo.log().find("Tavlo cannot go on: The engines folder ./config/engines.enabled is missing") !=
                std::string::npos)
        << tavlo.log();
}

// The referee refuses the user's move (as it would a ko retake or a suicide):
// the refusal is shown and the preview stone goes with the hint.
TEST(ProgramEngine, ARefusedMoveLeavesNoPreviewStone)
{
    EnginesFolder folder;
    folder.fakeEngineEntry("Referee", "--refuse-vertex K10", 1);
    Program tavlo({"-v", "debug"}, folder.path.string());
    ASSERT_FALSE(tavlo.window().empty()) << tavlo.log();
    ASSERT_TRUE(tavlo.waitForReady()) << tavlo.log();
    const auto [x, y] = pixelOfVertex("K10");
    ASSERT_TRUE(tavlo.waitForStill(tavlo.logMark())) << tavlo.log(); // past the start animation
    const Pixel empty = tavlo.meanPixel(x, y, 6);

    tavlo.click(x, y);
    ASSERT_TRUE(waitUntil([&] { return std::abs(tavlo.meanPixel(x, y, 6).r - empty.r) > 20; }, 10s))
        << "no preview stone after the first click";
    tavlo.click(x, y);
    ASSERT_TRUE(tavlo.waitForLog("fake_gtp_engine >> \\? illegal move", 10s)) << tavlo.log();
    EXPECT_TRUE(waitUntil(
        [&] {
            const Pixel now = tavlo.meanPixel(x, y, 6);
            return std::abs(now.r - empty.r) <= 3 && std::abs(now.g - empty.g) <= 3 && std::abs(now.b - empty.b) <= 3;
        },
        5s))
        << "the preview stone stayed after the refusal";

    int exitCode = -1;
    quitTime(tavlo, exitCode);
    EXPECT_EQ(exitCode, 0);
}
