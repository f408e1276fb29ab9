/*
 * Switches the main window to full screen and back, checking the shell's own state, the size
 * reached and the SDL flags each time.
 */
#include <gtest/gtest.h>

#include "WindowFixture.h"

namespace {

TEST_F(Window, FullScreenCoversTheDisplayAndComesBack)
{
    SDL_Rect display{};
    ASSERT_EQ(SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(Shell::MainWindow()), &display), 0);

    EXPECT_TRUE(Shell::ToggleFullscreen());
    EXPECT_TRUE(Shell::IsFullscreen());
    EXPECT_TRUE(waitForSize({display.w, display.h})) << sizesSeen();
    EXPECT_TRUE(SDL_GetWindowFlags(Shell::MainWindow()) & SDL_WINDOW_FULLSCREEN_DESKTOP);

    EXPECT_TRUE(Shell::ToggleFullscreen());
    EXPECT_FALSE(Shell::IsFullscreen());
    EXPECT_TRUE(waitForSize({1024, 768})) << sizesSeen();
    // The desktop full screen flag contains this bit, so both kinds are ruled out.
    EXPECT_FALSE(SDL_GetWindowFlags(Shell::MainWindow()) & SDL_WINDOW_FULLSCREEN);
}

} // namespace
