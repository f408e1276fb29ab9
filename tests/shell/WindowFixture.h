/*
 * Gives each test a live 1024 × 768 OpenGL window and ways to draw into it and look at the result.
 * Quads go through the render interface into the back buffer, from which single pixels are read
 * back. Resizes travel the other way: SDL events go to the shell, and the sizes it passes to the
 * render interface are recorded for the test to wait on.
 */
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <GL/glew.h>
#include <SDL.h>
#include <gtest/gtest.h>
#include <Rocket/Core.h>

#include "DisplayHold.h"
#include "app/shell/Shell.h"
#include "app/shell/ShellRenderInterfaceOpenGL.h"

using Rocket::Core::Vector2i;

// Records every viewport size the window system reports.
class RecordingRenderInterface : public ShellRenderInterfaceOpenGL {
public:
    void ResizeViewport(int width, int height) override
    {
        sizes.push_back({width, height});
        ShellRenderInterfaceOpenGL::ResizeViewport(width, height);
    }
    std::vector<Vector2i> sizes;
};

// The main window "Tavlo" of 1024 × 768 with its context, under the X display.
class Window : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_STREQ(SDL_getenv("SDL_VIDEODRIVER"), "x11") << "run under xvfb-run with SDL_VIDEODRIVER=x11";
        ASSERT_TRUE(display.connected());
        // Set before Start and CreateMainWindow, so a message box raised by either becomes a test
        // failure with its caption and text. It stays in place until after Stop.
        Shell::SetMessageBox(
            [](const std::string& caption, const std::string& text) { ADD_FAILURE() << caption << ": " << text; });
        Shell::Start(".");
        ASSERT_TRUE(Shell::CreateMainWindow("Tavlo", &render, 1024, 768, true));
    }
    void TearDown() override
    {
        Shell::DestroyMainWindow();
        Shell::Stop();
        Shell::SetMessageBox({});
    }

    // Hands window events to the shell until the last reported size is wanted, or
    // the events stop coming.
    bool waitForSize(Vector2i wanted)
    {
        // Up to 300 rounds with a 10 ms pause, so at least three seconds before giving up. Each
        // round empties the queue first, so the comparison sees the newest size and not one
        // overtaken by a later event.
        for (int tries = 0; tries < 300; ++tries) {
            SDL_Event event;
            while (SDL_PollEvent(&event))
                Shell::WindowProcedure(event);
            if (!render.sizes.empty() && render.sizes.back() == wanted)
                return true;
            SDL_Delay(10);
        }
        return false;
    }

    std::string sizesSeen() const
    {
        int w = 0, h = 0;
        SDL_GetWindowSize(Shell::MainWindow(), &w, &h);
        std::string seen = "window " + std::to_string(w) + "x" + std::to_string(h) + " flags " +
                           std::to_string(SDL_GetWindowFlags(Shell::MainWindow())) + ", sizes seen:";
        for (const Vector2i& size : render.sizes)
            seen += " " + std::to_string(size.x) + "x" + std::to_string(size.y);
        return seen;
    }

    // OpenGL counts rows from the bottom, so row 130 from the top is read at 768 - 1 - 130 = 637.
    // This holds only while the window is 768 high, and only before a buffer swap, which leaves
    // the back buffer undefined.
    static std::array<std::uint8_t, 4> backBufferPixel(int x, int yFromTop)
    {
        std::array<std::uint8_t, 4> pixel{};
        glReadBuffer(GL_BACK);
        glReadPixels(x, 768 - 1 - yFromTop, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
        return pixel;
    }

    // A quad from (x0, y0) to (x1, y1) in one colour, with texture coordinates 0..1.
    void drawQuad(float x0, float y0, float x1, float y1, Rocket::Core::Colourb colour,
                  Rocket::Core::TextureHandle texture = 0, Rocket::Core::Vector2f translation = {})
    {
        Rocket::Core::Vertex vertices[4] = {{{x0, y0}, colour, {0, 0}},
                                            {{x1, y0}, colour, {1, 0}},
                                            {{x1, y1}, colour, {1, 1}},
                                            {{x0, y1}, colour, {0, 1}}};
        // Two triangles that share the diagonal from corner 0 to corner 2.
        int indices[6] = {0, 1, 2, 0, 2, 3};
        render.RenderGeometry(vertices, 4, indices, 6, texture, translation);
    }

    DisplayHold display;
    // The shell gets this object's address. As a fixture member it is destroyed only after
    // TearDown has closed the window.
    RecordingRenderInterface render;
};
