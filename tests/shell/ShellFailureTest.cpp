/*
 * Checks Shell's failure paths when no window can be made, the root folder it gives the file
 * interface, and its clock. The fixture replaces the message box with a recorder, so a failure
 * shows up in texts and no box has to be dismissed. Each test picks its video driver through the
 * environment before asking for the window. Start and Stop are paired throughout, as both act on
 * state shared by the whole process.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <SDL.h>

#include "app/shell/Shell.h"
#include "app/shell/ShellFileInterface.h"
#include "app/shell/ShellRenderInterfaceOpenGL.h"
#include <Rocket/Core/Core.h>

namespace {

// Window failures under a video driver chosen for the case; the boxes are recorded.
class CreateMainWindowFails : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Copied into a string because a later setenv may invalidate the pointer from getenv.
        if (const char* driver = std::getenv("SDL_VIDEODRIVER"))
            previousDriver = driver;
        Shell::SetMessageBox([this](const std::string&, const std::string& text) { texts.push_back(text); });
        Shell::Start(".");
    }
    void TearDown() override
    {
        Shell::Stop();
        // The recorder captures this, so it must be removed before the fixture is destroyed.
        Shell::SetMessageBox({});
        if (previousDriver.empty())
            unsetenv("SDL_VIDEODRIVER");
        else
            setenv("SDL_VIDEODRIVER", previousDriver.c_str(), 1);
    }

    std::string previousDriver;
    std::vector<std::string> texts;
    ShellRenderInterfaceOpenGL render;
};

TEST_F(CreateMainWindowFails, WithoutAVideoDriver)
{
    setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
    EXPECT_FALSE(Shell::CreateMainWindow("Tavlo", &render, 1024, 768, true));
    EXPECT_EQ(texts, std::vector<std::string>{"Could not register window class.\n"});
    EXPECT_EQ(Shell::MainWindow(), nullptr);
    // A failed attempt must also leave SDL's video subsystem shut down.
    EXPECT_FALSE(SDL_WasInit(SDL_INIT_VIDEO));
}

TEST_F(CreateMainWindowFails, OnADriverWithoutOpenGl)
{
    // This driver starts but offers no OpenGL, so the failure comes a step later than above and
    // carries another message.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    EXPECT_FALSE(Shell::CreateMainWindow("Tavlo", &render, 1024, 768, true));
    EXPECT_EQ(texts, std::vector<std::string>{"Could not create window.\n"});
    EXPECT_EQ(Shell::MainWindow(), nullptr);
    EXPECT_FALSE(SDL_WasInit(SDL_INIT_VIDEO));
}

TEST(ShellStart, RootsTheFilesInTheExecutablesDirectory)
{
    Shell::Start(".");
    const Rocket::Core::String& directory = Shell::ExecutableDirectory();
    ASSERT_FALSE(directory.empty());
    // The closing slash lets a relative root be appended directly, as the "data/gui/" check below
    // relies on.
    EXPECT_EQ(directory.back(), '/');
    auto* files = dynamic_cast<ShellFileInterface*>(Rocket::Core::GetFileInterface());
    ASSERT_NE(files, nullptr);
    EXPECT_EQ(files->Root(), directory);
    Shell::Stop();

    Shell::Start("data/gui");
    files = dynamic_cast<ShellFileInterface*>(Rocket::Core::GetFileInterface());
    ASSERT_NE(files, nullptr);
    EXPECT_EQ(files->Root(), directory + "data/gui/");
    Shell::Stop();
    // Only the addresses are compared; files is not dereferenced after Stop.
    EXPECT_NE(Rocket::Core::GetFileInterface(), files);
}

TEST(ShellSeconds, StartNearZeroAndNeverGoBack)
{
    Shell::Start(".");
    const float first = Shell::Seconds();
    EXPECT_GE(first, 0.0f);
    EXPECT_LT(first, 1.0f);
    float previous = first;
    for (int i = 0; i < 1000; ++i) {
        const float now = Shell::Seconds();
        // Two quick calls may return the same value, so equality is allowed here; the strict
        // comparison comes after the delay.
        EXPECT_GE(now, previous);
        previous = now;
    }
    SDL_Delay(20);
    EXPECT_GT(Shell::Seconds(), first);
    Shell::Stop();
}

} // namespace
