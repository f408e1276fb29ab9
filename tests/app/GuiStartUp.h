// The program's own start-up for the tests that drive the whole GUI inside
// their process, with the tests' sound device and any message box a failure.
#pragma once

#include <cstdlib>
#include <string>

#include <GL/glew.h>
#include <SDL.h>
#include <gtest/gtest.h>
#include <Rocket/Core.h>

#include "app/ElementGame.h"
#include "app/StartUp.h"
#include "app/shell/Shell.h"

// Leaves the context and the top document's game element in context and
// game; a fatal failure when any step does not come up.
inline void startTheGui(ShellRenderInterfaceOpenGL& render, ShellSystemInterface& system,
                        Rocket::Core::Context*& context, ElementGame*& game)
{
    // The tests' own ALSA device, written to /dev/null.
    setenv("ALSA_CONFIG_PATH", (std::string(TAVLO_TEST_DIR) + "/sound/capture-device.conf").c_str(), 1);
    ASSERT_STREQ(SDL_getenv("SDL_VIDEODRIVER"), "x11") << "run under xvfb-run with SDL_VIDEODRIVER=x11";
    Shell::SetMessageBox(
        [](const std::string& caption, const std::string& text) { ADD_FAILURE() << caption << ": " << text; });
    const StartUp started = startUp(render, system);
    context = started.context;
    ASSERT_NE(context, nullptr);
    ASSERT_TRUE(started.libraryInitialised);
    ASSERT_EQ(started.glewStatus, static_cast<unsigned>(GLEW_OK));
    ASSERT_TRUE(started.documentOpened);
    Rocket::Core::ElementDocument* document = context->GetDocument("game_window");
    ASSERT_NE(document, nullptr);
    game = dynamic_cast<ElementGame*>(document->GetElementById("game"));
    ASSERT_NE(game, nullptr);
}
