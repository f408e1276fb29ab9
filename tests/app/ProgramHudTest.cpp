// The HUD over the scene at the window's first size, 1024 x 768, with GNU
// Go: the preview hint comes and goes, and the labels keep their backing
// over a turned board. The pictures land beside the test binary for a
// person to look at (hud-top.png, hud-preview.png, hud-tilted.png).
#include "ProgramHarness.h"

namespace {

int brightness(const Pixel& p) { return p.r + p.g + p.b; }

} // namespace

TEST(ProgramHud, PreviewHintAndLabelBackingsOverATurnedBoard)
{
    Program tavlo({"-v", "debug"});
    ASSERT_FALSE(tavlo.window().empty()) << tavlo.log();
    ASSERT_TRUE(tavlo.waitForLog("FPS: ")) << tavlo.log();
    const std::string dir = TAVLO_BINARY_DIR;
    // Inside the hint's backing, left of its text, above the board.
    const auto hintSpot = [&] { return tavlo.meanPixel(415, 40, 1); };
    ASSERT_TRUE(tavlo.waitForReady()) << tavlo.log();
    const auto whiteSteps = [&] { return tavlo.logMatches(whiteGiven); };
    const long before = whiteSteps();
    tavlo.key("l"); // the next player takes White: a longer name in its card
    ASSERT_TRUE(waitUntil([&] { return whiteSteps() > before; })) << "no side change after L:\n" << tavlo.log();
    ASSERT_TRUE(tavlo.waitForStill(tavlo.logMark())) << tavlo.log();
    tavlo.screenshot(dir + "/hud-top.png");
    // The scene there, then the backing over it: clearly darker.
    const int scene = brightness(hintSpot());

    tavlo.click(512, 384); // the preview stone and its hint
    const bool hinted = waitUntil([&] { return brightness(hintSpot()) < scene - 80; }, 5s);
    tavlo.screenshot(dir + "/hud-preview.png");
    ASSERT_TRUE(hinted) << "no hint backing: " << brightness(hintSpot()) << " over a scene of " << scene;

    tavlo.click(512, 384); // the move: the hint goes
    ASSERT_TRUE(tavlo.waitForLog(R"(MOVE to B K10, valid = true)")) << tavlo.log();
    EXPECT_TRUE(waitUntil([&] { return std::abs(brightness(hintSpot()) - scene) < 30; }, 5s))
        << "the hint stays after the move";
    ASSERT_TRUE(tavlo.waitForLog(R"(MOVE to W [A-HJ-T][0-9]+, valid = true)")) << tavlo.log();

    // A held while the pointer moves: the board tilts back and turns.
    const std::string w = "--window " + tavlo.window();
    run("xdotool mousemove " + w + " 512 600 sleep 0.2 keydown a sleep 0.2 mousemove " + w +
        " 560 520 sleep 0.1 mousemove " + w + " 620 430 sleep 0.2 keyup a sleep 0.2 mousemove " + w + " 1000 760");
    ASSERT_TRUE(tavlo.waitForStill(tavlo.logMark())) << tavlo.log();
    tavlo.screenshot(dir + "/hud-tilted.png");
    // Inside the komi line's backing, left of its text, where the turned
    // board's lit wood or the table would be.
    const Pixel behindKomi = tavlo.meanPixel(418, 14, 1);
    EXPECT_LT(brightness(behindKomi), 150) << behindKomi.r << "," << behindKomi.g << "," << behindKomi.b;

    tavlo.key("Escape");
    EXPECT_EQ(tavlo.waitForExit(), 0);
}
