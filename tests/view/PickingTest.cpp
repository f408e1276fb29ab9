/*
 * Checks that picking and drawing agree: a board point is projected to a pixel, that pixel must
 * pick the same point, and the drawn picture must show the expected stone or wood there. The
 * projection is worked out here from the camera's state, and the colours are judged on bytes read
 * back from one frame per scene. The scenes vary the mode, the board size and the tilt. A second
 * suite draws a game in each mode, writes it as a PNG and rejects a nearly uniform picture.
 */
#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "view/PngWriter.h"
#include "view/ViewRig.h"

namespace {
// The pixel (from the top left) at which the view's camera sees a world point:
// the inverse of the ray construction that picking and the shaders share.
glm::vec2 project(const TavloView& view, const glm::vec3& world)
{
    const glm::mat4 M = view.camera.trackball.rotationMatrix();
    const glm::vec3 T(view.camera.cameraTranslation[0], view.camera.cameraTranslation[1],
                      view.camera.cameraTranslation[2]);
    // The eye sits 3 units behind the target along the view axis. The fourth component is 0, so
    // the matrix only rotates this offset.
    const glm::vec3 e(M * glm::vec4(0.0f, 0.0f, -3.0f, 0.0f));
    const glm::vec3 F = -glm::normalize(e);
    const glm::vec3 U = glm::normalize(glm::vec3(M * glm::vec4(0.0f, 0.1f, 0.0f, 0.0f)));
    const glm::vec3 S = glm::normalize(glm::cross(U, F));
    const glm::vec3 Up = glm::cross(F, S);
    const glm::vec3 v = world - (T + e);
    // The point must lie in front of the eye, since z divides below.
    const float z = glm::dot(v, F);
    const float a = 3.0f * glm::dot(v, S) / z;
    const float b = 3.0f * glm::dot(v, Up) / z;
    // The picture's height spans b from -1 to 1, and a uses the same scale. From the starting
    // camera, 3.5 above the board, the world point (0.5, 0, 0) has a = 3 * 0.5 / 3.5 = 0.4286 and
    // lands at x = 512 + 0.4286 * 384 = 676.6, y = 384.
    return {(a * view.viewHeight / (2.0f * view.viewWidth) + 0.5f) * view.viewWidth,
            (0.5f - b / 2.0f) * view.viewHeight};
}

glm::vec3 pointCentre(const TavloModel& model, int col, int row, float lift = 0.0f)
{
    const float s = model.metrics.spacing;
    // The middle of the board is the world's origin: with 19 lines h is 9, so column 9 lies at x =
    // 0 and column 0 at -9 spacings.
    const float h = 0.5f * (model.metrics.size - 1.0f);
    return {(col - h) * s, lift, (row - h) * s};
}

struct Rgb {
    int r, g, b;
};

// Reads the pixel containing the position, dropping the fractions. It assumes rows 1024 pixels
// wide from the top and a position inside the picture.
Rgb at(const std::vector<std::uint8_t>& rgb, glm::vec2 pixel)
{
    const size_t i = 3 * (static_cast<size_t>(pixel.y) * 1024 + static_cast<size_t>(pixel.x));
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
}

// The three colour tests exclude each other: black keeps red below 80 while wood needs it above
// 100, and white keeps every channel above 150 while wood needs one below.
bool isBlack(Rgb c) { return std::max({c.r, c.g, c.b}) < 80; }
bool isWhite(Rgb c) { return std::min({c.r, c.g, c.b}) > 150; }
// Golden-brown wood: red above blue by a margin, neither dark nor white.
bool isWood(Rgb c) { return c.r > c.b + 40 && c.g > c.b && c.r > 100 && std::min({c.r, c.g, c.b}) < 150; }

std::string describe(Rgb c) { return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b); }

struct PickScene {
    int mode;
    int size;
    bool tilted;
};

std::string sceneName(const PickScene& c)
{
    // Indexed by mode. GoogleTest names take no dots, hence 25D.
    static const char* const names[4] = {"3D", "Anaglyph", "2D", "25D"};
    return std::string(names[c.mode]) + "_" + std::to_string(c.size) + (c.tilted ? "_tilted" : "");
}

// Names the case in test listings and failures, the same in every build.
void PrintTo(const PickScene& c, std::ostream* os) { *os << sceneName(c); }

class Picking : public testing::TestWithParam<PickScene> {};

// Stones on every third point, alternating in colour; the points between stay empty.
std::vector<std::string> sparsePattern(int n)
{
    std::vector<std::string> rows(n, std::string(n, '.'));
    for (int r = 0; r < n; r += 3)
        for (int c = 0; c < n; c += 3)
            rows[n - 1 - r][c] = ((r + c) / 3) % 2 == 0 ? 'X' : 'O';
    return rows;
}
} // namespace

TEST_P(Picking, EveryPointPicksBackAndShowsWhatLiesOnIt)
{
    const PickScene& c = GetParam();
    ViewRig rig;
    ASSERT_TRUE(rig.ok()) << rig.gl.error();
    rig.newGame(c.size);
    rig.jitter = false;
    rig.setPosition(sparsePattern(c.size));
    if (c.tilted) {
        // Drags need the picture's sizes, which the first draw stores.
        rig.frame();
        rig.view->beginRotate(512, 100);
        rig.view->drag(512, 230);
        rig.view->endRotate();
        rig.view->beginRotate(900, 400);
        rig.view->drag(1000, 400);
        rig.view->endRotate();
    }
    rig.setMode(c.mode);
    const auto rgb = rig.pixels();
    // Stones are sampled at half their height, since a tilted view shows the middle of a stone
    // away from the board point beneath it. Picking below uses the board's surface itself.
    const float lift = c.mode == Mode2D ? 0.0f : 0.5f * rig.model.metrics.stoneHeight;
    const float s = rig.model.metrics.spacing;
    for (int row = 0; row < c.size; ++row) {
        for (int col = 0; col < c.size; ++col) {
            const glm::vec2 px = project(*rig.view, pointCentre(rig.model, col, row));
            const Position picked = rig.view->pickBoardCell(px.x, px.y);
            // A wrong pick ends the test at once, while the colour checks go on and list each
            // wrong point.
            ASSERT_EQ(picked.col, col) << "row " << row;
            ASSERT_EQ(picked.row, row) << "col " << col;

            const BoardCell& cell = rig.model.board.cell(col, row);
            if (cell.stone != Colour::Empty) {
                const Rgb seen = at(rgb, project(*rig.view, pointCentre(rig.model, col, row, lift)));
                if (cell.stone == Colour::Black)
                    EXPECT_TRUE(isBlack(seen)) << col << "," << row << ": " << describe(seen);
                else
                    EXPECT_TRUE(isWhite(seen)) << col << "," << row << ": " << describe(seen);
            } else if (col % 3 == 1 && row % 3 == 1) {
                // Off the grid lines, on the side facing the light.
                const glm::vec3 beside = pointCentre(rig.model, col, row) + glm::vec3(-0.3f * s, 0.0f, 0.3f * s);
                // For point (1, 1) the sample falls at (0.7, 1.3), about 1.48 spacings from the
                // nearest stone at (0, 0).
                const Rgb seen = at(rgb, project(*rig.view, beside));
                EXPECT_TRUE(isWood(seen)) << col << "," << row << ": " << describe(seen);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, Picking,
                         testing::Values(PickScene{Mode3D, 9, false}, PickScene{Mode3D, 19, false},
                                         PickScene{Mode3D, 19, true}, PickScene{ModeAnaglyph, 9, false},
                                         PickScene{ModeAnaglyph, 19, false}, PickScene{Mode2D, 9, false},
                                         PickScene{Mode2D, 19, false}, PickScene{Mode25D, 9, false},
                                         PickScene{Mode25D, 19, false}, PickScene{Mode25D, 19, true}),
                         [](const testing::TestParamInfo<PickScene>& info) { return sceneName(info.param); });

class Screenshot : public testing::TestWithParam<int> {};

// A game in progress in each mode, saved for a person to look at.
TEST_P(Screenshot, SavesTheMode)
{
    ViewRig rig;
    ASSERT_TRUE(rig.ok()) << rig.gl.error();
    rig.newGame(19);
    rig.setPosition({
        "...................", "...O..........X....", "..XOO....X...X.O...", "..XXO.......XO.O...",
        "...XO.......XO.....", "....O........XO....", "...................", "..X....O.....OX....",
        "....XX.OO....OXX...", "...X..XO.O...OX....", "...XOOX.....O......", "....XO.............",
        ".....O........X.X..", "..........bbbb.....", "..O.X....bxbbbwow..", "...OX.....bbbbwww..",
        "..OX.X.............", "...................", "...................",
    });
    rig.setCaptured(9, 5);
    rig.setMode(GetParam());
    const auto rgb = rig.pixels();
    const std::string path = std::string(TAVLO_SCREENSHOT_DIR) + "/mode" + std::to_string(GetParam()) + ".png";
    // Written before the contrast check, so a blank picture can still be looked at.
    ASSERT_TRUE(writePng(path, 1024, 768, rgb)) << path;
    const auto [lo, hi] = std::minmax_element(rgb.begin(), rgb.end());
    EXPECT_GT(*hi - *lo, 150); // a picture, not a blank frame
}

INSTANTIATE_TEST_SUITE_P(Modes, Screenshot, testing::Values(0, 1, 2, 3));
