#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "SceneCamera.h"
#include "view/ViewRig.h"
#include "view/overlay/TextOverlay.h"

namespace {

int luminance(const std::vector<std::uint8_t>& rgb, int index)
{
    return (rgb[3 * index] + rgb[3 * index + 1] + rgb[3 * index + 2]) / 3;
}

} // namespace

// The latest move's number, drawn by the view over the ray-traced scene: the
// pixels it changes lie on the stone, in the text's colour, over the stone's.
TEST(OverlayOnScene, LatestMoveNumberStandsOnItsStone)
{
    struct Case {
        const char* name;
        int mode; // the scene's shader mode
        Colour stone;
        bool tilted;
    };
    const Case cases[] = {
        {"3D, black stone", 0, Colour::Black, false},        {"3D, white stone", 0, Colour::White, false},
        {"3D, white stone, tilted", 0, Colour::White, true}, {"2D, black stone", 2, Colour::Black, false},
        {"2D, white stone", 2, Colour::White, false},        {"2.5D, black stone, tilted", 3, Colour::Black, true},
    };
    // One window for all cases: SDL does not always come back after a window's end.
    ViewRig rig;
    ASSERT_TRUE(rig.ok()) << rig.gl.error();
    TextOverlay overlay(*rig.view);
    overlay.init();
    rig.view->overlay = &overlay;
    overlay.enabled = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rig.newGame(9);
        rig.view->initCamera();
        rig.view->overlayEnabled = true;
        rig.jitter = false;
        rig.setPosition({".........", ".........", ".........", ".........", ".........", ".........",
                         c.stone == Colour::Black ? "......X.." : "......O..", ".........", "........."});
        const Position pos{6, 2, 0, 0};
        // Seven moves before it, so its number is "8".
        for (int i = 0; i < 7; ++i)
            rig.model.onMove(Move{MoveType::Play, Position{0, 0, 0, 0}, Colour::Black});
        rig.setMode(c.mode); // brings the view's board and move counter up to the model's
        if (c.tilted) {
            // A tilt drag, then a turn drag: the board leans back and turns under the camera.
            rig.view->beginRotate(512, 600);
            rig.view->drag(512, 450);
            rig.view->endRotate();
            rig.view->beginRotate(900, 384);
            rig.view->drag(750, 384);
            rig.view->endRotate();
        }
        // As the game thread reports the move; the next poll sees the new board version.
        rig.model.onMove(Move{MoveType::Play, pos, c.stone});
        rig.view->onMove(Move{MoveType::Play, pos, c.stone});
        {
            std::lock_guard guard(rig.model.modelLock);
            ++rig.model.board.version;
        }
        rig.frame();
        const auto withText = rig.pixels();
        rig.view->overlayEnabled = false;
        rig.view->setDirty(DirtyRedraw);
        rig.frame();
        const auto without = rig.pixels();

        const int W = rig.gl.width;
        const int H = rig.gl.height;
        const BoardMetrics& m = rig.model.metrics;
        const BoardCell& cell = rig.view->board.cell(pos.col, pos.row);
        ASSERT_EQ(cell.label, "8");
        const glm::mat4 rotation = rig.view->camera.trackball.rotationMatrix();
        const float* t = rig.view->camera.cameraTranslation;
        const glm::vec3 target(t[0], t[1], t[2]);
        const float lift = m.stoneHeight * rig.view->scene.labelLift;
        const glm::vec3 top(m.spacing * cell.x, lift, m.spacing * cell.y);
        const glm::vec2 centre = SceneCamera::pixel(rotation, target, top, W, H);
        const glm::vec2 rim = SceneCamera::pixel(rotation, target, top + glm::vec3(m.outerRadius * 0.9f, 0, 0), W, H);
        const float stoneRadius = glm::distance(centre, rim);

        // Pixels rows run from the top; the camera's pixel from the bottom.
        int changed = 0, textColoured = 0, onStone = 0;
        int minX = W, maxX = -1, minY = H, maxY = -1;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const int i = y * W + x;
                if (std::abs(luminance(withText, i) - luminance(without, i)) < 24)
                    continue;
                ++changed;
                const int by = H - 1 - y;
                minX = std::min(minX, x), maxX = std::max(maxX, x);
                minY = std::min(minY, by), maxY = std::max(maxY, by);
                if (glm::distance(glm::vec2(x + 0.5f, by + 0.5f), centre) < stoneRadius)
                    ++onStone;
                const int text = luminance(withText, i);
                if (c.stone == Colour::Black ? text > 170 : text < 70)
                    ++textColoured;
            }
        EXPECT_GT(changed, 40) << "the number is drawn";
        EXPECT_EQ(onStone, changed) << "every text pixel lies on the stone";
        EXPECT_GT(textColoured, changed / 3) << "light on black, dark on white";

        // Around the stone's centre the frame holds both the stone's colour and the text's.
        int stoneColoured = 0, disc = 0;
        for (int by = int(centre.y - stoneRadius); by <= int(centre.y + stoneRadius); ++by)
            for (int x = int(centre.x - stoneRadius); x <= int(centre.x + stoneRadius); ++x) {
                if (glm::distance(glm::vec2(x + 0.5f, by + 0.5f), centre) > 0.7f * stoneRadius)
                    continue;
                ++disc;
                const int v = luminance(withText, (H - 1 - by) * W + x);
                if (c.stone == Colour::Black ? v < 60 : v > 170)
                    ++stoneColoured;
            }
        EXPECT_GT(stoneColoured, disc / 4) << "the stone shows around its number";
        EXPECT_NEAR((minX + maxX + 1) / 2.0f, centre.x, 3.0f);
        EXPECT_NEAR((minY + maxY + 1) / 2.0f, centre.y, 3.0f);
    }
}

namespace {
// The spread of brightness in the square of side 2 * radius + 1 around a pixel.
double boxSpread(const std::vector<std::uint8_t>& rgb, int cx, int cy, int radius)
{
    double lo = 255.0;
    double hi = 0.0;
    for (int y = cy - radius; y <= cy + radius; ++y)
        for (int x = cx - radius; x <= cx + radius; ++x) {
            const size_t i = 3 * (static_cast<size_t>(y) * 1024 + x);
            const double v = (rgb[i] + rgb[i + 1] + rgb[i + 2]) / 3.0;
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
    return hi - lo;
}
} // namespace

class OverlayMoveNumber : public testing::TestWithParam<int> {};

// A move number reads on every stone: its digits stand out from what lies
// under them, the stone's face or, on a dead stone, its owner's square.
TEST_P(OverlayMoveNumber, ReadsOnLiveAndDeadStones)
{
    ViewRig rig;
    ASSERT_TRUE(rig.ok()) << rig.gl.error();
    TextOverlay overlay(*rig.view);
    overlay.init();
    rig.view->overlay = &overlay;
    overlay.enabled = true;
    rig.newGame(19);
    rig.jitter = false;
    std::vector<std::string> rows(19, std::string(19, '.'));
    rows[9] = "...X.O...o...x.....";
    rig.setPosition(rows);
    rig.frame();
    const int cols[4] = {3, 5, 9, 13};
    {
        std::lock_guard guard(rig.view->viewLock);
        for (int col : cols)
            rig.view->board.setLabel(Position{col, 9, 0.0f, 0.0f}, "88", rig.view->board.cell(col, 9).stone);
    }
    rig.view->setDirty(DirtyLabels);
    rig.setMode(GetParam());
    const auto rgb = rig.pixels();
    for (int col : cols) {
        const int x = static_cast<int>(211 + col * (812.0 - 211.0) / 18.0 + 0.5);
        EXPECT_GT(boxSpread(rgb, x, 384, 4), 100.0) << "the number on the stone at column " << col;
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, OverlayMoveNumber, testing::Values(0, 1, 2, 3));
