// The whole program left alone with the board shown: nothing changes on
// screen, so nothing is drawn.
#include "ProgramHarness.h"

TEST(ProgramIdle, DrawsNoFrameWhileNothingChanges)
{
    Program tavlo;
    ASSERT_FALSE(tavlo.window().empty()) << tavlo.log();
    // The rate is logged once a second as before. Three rates of 0.0 in a row:
    // no frame in those seconds, not even for the rate's label, whose text
    // stayed the same.
    EXPECT_TRUE(tavlo.waitForLog(R"(FPS: 0\.0\n[^\n]*FPS: 0\.0\n[^\n]*FPS: 0\.0\n)", 60s)) << tavlo.log();
    // Anything shown asks for frames again.
    tavlo.key("x");
    EXPECT_TRUE(tavlo.waitForLog(R"(FPS: [1-9][0-9]*\.[0-9])", 30s)) << tavlo.log();
}
