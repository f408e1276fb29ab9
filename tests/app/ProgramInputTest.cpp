// The whole program under a flood of input: queued pointer motion must not
// hold up the keys behind it.
#include "ProgramHarness.h"

namespace {

// One xdotool call that moves the pointer count times across the window.
std::string motionBurst(const std::string& window, int count)
{
    std::string command = "xdotool";
    for (int i = 0; i < count; ++i)
        command += " mousemove --window " + window + " " + std::to_string(100 + (i * 7) % 800) + " " +
                   std::to_string(100 + (i * 5) % 560);
    return command;
}

} // namespace

TEST(ProgramInput, EscapeBehindABurstOfMotionEndsTheProgramPromptly)
{
    Program tavlo({"-v", "debug"});
    ASSERT_FALSE(tavlo.window().empty()) << tavlo.log();
    ASSERT_TRUE(tavlo.waitForLog("First board frame presented")) << tavlo.log();

    // A stone preview on the board makes every motion move the hover stone.
    ASSERT_TRUE(tavlo.waitForReady()) << tavlo.log();
    tavlo.click(512, 384);
    run(motionBurst(tavlo.window(), 3000));
    const auto sent = std::chrono::steady_clock::now();
    tavlo.key("Escape");
    EXPECT_EQ(tavlo.waitForExit(20s), 0) << tavlo.log();
    // Handled one per pass, the burst kept Escape waiting for half a minute.
    EXPECT_LT(std::chrono::steady_clock::now() - sent, 5s) << tavlo.log();
}
