// A document drawn through a real OpenGL context (Mesa under Xvfb): a coloured box
// with text, read back from the frame buffer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include <GL/gl.h>
#include <SDL.h>

#include <Rocket/Core.h>

#include "GlRenderInterface.h"
#include "MemoryFileInterface.h"
#include "RecordingSystemInterface.h"

using namespace Rocket::Core;

namespace {
constexpr int W = 320, H = 240;

// Channels are widened to int so that they compare directly with the expected vectors and print as
// numbers.
struct Pixel {
    int r, g, b;
};
}  // namespace

// Owns a hidden SDL window and its GL context for one test. TearDown also runs after a skipped or
// failed SetUp, so both pointers start as null and are checked before being released.
class GlScreenshotTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display (run under xvfb-run)";
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        // These attributes affect only windows and contexts created afterwards, so they must come
        // before SDL_CreateWindow.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        window = SDL_CreateWindow("rocket screenshot", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, W, H,
                                  SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        gl = SDL_GL_CreateContext(window);
        ASSERT_NE(gl, nullptr) << SDL_GetError();
        glViewport(0, 0, W, H);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // Puts the origin at the top left with y growing downwards, one unit per pixel, to match
        // the library's coordinates.
        glOrtho(0, W, H, 0, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glClearColor(0, 0, 0, 1);
    }
    void TearDown() override
    {
        // The context goes before the window it was created for.
        if (gl) SDL_GL_DeleteContext(gl);
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
    }
    // Reads a pixel by top-left coordinates from tightly packed RGB rows. For example, (10, 10)
    // lies in row 229, at byte (229 * 320 + 10) * 3 = 219870.
    Pixel At(const std::vector<unsigned char>& rgb, int x, int y)
    {
        const unsigned char* p = &rgb[(static_cast<std::size_t>(H - 1 - y) * W + x) * 3];  // GL rows go up
        return {p[0], p[1], p[2]};
    }

    SDL_Window* window = nullptr;
    SDL_GLContext gl = nullptr;
};

TEST_F(GlScreenshotTest, ColouredBoxWithText)
{
    GlRenderInterface render(H);
    RecordingSystemInterface system;
    MemoryFileInterface files;
    // The interfaces are installed before Initialise and are locals of this test, so they must
    // outlive Shutdown.
    SetRenderInterface(&render);
    SetSystemInterface(&system);
    SetFileInterface(&files);
    ASSERT_TRUE(Initialise());
    const char* font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    ASSERT_TRUE(files.AddFromDisk(font));
    ASSERT_TRUE(FontDatabase::LoadFontFace(font));
    files.Add("shot.rml",
              "<rml><head><style>"
              "body { font-family: 'DejaVu Sans'; font-size: 40px; color: #ffff00; }"
              "#box { position: absolute; left: 40px; top: 30px; width: 240px; height: 120px;"
              " background-color: #0000c0; border: 4px #ff0000; }"
              "</style></head><body><div id='box'>Tavlo</div></body></rml>");
    Context* context = CreateContext("shot", {W, H});
    ASSERT_NE(context, nullptr);
    ElementDocument* doc = context->LoadDocument("shot.rml");
    ASSERT_NE(doc, nullptr);
    doc->Show();
    // Gives up the caller's reference from LoadDocument; the context still holds the document and
    // draws it below.
    doc->RemoveReference();
    context->Update();
    glClear(GL_COLOR_BUFFER_BIT);
    context->Render();
    glFinish();
    std::vector<unsigned char> rgb(static_cast<std::size_t>(W) * H * 3);
    // Asks for rows without padding, as At expects. At this width a row is 960 bytes, already a
    // multiple of four, but other widths would be padded by default.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, W, H, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());

    // The border covers x 40 to 43 and the content starts at (44, 34), so x 41 hits the left
    // border, while (250, 140) is background below the text.
    Pixel outside = At(rgb, 10, 10), border = At(rgb, 41, 100), inside = At(rgb, 250, 140);
    EXPECT_EQ((std::vector<int>{outside.r, outside.g, outside.b}), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ((std::vector<int>{border.r, border.g, border.b}), (std::vector<int>{255, 0, 0}));
    EXPECT_EQ((std::vector<int>{inside.r, inside.g, inside.b}), (std::vector<int>{0, 0, 192}));
    // The text: yellow pixels on the first line of the box, none below it.
    int text = 0, stray = 0;
    // The scan stays inside the content box, clear of the red border. Rows 34 to 83 leave 50
    // pixels for one line of 40px text, and rows 84 to 99 must have none.
    for (int y = 34; y < 100; ++y)
        for (int x = 44; x < 276; ++x) {
            Pixel p = At(rgb, x, y);
            // Antialiased edges blend yellow with the blue background, so only pixels covered by
            // roughly four fifths or more pass: red must exceed 200 of 255.
            bool yellow = p.r > 200 && p.g > 200 && p.b < 100;
            (y < 84 ? text : stray) += yellow;
        }
    EXPECT_GT(text, 200);
    EXPECT_EQ(stray, 0);

    // The context is released while the library is still running, and the interfaces are detached
    // only after Shutdown has finished with them.
    context->RemoveReference();
    Shutdown();
    SetRenderInterface(nullptr);
    SetSystemInterface(nullptr);
    SetFileInterface(nullptr);
}
