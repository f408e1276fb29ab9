/*
 * Draws one move number through the overlay onto a back buffer cleared to a stone's grey, reads
 * the frame back and measures where the text's pixels lie. Each case builds its own model, board
 * and overlay, rebuilds the overlay from the board and then draws both passes. The expected place
 * comes from SceneCamera, which works it out apart from the overlay's own matrices, so the two
 * must agree within a few pixels. The overlay's buffers and layers outlive a test, so TearDown
 * puts them back.
 */
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TestGl.h"
#include "SceneCamera.h"
#include "game/Board.h"
#include "game/TavloModel.h"
#include "view/overlay/TextOverlay.h"

namespace {

// What a window of the frame around a point holds.
struct Window {
    int background = 0; // pixels within 12 of the stone's grey
    int text = 0;       // pixels within 40 of the text's grey
    float textX = 0;    // centre of the text pixels' bounding box
    float textY = 0;
};

class OverlayScreenshotTest : public ::testing::Test {
protected:
    // A fatal failure here makes GoogleTest skip the test body, so its GL calls never run without
    // a context.
    void SetUp() override { ASSERT_TRUE(TestGl::ensure()); }
    void TearDown() override { resetOverlayState(); }

    // The frame's red channel, bottom row first.
    static std::vector<unsigned char> frame()
    {
        std::vector<unsigned char> rgba(TestGl::width * TestGl::height * 4);
        // Must run before TestGl::swap, as a swap leaves the back buffer's contents undefined.
        // Four bytes a pixel keep the rows free of padding at the default pack alignment.
        glReadBuffer(GL_BACK);
        glReadPixels(0, 0, TestGl::width, TestGl::height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        std::vector<unsigned char> red(TestGl::width * TestGl::height);
        for (size_t i = 0; i < red.size(); ++i)
            red[i] = rgba[4 * i];
        return red;
    }

    // Counts pixels in a square of side 2 * radius + 1, leaving out those beyond the frame. With
    // stone 20 and text 230, greys 8 to 32 count as background and 190 upwards as text.
    static Window look(const std::vector<unsigned char>& red, glm::vec2 centre, int radius, int stoneGrey, int textGrey)
    {
        Window w;
        // Start values beyond the frame, so the first match sets all four bounds. Without a match
        // textX and textY come out as 524288, far from the stone.
        int minX = 1 << 20, maxX = -1, minY = 1 << 20, maxY = -1;
        for (int y = int(centre.y) - radius; y <= int(centre.y) + radius; ++y)
            for (int x = int(centre.x) - radius; x <= int(centre.x) + radius; ++x) {
                if (x < 0 || y < 0 || x >= TestGl::width || y >= TestGl::height)
                    continue;
                const int v = red[y * TestGl::width + x];
                if (std::abs(v - stoneGrey) <= 12)
                    ++w.background;
                if (std::abs(v - textGrey) <= 40) {
                    ++w.text;
                    minX = std::min(minX, x);
                    maxX = std::max(maxX, x);
                    minY = std::min(minY, y);
                    maxY = std::max(maxY, y);
                }
            }
        // The + 1 is the width of the last pixel: columns 10 to 13 cover 10.0 to 14.0, so the
        // centre is 12.0.
        w.textX = (minX + maxX + 1) / 2.0f;
        w.textY = (minY + maxY + 1) / 2.0f;
        return w;
    }
};

} // namespace

// Until the scene shaders are here, the stone is a frame cleared to its grey;
// the number must stand where the scene camera sees the stone's top.
TEST_F(OverlayScreenshotTest, NumberStandsOnItsStoneInTheThreeAndTwoDimensionalModes)
{
    struct Case {
        const char* name;
        Colour stone;
        float labelLift; // the mode's
        float tilt;
        float turn;
        int stoneGrey;
        int textGrey;
    };
    const Case cases[] = {
        {"3D, black stone, from above", Colour::Black, 0.85f, 0.0f, 0.0f, 20, 230},
        {"3D, white stone, tilted", Colour::White, 0.85f, 0.8f, 0.0f, 235, 26},
        {"3D, black stone, tilted and turned", Colour::Black, 0.85f, 0.8f, 2.2f, 20, 230},
        {"2D, black stone, tilted", Colour::Black, 0.0f, 0.8f, 0.0f, 20, 230},
        {"2D, white stone, from above", Colour::White, 0.0f, 0.0f, 0.0f, 235, 26},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TavloModel model{nullptr, 9, 0, 0.0f};
        Board board{9};
        // Declared before the overlay that is given them, so they outlive it.
        float target[3] = {0.0f, 0.5f, 0.0f};
        float labelLift = c.labelLift;
        TextOverlay overlay{target, &labelLift};
        overlay.init();
        overlay.enabled = true;
        const Position pos{6, 2, 0, 0};
        board.setStone(pos, c.stone);
        board.setLabel(pos, "8", c.stone);
        overlay.rebuild(board, model);

        const float grey = c.stoneGrey / 255.0f;
        glViewport(0, 0, TestGl::width, TestGl::height);
        glClearColor(grey, grey, grey, 1.0f);
        // 1.0 is the far end of the depth range, so the cleared frame hides no text.
        glClearDepth(1.0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        const glm::mat4 rotation = SceneCamera::rotation(c.tilt, c.turn);
        overlay.draw(model, rotation, 0);
        overlay.draw(model, rotation, 1);
        const auto red = frame();
        TestGl::swap();
        glDisable(GL_DEPTH_TEST);

        const float s = model.metrics.spacing;
        const BoardCell& cell = board.cell(pos.col, pos.row);
        const float lift = model.metrics.stoneHeight * c.labelLift;
        const glm::vec3 eye(target[0], target[1], target[2]);
        const glm::vec2 onStone =
            SceneCamera::pixel(rotation, eye, {s * cell.x, lift, s * cell.y}, TestGl::width, TestGl::height);
        const glm::vec2 onBoard =
            SceneCamera::pixel(rotation, eye, {s * cell.x, 0.0f, s * cell.y}, TestGl::width, TestGl::height);

        // About one em of the label around the stone's centre.
        const int radius = int(TestGl::height / 2 * overlay.scale);
        const Window w = look(red, onStone, radius, c.stoneGrey, c.textGrey);
        EXPECT_GT(w.text, radius * radius / 16) << "the number is drawn";
        EXPECT_GT(w.background, radius * radius) << "around it the stone shows";
        EXPECT_NEAR(w.textX, onStone.x, 3.0f);
        EXPECT_NEAR(w.textY, onStone.y, 3.0f);
        // From above, the lift runs nearly along the line of sight, and in 2D it is zero. In the
        // other cases the 3-pixel tolerance must be able to tell the stone's top from the board
        // below.
        if (c.tilt != 0.0f && c.labelLift != 0.0f) {
            EXPECT_GT(glm::distance(onStone, onBoard), 8.0f) << "the lift is visible in this view";
        }

        // Anti-aliased: the edge holds greys between stone and text.
        const Window edge = look(red, onStone, radius, (c.stoneGrey + c.textGrey) / 2, -1000);
        // The middle grey is 125 or 130, so background here counts 113 to 137 or 118 to 142; a
        // text grey of -1000 matches no pixel.
        EXPECT_GT(edge.background, 0);
    }
}
