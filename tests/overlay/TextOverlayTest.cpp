/*
 * Checks the overlay from the loading of its glyphs to the pixels it draws. Most tests follow one
 * path: init() loads the font and makes the buffers, label() writes to the board, rebuild() turns
 * the board's labels into vertices and sets each layer's empty flag, and draw() renders the layers
 * of one pass. Results are read from the overlay's global tables, the captured log, the GL state
 * or the frame. The two matrix tests need no window and check pure arithmetic against fixed
 * numbers and SceneCamera.
 */
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <glm/ext/matrix_transform.hpp>
#include <gtest/gtest.h>

#include "TestGl.h"
#include "SceneCamera.h"
#include "WorkingFolder.h"
#include "game/Board.h"
#include "game/TavloModel.h"
#include "support/LogCapture.h"
#include "view/overlay/TextOverlay.h"

namespace {

class TextOverlayTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(TestGl::ensure()); }
    // The context is shared by the whole process, so the program, buffer and matrix mode that
    // setMarks changes go back to their defaults for the next test.
    void TearDown() override
    {
        resetOverlayState();
        glUseProgram(0);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glMatrixMode(GL_MODELVIEW);
    }

    // Called from the test bodies and not from SetUp, so that a test can first install a log
    // capture or another folder, or call init() itself and leave the overlay disabled.
    void start()
    {
        overlay.init();
        overlay.enabled = true;
    }

    // Gives stone and label the same colour; setLabel takes the label's layer from it, so a test
    // that wants another layer must overwrite labelLayer afterwards.
    void label(int col, int row, const std::string& text, Colour colour)
    {
        board.setStone(Position{col, row, 0, 0}, colour);
        board.setLabel(Position{col, row, 0, 0}, text, colour);
    }

    // The GL state that a draw with nothing to do must leave alone.
    struct Marks {
        GLint program, matrixMode, arrayBuffer;
        bool operator==(const Marks&) const = default;
    };
    static Marks marks()
    {
        Marks m{};
        glGetIntegerv(GL_CURRENT_PROGRAM, &m.program);
        glGetIntegerv(GL_MATRIX_MODE, &m.matrixMode);
        glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &m.arrayBuffer);
        return m;
    }
    // Sets values that differ from GL's defaults, so a draw that resets the state to those
    // defaults is noticed as well. Needs init() first, for the program and buffer 0.
    void setMarks()
    {
        glUseProgram(overlay.state->program);
        glMatrixMode(GL_TEXTURE);
        glBindBuffer(GL_ARRAY_BUFFER, overlayBuffers[0]->bufferName());
    }

    // The flags are as the last rebuild() left them, so a change to the board shows here after the
    // next rebuild.
    bool allEmpty() const
    {
        return std::all_of(std::begin(overlayLayers), std::end(overlayLayers),
                           [](const OverlayLayer& layer) { return layer.empty; });
    }

    TavloModel model{nullptr, 9, 0, 0.0f};
    Board board{9};
    // target and labelLift stand before the overlay that is given them, so they are built first
    // and destroyed last. The fixture is constructed before SetUp makes sure of a context, so GL
    // work has to wait for init().
    float target[3] = {0.0f, 0.5f, 0.0f};
    float labelLift = 0.85f;
    TextOverlay overlay{target, &labelLift};
};

} // namespace

TEST_F(TextOverlayTest, InitPreloadsTheDigitsOnce)
{
    // In place before start(), so that it catches the lines init() writes.
    LogCapture log;
    start();
    ASSERT_TRUE(overlay.hasFont());
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(log.count(fmt::format("Creating overlay buffer[{}]", i), spdlog::level::debug), 1);
        EXPECT_EQ(log.count(fmt::format("Adding text glyphs[{}]", i), spdlog::level::debug), 1);
        ASSERT_NE(overlayBuffers[i], nullptr);
        // Six vertices for each of the 11 characters, 66 in all.
        EXPECT_EQ(overlayBuffers[i]->vertexList().size(), 11u * 6) << "0123456789X, all with ink";
    }
    EXPECT_EQ(overlay.font->glyphCount, 11) << "the second and third buffers hit the cache";
    EXPECT_TRUE(log.contains(" 11 glyphs; avg num endpoints"));
    // -1 is no program name, so the check for 0 cannot pass on a value the query left alone.
    GLint current = -1;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    EXPECT_EQ(current, 0);
}

TEST_F(TextOverlayTest, DeferredPreloadEncodesOneDigitPerCall)
{
    LogCapture log;
    overlay.init(TextOverlay::GlyphPreload::Deferred);
    ASSERT_TRUE(overlay.hasFont());
    EXPECT_EQ(overlay.font->glyphCount, 0) << "init encodes nothing";
    EXPECT_EQ(log.count("Adding text glyphs[0]", spdlog::level::debug), 0);
    for (int i = 1; i <= 11; ++i) {
        // The result tells whether more glyphs are left: true for calls 1 to 10, false for the
        // 11th, which still encodes the last one. A caller that loops while it is true therefore
        // gets the full set.
        EXPECT_EQ(overlay.preloadNextGlyph(), i < 11) << i;
        EXPECT_EQ(overlay.font->glyphCount, i);
    }
    // A further call is allowed and changes nothing.
    EXPECT_FALSE(overlay.preloadNextGlyph()) << "nothing is left";
    EXPECT_EQ(overlay.font->glyphCount, 11);
    const auto lines = log.lines();
    EXPECT_EQ(std::count_if(
                  lines.begin(), lines.end(),
                  [](const auto& line) { return line.text.find(" glyphs; avg num endpoints") != std::string::npos; }),
              1)
        << "the statistics once, after the last";
    EXPECT_TRUE(log.contains(" 11 glyphs; avg num endpoints"));
    // The buffers exist but hold no vertices, as this way of preloading fills the font's cache
    // without adding text.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(overlayBuffers[i] && overlayBuffers[i]->vertexList().empty()) << i;
}

TEST_F(TextOverlayTest, EveryLayerLiesInFrontOfTheSceneQuad)
{
    // The scene's quad at z = 0 writes the depth 0.5; text behind it is never seen.
    start();
    for (int layer = 0; layer < 3; ++layer) {
        board.cell(4, 4).label.clear();
        label(4, 4, "8", layer == 2 ? Colour::White : Colour::Black);
        // A stone's colour leads to layer 1 or 2, so layer 0 is reached by setting the field by
        // hand. This must come after label(), which would overwrite it, and before rebuild(),
        // which reads it.
        board.cell(4, 4).labelLayer = layer;
        overlay.rebuild(board, model);
        ASSERT_FALSE(overlayLayers[layer].empty) << layer;

        glClearColor(0.5f, 0.5f, 0.5f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        // With identity matrices and no shader program, the vertices are already clip coordinates
        // and the quad fills the window.
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glUseProgram(0);
        // The quad has the clear colour, and the frame is read after it is drawn, so a difference
        // between before and after can come from the text alone.
        glColor4f(0.5f, 0.5f, 0.5f, 1.0f);
        glBegin(GL_TRIANGLE_STRIP);
        glVertex3f(-1, -1, 0);
        glVertex3f(1, -1, 0);
        glVertex3f(-1, 1, 0);
        glVertex3f(1, 1, 0);
        glEnd();
        std::vector<unsigned char> before(TestGl::width * TestGl::height * 4);
        glReadPixels(0, 0, TestGl::width, TestGl::height, GL_RGBA, GL_UNSIGNED_BYTE, before.data());

        // Layer 0 belongs to pass 0, layers 1 and 2 to pass 1.
        overlay.draw(model, SceneCamera::rotation(0, 0), layer == 0 ? 0 : 1);
        std::vector<unsigned char> after(before.size());
        glReadPixels(0, 0, TestGl::width, TestGl::height, GL_RGBA, GL_UNSIGNED_BYTE, after.data());
        glDisable(GL_DEPTH_TEST);
        EXPECT_FALSE(before == after) << "layer " << layer << " is hidden behind the quad";
    }
}

TEST_F(TextOverlayTest, NoLabelsLeaveEveryLayerEmptyAndTheDrawsTouchNothing)
{
    start();
    overlay.rebuild(board, model);
    EXPECT_TRUE(allEmpty());
    // Set after rebuild(), so that the comparison covers the two draws and nothing earlier.
    setMarks();
    const Marks before = marks();
    LogCapture log;
    overlay.draw(model, SceneCamera::rotation(0, 0), 0);
    overlay.draw(model, SceneCamera::rotation(0, 0), 1);
    EXPECT_EQ(marks(), before);
    EXPECT_TRUE(log.lines().empty());
    // A pass that starts work stores its depth here, as the pass-zero test below shows; 0.0 means
    // that draw() returned before that.
    EXPECT_EQ(overlay.state->depth, 0.0) << "not even the depth value is set";
}

TEST_F(TextOverlayTest, DrawDoesNothingUntilEnabled)
{
    // init() without start(), which leaves enabled at its initial value.
    overlay.init();
    label(4, 4, "1", Colour::Black);
    overlay.rebuild(board, model);
    // There is text to draw, so if the draw does nothing, the reason is the flag and not an empty
    // layer.
    ASSERT_FALSE(overlayLayers[1].empty);
    setMarks();
    const Marks before = marks();
    overlay.draw(model, SceneCamera::rotation(0, 0), 1);
    EXPECT_EQ(marks(), before);
    EXPECT_EQ(overlay.state->depth, 0.0);
}

TEST_F(TextOverlayTest, LabelsGoToTheLayerOfTheirStone)
{
    struct Case {
        Colour stone;
        bool empty[3];
    };
    start();
    // The flags are listed by layer: a black stone's label fills layer 1, a white stone's layer 2,
    // and layer 0 stays empty for both.
    for (const Case& c : {Case{Colour::Black, {true, false, true}}, Case{Colour::White, {true, true, false}}}) {
        board.clear(9);
        label(2, 3, "17", c.stone);
        overlay.rebuild(board, model);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(overlayLayers[i].empty, c.empty[i]) << "layer " << i;
    }
    // The last label cleared: its layer is empty and no longer drawn.
    board.clearLabel(Position{2, 3, 0, 0});
    overlay.rebuild(board, model);
    EXPECT_TRUE(allEmpty());
}

TEST_F(TextOverlayTest, OtherLabelLayersAreNeverDrawn)
{
    start();
    // Valid layers are 0 to 2; these values lie just below, just above and well above that range.
    // rebuild() must skip such labels and not use the value as an index.
    for (const int layer : {-1, 3, 7}) {
        board.clear(9);
        label(1, 1, "5", Colour::Black);
        board.cell(1, 1).labelLayer = layer;
        overlay.rebuild(board, model);
        EXPECT_TRUE(allEmpty()) << "labelLayer " << layer;
    }
}

TEST_F(TextOverlayTest, LabelIsCentredOnItsStoneAtTheEmSizeOfTheBoard)
{
    start();
    for (const int size : {9, 19}) {
        // Model and board are resized together: the spacing comes from the model's metrics and the
        // cell from the board, and both enter the expected position.
        model.newGame(size, 0, 0.0f);
        board.clear(size);
        label(size - 2, 1, "123", Colour::White);
        overlay.rebuild(board, model);
        // About 0.089 for 9 lines and 0.042 for 19, so the text shrinks with the cells.
        EXPECT_DOUBLE_EQ(overlay.scale, 0.8 / size);

        // The advance box of the three digits, from the first glyph's origin.
        const auto& vertices = overlayBuffers[2]->vertexList();
        // Three digits of six vertices, so the third digit starts at vertex 12.
        ASSERT_EQ(vertices.size(), 18u);
        GlyphInfo one, two, three;
        overlay.font->lookupGlyph(FT_Get_Char_Index(overlay.font->face, '1'), one);
        overlay.font->lookupGlyph(FT_Get_Char_Index(overlay.font->face, '2'), two);
        overlay.font->lookupGlyph(FT_Get_Char_Index(overlay.font->face, '3'), three);
        // The tallest digit sets the height for the whole label, so the digits share one baseline.
        double inkHeight = 0;
        for (const GlyphInfo* g : {&one, &two, &three})
            inkHeight = std::max(inkHeight, g->extents.max_y - g->extents.min_y);
        // A glyph's first vertex lies at its origin plus the scaled left edge of its ink. Taking
        // that edge off gives the origin; adding the last digit's advance gives the end of the
        // box. The label is centred by this box and not by its ink.
        const double start = vertices[0].x - overlay.scale * one.extents.min_x;
        const double end = vertices[12].x - overlay.scale * three.extents.min_x + overlay.scale * three.advance;
        const BoardCell& cell = board.cell(size - 2, 1);
        const float s = model.metrics.spacing;
        EXPECT_NEAR((start + end) / 2, s * cell.x, 1e-6) << size;
        // The baseline half the tallest ink height below the label's point.
        EXPECT_NEAR(vertices[0].y - (-(s * cell.y)), overlay.scale * (inkHeight / 2 - one.extents.min_y),
                    1e-3 * overlay.scale)
            << size;
    }
}

TEST_F(TextOverlayTest, PassZeroWithItsLayerEmptyDrawsNothingAndRestoresTheState)
{
    start();
    // A black stone's label goes to layer 1, so the overlay as a whole has text while the layer of
    // pass 0 has none. The draw then starts its pass, unlike the case with no labels at all.
    label(4, 4, "3", Colour::Black);
    overlay.rebuild(board, model);
    glClearColor(0.2f, 0.3f, 0.4f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    std::vector<unsigned char> before(TestGl::width * TestGl::height * 4);
    glReadPixels(0, 0, TestGl::width, TestGl::height, GL_RGBA, GL_UNSIGNED_BYTE, before.data());

    // Neither is what drawing blended text needs, so finding both unchanged afterwards shows that
    // draw() puts back what it found.
    glMatrixMode(GL_TEXTURE);
    glDisable(GL_BLEND);
    LogCapture log;
    overlay.draw(model, SceneCamera::rotation(0, 0), 0);
    // The pass stores its depth, but the log line is missing because that is written when a layer
    // is applied.
    EXPECT_EQ(overlay.state->depth, double(TextOverlay::passDepths[0]));
    EXPECT_EQ(log.count(fmt::format("Setting depth to {}", double(TextOverlay::passDepths[0]))), 0)
        << "no layer applied";
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_TEXTURE);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    GLint current = -1;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    EXPECT_EQ(current, 0);

    std::vector<unsigned char> after(before.size());
    glReadPixels(0, 0, TestGl::width, TestGl::height, GL_RGBA, GL_UNSIGNED_BYTE, after.data());
    EXPECT_TRUE(before == after);
}

TEST(TextOverlayMatrix, PixelScaleFollowsTheViewportHeightUpToALimit)
{
    struct Case {
        float height, scale;
    };
    // The scale is half the height, so 768 gives 384. 20000 is the last height to follow this
    // rule; 20001 would give 10000.5 and is held at 10000.
    for (const Case& c : {Case{768, 384}, Case{1024, 512}, Case{20000, 10000}, Case{20001, 10000}, Case{40000, 10000}})
        EXPECT_EQ(TextOverlay::pixelScale(c.height), c.scale) << c.height;
}

TEST(TextOverlayMatrix, TextLandsWhereTheSceneCameraSeesTheBoardPoint)
{
    struct Case {
        float tilt, turn, lift, width, height;
        glm::vec3 target;
    };
    const Case cases[] = {
        {0.0f, 0.0f, 0.0f, 1024, 768, {0, 0.5f, 0}},           {0.0f, 0.0f, 0.04f, 1024, 768, {0, 0.5f, 0}},
        {0.7f, 0.0f, 0.04f, 1024, 768, {0, 0.5f, 0}},          {0.5f, 2.0f, 0.07f, 800, 600, {0.3f, 0.8f, -0.2f}},
        {-0.9f, -1.0f, 0.0f, 1920, 1080, {-0.4f, 1.2f, 0.6f}},
    };
    // Text-space points: a label's centre and points to its right and below it.
    const glm::vec2 points[] = {{0.2f, -0.3f}, {0.3f, -0.3f}, {0.2f, -0.2f}, {-0.5f, 0.4f}};
    for (const Case& c : cases) {
        const glm::mat4 rotation = SceneCamera::rotation(c.tilt, c.turn);
        const float S = TextOverlay::pixelScale(c.height);
        // layerMatrix takes points already multiplied by the pixel scale, so the scaling stands on
        // the right and acts first.
        const glm::mat4 e = TextOverlay::layerMatrix(rotation, c.target, c.lift, c.width, c.height) *
                            glm::scale(glm::mat4(1.0f), glm::vec3(S));
        for (const glm::vec2& p : points) {
            const glm::vec4 clip = e * glm::vec4(p.x, p.y, 0, 1);
            const glm::vec2 expected =
                SceneCamera::project(rotation, c.target, glm::vec3(p.x, c.lift, -p.y), c.width, c.height);
            EXPECT_NEAR(clip.x / clip.w, expected.x, 1e-4) << "tilt " << c.tilt << " turn " << c.turn;
            EXPECT_NEAR(clip.y / clip.w, expected.y, 1e-4) << "tilt " << c.tilt << " turn " << c.turn;
            const float depth = clip.z / clip.w;
            // Outside -1 to 1 the text would be clipped away, even with x and y right.
            EXPECT_GT(depth, -1.0f);
            EXPECT_LT(depth, 1.0f);
        }
    }
}

TEST_F(TextOverlayTest, WithoutTheFontTheProgramCarriesOnWithoutNumbers)
{
    // The three shaders are copied in and the font is not, so the font is the one thing init()
    // misses. This must be done before start(), which opens the files.
    WorkingFolder folder;
    for (const char* file : {"overlay-vertex.glsl", "overlay-fragment.glsl", "overlay-atlas.glsl"})
        folder.copy(std::string("data/glsl/") + file);
    LogCapture log;
    start();
    EXPECT_EQ(log.count("Failed to open font file", spdlog::level::err), 1);
    EXPECT_TRUE(log.contains("No move numbers"));
    EXPECT_FALSE(overlay.hasFont());

    label(4, 4, "12", Colour::Black);
    overlay.rebuild(board, model);
    EXPECT_TRUE(allEmpty());
    // Works without a font too, because init() still makes the program and the buffers.
    setMarks();
    const Marks before = marks();
    // Pass 1 is the one that would draw a black stone's number.
    overlay.draw(model, SceneCamera::rotation(0, 0), 1);
    EXPECT_EQ(marks(), before);
}
