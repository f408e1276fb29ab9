/*
 * Checks the shell's real window and what its render interface does to OpenGL state and pixels.
 * The first tests call the render interface directly and then query OpenGL or read the back
 * buffer. The Gui fixture puts the GUI library on top, so its tests follow a document from its
 * markup through layout and rendering to the same back buffer. Nothing here swaps buffers between
 * drawing and reading, which keeps the pixels valid.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "WindowFixture.h"
#include "app/shell/ShellSystemInterface.h"
#include "support/LogCapture.h"

namespace {

TEST_F(Window, OpensTavloWithACompatibilityContextOf8BitRgbaAndDepth)
{
    SDL_Window* window = Shell::MainWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_STREQ(SDL_GetWindowTitle(window), "Tavlo");
    int width = 0, height = 0;
    SDL_GetWindowSize(window, &width, &height);
    EXPECT_EQ(width, 1024);
    EXPECT_EQ(height, 768);
    // The context must be current on this window, or the OpenGL queries below would not describe
    // it.
    EXPECT_EQ(SDL_GL_GetCurrentWindow(), window);

    GLint major = 0, minor = 0, profile = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &profile);
    // Folds the version into one number, so 3.3 is 33 and 4.6 is 46.
    EXPECT_GE(major * 10 + minor, 33) << glGetString(GL_VERSION);
    // The other tests use the matrix stack and client arrays, such as GL_PROJECTION_MATRIX and
    // GL_TEXTURE_COORD_ARRAY, which a core profile does not have.
    EXPECT_TRUE(profile & GL_CONTEXT_COMPATIBILITY_PROFILE_BIT);

    for (SDL_GLattr bits :
         {SDL_GL_RED_SIZE, SDL_GL_GREEN_SIZE, SDL_GL_BLUE_SIZE, SDL_GL_ALPHA_SIZE, SDL_GL_DEPTH_SIZE}) {
        int value = 0;
        SDL_GL_GetAttribute(bits, &value);
        // A lower bound, as a driver may grant more than was asked, for instance 24 bits of depth.
        EXPECT_GE(value, 8) << "attribute " << bits;
    }
    int doubleBuffered = 0;
    SDL_GL_GetAttribute(SDL_GL_DOUBLEBUFFER, &doubleBuffered);
    EXPECT_EQ(doubleBuffered, 1);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
}

// OpenGL stores matrices by column: 0 and 5 are the scales, 12 and 13 the shifts. Pixel y 0 maps
// to 0 + 1 = 1, the top edge, and y 768 to -2 + 1 = -1, the bottom; x 1024 maps to 2 - 1 = 1, the
// right edge.
TEST_F(Window, ProjectionPutsTheOriginTopLeft)
{
    GLfloat projection[16];
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    EXPECT_FLOAT_EQ(projection[0], 2.0f / 1024);
    EXPECT_FLOAT_EQ(projection[5], -2.0f / 768);
    EXPECT_FLOAT_EQ(projection[12], -1.0f);
    EXPECT_FLOAT_EQ(projection[13], 1.0f);
}

struct ScissorCase {
    std::array<int, 4> region; // x, y from the top, width, height
    std::array<int, 4> box;    // as OpenGL holds it, y from the bottom
};
// Found by gtest through the namespace of its argument, so a failing case is shown as "10,20
// 100x50" and not as raw bytes.
void PrintTo(const ScissorCase& c, std::ostream* os)
{
    *os << c.region[0] << "," << c.region[1] << " " << c.region[2] << "x" << c.region[3];
}

// Being a Window as well, it opens a fresh window for each row of the table.
class Scissor : public Window, public ::testing::WithParamInterface<ScissorCase> {};

TEST_P(Scissor, FlipsAgainstTheViewportHeight)
{
    const auto [x, y, w, h] = GetParam().region;
    render.SetScissorRegion(x, y, w, h);
    std::array<GLint, 4> box{};
    glGetIntegerv(GL_SCISSOR_BOX, box.data());
    EXPECT_EQ(box, GetParam().box);
}

// The expected bottom is 768 - (y + height): the first row gives 768 - (20 + 50) = 698. An empty
// region at the lower edge gives 0. The last row reaches past the window and gives 768 - 800 =
// -32, which is kept and not clamped.
INSTANTIATE_TEST_SUITE_P(Table, Scissor,
                         ::testing::Values(ScissorCase{{10, 20, 100, 50}, {10, 698, 100, 50}},
                                           ScissorCase{{0, 0, 1024, 768}, {0, 0, 1024, 768}},
                                           ScissorCase{{0, 768, 5, 0}, {0, 0, 5, 0}},
                                           ScissorCase{{3, 700, 10, 100}, {3, -32, 10, 100}}));

TEST_F(Window, ScissorTestFollowsEnable)
{
    render.EnableScissorRegion(true);
    EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST));
    // Turning it off matters as much as turning it on, because glClear obeys the scissor test too.
    render.EnableScissorRegion(false);
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
}

// The quad lands on x 400 to 500 and y 110 to 160. The first pixel is inside it. The second lies
// where the quad would be without the translation, and the third above its shifted top edge but
// within its unshifted rows, so both directions are checked.
TEST_F(Window, GeometryIsDrawnTranslatedIntoTheBackBuffer)
{
    render.ClearFrame();
    drawQuad(100, 100, 200, 150, {255, 0, 0, 255}, 0, {300, 10});
    EXPECT_EQ(backBufferPixel(450, 130), (std::array<std::uint8_t, 4>{255, 0, 0, 255}));
    EXPECT_EQ(backBufferPixel(150, 130), (std::array<std::uint8_t, 4>{0, 0, 0, 255}));
    EXPECT_EQ(backBufferPixel(450, 105), (std::array<std::uint8_t, 4>{0, 0, 0, 255}));
}

TEST_F(Window, TexturedGeometryTakesTheTexelsAndTexture0TurnsTexturingOff)
{
    const std::uint8_t green[4 * 4] = {0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255};
    Rocket::Core::TextureHandle texture = 0;
    ASSERT_TRUE(render.GenerateTexture(texture, green, {2, 2}));
    ASSERT_NE(texture, 0u);

    render.ClearFrame();
    // Vertex colour and texel are multiplied, so white lets the green through unchanged.
    drawQuad(0, 0, 64, 64, {255, 255, 255, 255}, texture);
    EXPECT_EQ(backBufferPixel(32, 32), (std::array<std::uint8_t, 4>{0, 255, 0, 255}));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_COORD_ARRAY));

    // No texture is passed, so the state the first quad left on has to be switched off. Were the
    // green still applied, blue times green would come out black.
    drawQuad(100, 0, 164, 64, {0, 0, 255, 255});
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_COORD_ARRAY));
    EXPECT_EQ(backBufferPixel(132, 32), (std::array<std::uint8_t, 4>{0, 0, 255, 255}));

    render.ReleaseTexture(texture);
    EXPECT_FALSE(glIsTexture(static_cast<GLuint>(texture)));
}

TEST_F(Window, LoadTextureUploadsATgaFile)
{
    // 2 × 1, 24-bit, bottom-up: blue then red in file (BGR) order.
    const char* path = "tavlo-shell-texture.tga";
    const std::uint8_t bytes[18 + 6] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 1, 0, 24, 0, 255, 0, 0, 0, 0, 255};
    FILE* file = std::fopen(path, "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(bytes, 1, sizeof bytes, file);
    std::fclose(file);

    Rocket::Core::TextureHandle texture = 0;
    Vector2i dimensions;
    const bool loaded = render.LoadTexture(texture, dimensions, path);
    // Removed before the assertion, so a failed load does not leave the file behind.
    std::remove(path);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(dimensions, Vector2i(2, 1));
    std::uint8_t texels[8] = {};
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
    // The file's 255, 0, 0 for blue comes back as 0, 0, 255: red and blue are swapped on loading,
    // and alpha, which a 24-bit file lacks, reads as 255.
    const std::uint8_t expected[8] = {0, 0, 255, 255, 255, 0, 0, 255};
    EXPECT_TRUE(std::equal(texels, texels + 8, expected));
    render.ReleaseTexture(texture);
}

TEST_F(Window, AResizeReachesTheViewportAndTheGuiContext)
{
    ShellSystemInterface system;
    Rocket::Core::SetRenderInterface(&render);
    Rocket::Core::SetSystemInterface(&system);
    Rocket::Core::Initialise();
    Rocket::Core::Context* context = Rocket::Core::CreateContext("main", {1024, 768});
    ASSERT_NE(context, nullptr);
    render.BindContext(context);

    // This only asks the window system for a new size. The viewport changes once the resulting
    // event has gone through the shell, which is why the test has to wait.
    SDL_SetWindowSize(Shell::MainWindow(), 800, 600);
    EXPECT_TRUE(waitForSize({800, 600}));
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 800);
    EXPECT_EQ(viewport[3], 600);
    EXPECT_EQ(context->GetDimensions(), Vector2i(800, 600));

    // The same size again changes no OpenGL state but still reaches the context.
    glViewport(0, 0, 10, 10);
    // Both marks, 10 for the viewport and 1 × 1 for the context, differ from the real size, so it
    // is visible afterwards which of the two the call touched.
    context->SetDimensions({1, 1});
    render.ResizeViewport(800, 600);
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 10);
    EXPECT_EQ(context->GetDimensions(), Vector2i(800, 600));

    // Unbound before the context is released, so the render interface keeps no pointer to it. The
    // system interface is a local and is unset after Shutdown for the same reason.
    render.BindContext(nullptr);
    context->RemoveReference();
    Rocket::Core::Shutdown();
    Rocket::Core::SetSystemInterface(nullptr);
}

// The GUI library with its context "main", drawing through the render interface.
class Gui : public Window {
protected:
    void SetUp() override
    {
        // The window comes first, because the library draws and makes textures through its OpenGL
        // context. TearDown goes the opposite way: Shutdown may still release textures, which
        // needs that context alive.
        Window::SetUp();
        Rocket::Core::SetRenderInterface(&render);
        Rocket::Core::SetSystemInterface(&system);
        Rocket::Core::Initialise();
        context = Rocket::Core::CreateContext("main", {1024, 768});
        ASSERT_NE(context, nullptr);
    }
    void TearDown() override
    {
        if (context)
            context->RemoveReference();
        Rocket::Core::Shutdown();
        Rocket::Core::SetSystemInterface(nullptr);
        Window::TearDown();
    }
    // Update does the layout that Render draws, so it must come first.
    void drawFrame()
    {
        context->Update();
        render.ClearFrame();
        context->Render();
    }

    ShellSystemInterface system;
    Rocket::Core::Context* context = nullptr;
};

TEST_F(Gui, DrawsADocumentWithItsTgaImageIntoTheBackBuffer)
{
    // 1 × 1, 24-bit: pure green.
    const char* image = "tavlo-shell-green.tga";
    const std::uint8_t tga[18 + 3] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 24, 0, 0, 255, 0};
    FILE* file = std::fopen(image, "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(tga, 1, sizeof tga, file);
    std::fclose(file);

    Rocket::Core::ElementDocument* document = context->LoadDocumentFromMemory(
        "<rml><body style=\"width: 100%; height: 100%;\">"
        "<div style=\"position: absolute; left: 100px; top: 50px; width: 200px; height: 100px; "
        "background-color: #ff0000;\"></div>"
        "<div style=\"position: absolute; left: 400px; top: 50px; width: 64px; height: 64px; "
        "background-image: tavlo-shell-green.tga;\"></div>"
        "</body></rml>");
    ASSERT_NE(document, nullptr);
    document->Show();
    drawFrame();
    // Only now can the image go, since the library may put off loading a texture until it is first
    // drawn.
    std::remove(image);

    // The red box covers x 100 to 300 and the image x 400 to 464, y 50 to 114, with (432, 82) as
    // its centre. The last pixel is in the gap between them and must still have the clear colour.
    EXPECT_EQ(backBufferPixel(200, 100), (std::array<std::uint8_t, 4>{255, 0, 0, 255}));
    EXPECT_EQ(backBufferPixel(432, 82), (std::array<std::uint8_t, 4>{0, 255, 0, 255}));
    EXPECT_EQ(backBufferPixel(350, 100), (std::array<std::uint8_t, 4>{0, 0, 0, 255}));
    document->RemoveReference();
}

TEST_F(Gui, LoadsTheFourGuiFontsAndWritesWithThem)
{
    // Has to exist before the fonts are loaded, in order to catch what the loading logs.
    LogCapture log;
    Shell::LoadGuiFonts("data/gui/");
    for (const LogCapture::Line& line : log.lines())
        EXPECT_LT(line.level, spdlog::level::warn) << line.text;
    EXPECT_TRUE(Rocket::Core::FontDatabase::HasFamily("Linux Libertine O"));

    Rocket::Core::ElementDocument* document = context->LoadDocumentFromMemory(
        "<rml><body style=\"font-family: Linux Libertine O; font-size: 48px; color: #ffffff;\">"
        "MMMM</body></rml>");
    ASSERT_NE(document, nullptr);
    document->Show();
    drawFrame();

    std::vector<std::uint8_t> pixels(200 * 60 * 4);
    glReadBuffer(GL_BACK);
    // Reading starts at row 708 from the bottom and goes up 60 rows, which makes it the top-left
    // corner of the window.
    glReadPixels(0, 768 - 60, 200, 60, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    int lit = 0;
    // Steps one RGBA pixel at a time and looks at red alone, which is enough for white text on
    // black. Above 128 leaves out the fainter smoothed edges.
    for (std::size_t i = 0; i < pixels.size(); i += 4)
        lit += pixels[i] > 128;
    EXPECT_GT(lit, 200) << "no text drawn in the top-left corner";
    document->RemoveReference();
}

} // namespace
