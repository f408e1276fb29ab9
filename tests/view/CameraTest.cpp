/*
 * Drives the view's camera through pans, zooms, turns, wheel steps and resets, and checks the
 * target, rotation, drag flags and redraw bit they leave. Tests work on a ViewRig and mostly draw
 * one frame first, because drags scale by the sizes that the first draw stores. A gesture runs
 * begin, drag, end, and the parameterised suites hold gestures as functions to apply to a new
 * view. The expected numbers belong to a 1024 x 768 picture and a start with the target 0.5 above
 * the board's centre and the eye 3 further up.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "view/ViewRig.h"

namespace {
// Gives each test a view that was drawn once and has no dirty bits, so a bit found later was set
// by the test's own steps.
class Camera : public testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here makes GoogleTest skip the test body, so no test goes on without a
        // GL context.
        ASSERT_TRUE(rig.ok()) << rig.gl.error();
        rig.frame(); // the first draw stores the 1024 x 768 sizes
        rig.view->dirtyBits = 0;
    }
    glm::vec3 target() const
    {
        const float* t = rig.view->camera.cameraTranslation;
        return {t[0], t[1], t[2]};
    }
    // The camera's second copy of the target. It must equal the live one at the start and again
    // once a turn has ended.
    glm::vec3 saved() const
    {
        const float* t = rig.view->camera.savedTranslation;
        return {t[0], t[1], t[2]};
    }
    ViewRig rig;
};

// Compares each component within eps; an eps of 0 demands exact equality.
void expectVec(const glm::vec3& v, float x, float y, float z, float eps = 1e-4f)
{
    EXPECT_NEAR(v.x, x, eps);
    EXPECT_NEAR(v.y, y, eps);
    EXPECT_NEAR(v.z, z, eps);
}
} // namespace

TEST_F(Camera, InitialPlacementLooksStraightDown)
{
    expectVec(target(), 0, 0.5f, 0);
    expectVec(saved(), 0, 0.5f, 0);
    const glm::mat4 B = rig.view->camera.trackball.baseMatrix();
    // Listed column by column, as glm indexes. Column 1 sends the screen's up to world +z, and
    // column 2 sends the view axis to -y, straight down.
    const float columns[4][4] = {{1, 0, 0, 0}, {0, 0, 1, 0}, {0, -1, 0, 0}, {0, 0, 0, 1}};
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            EXPECT_NEAR(B[c][r], columns[c][r], 1e-6f);
    EXPECT_EQ(rig.view->camera.viewportWidth, 1024.0f);
    EXPECT_EQ(rig.view->camera.drawHeight, 768);
}

// A camera operation on a fresh view, the target it leaves and where the
// screen's horizontal then points in the world (column 0 of the rotation).
struct Operation {
    // Also ends the test's name, so it must be unique in the suite and hold only letters, digits
    // and underscores.
    const char* name;
    // A plain function pointer, so the lambdas below cannot capture anything.
    void (*apply)(TavloView&);
    glm::vec3 target;
    bool redraw;
    // Cases that do not turn the camera leave this out and so also check that the rotation stayed
    // as it was.
    glm::vec3 screenX = {1, 0, 0};
};

// Names the case in test listings and failures, the same in every build.
void PrintTo(const Operation& c, std::ostream* os) { *os << c.name; }

class CameraOperation : public testing::TestWithParam<Operation> {};

TEST_P(CameraOperation, MovesTheTarget)
{
    ViewRig rig;
    ASSERT_TRUE(rig.ok());
    rig.frame();
    // Clears what the first draw left, so that DirtyRedraw below can only come from the operation.
    rig.view->dirtyBits = 0;
    const Operation& op = GetParam();
    op.apply(*rig.view);
    const float* t = rig.view->camera.cameraTranslation;
    expectVec({t[0], t[1], t[2]}, op.target.x, op.target.y, op.target.z);
    EXPECT_EQ((rig.view->dirtyBits & DirtyRedraw) != 0, op.redraw);
    expectVec(glm::vec3(rig.view->camera.trackball.rotationMatrix()[0]), op.screenX.x, op.screenX.y, op.screenX.z);
}

INSTANTIATE_TEST_SUITE_P(
    Drags, CameraOperation,
    testing::Values(Operation{"WheelOut", [](TavloView& v) { v.wheelZoom(1.0f); }, {0, 1.21f, 0}, true},
                    Operation{"WheelIn", [](TavloView& v) { v.wheelZoom(-1.0f); }, {0, -0.19f, 0}, true},
                    Operation{"PanRight",
                              [](TavloView& v) {
                                  v.beginPan(100, 300);
                                  // One picture height, 768 pixels, spans 2 * 3.5 / 3 = 2.33333
                                  // units of board seen from 3.5 above it. The target goes left by
                                  // that much, so the board follows the pointer to the right.
                                  v.drag(100 + 768, 300);
                                  v.endPan();
                              },
                              {-2.33333f, 0.5f, 0},
                              true},
                    Operation{"ZoomDown",
                              [](TavloView& v) {
                                  v.beginZoom(100, 0);
                                  // A drag over the full height raises the target by 6, from 0.5
                                  // to 6.5.
                                  v.drag(100, 768);
                                  v.endZoom();
                              },
                              {0, 6.5f, 0},
                              true},
                    Operation{"SecondBeginIgnored",
                              [](TavloView& v) {
                                  v.beginZoom(100, 0);
                                  v.beginZoom(100, 700); // key repeat does not restart the drag
                                  // Counted from the first press at 0 this is 768 pixels and gives
                                  // 6.5 again; counted from 700 it would be only 68.
                                  v.drag(100, 768);
                              },
                              {0, 6.5f, 0},
                              true},
                    Operation{"TurnAQuarterFromAbove",
                              [](TavloView& v) {
                                  v.beginRotate(900, 400);
                                  // The picture's width is worth 3 radians, so 1024 * pi / 6,
                                  // about 536 pixels, makes pi / 2. The pointer ends near x =
                                  // 1436, outside the picture, and the drag still counts in full.
                                  v.drag(900 + 1024 * static_cast<float>(M_PI) / 6.0f, 400);
                                  v.endRotate();
                              },
                              {0, 0.5f, 0},
                              true,
                              {0, 0, -1}},
                    Operation{"TurnUnderWay",
                              [](TavloView& v) {
                                  v.beginRotate(900, 400);
                                  // The same distance to the left gives the opposite quarter. No
                                  // endRotate follows, since the rotation must already show while
                                  // the button is down.
                                  v.drag(900 - 1024 * static_cast<float>(M_PI) / 6.0f, 400);
                              },
                              {0, 0.5f, 0},
                              true,
                              {0, 0, 1}},
                    Operation{"DragWithoutButton", [](TavloView& v) { v.drag(10, 20); }, {0, 0.5f, 0}, false},
                    Operation{"EndsWithoutBegin",
                              [](TavloView& v) {
                                  // An end with no begin before it must neither move the target
                                  // nor ask for a redraw.
                                  v.endPan();
                                  v.endZoom();
                                  v.endRotate();
                              },
                              {0, 0.5f, 0},
                              false}),
    [](const testing::TestParamInfo<Operation>& info) { return std::string(info.param.name); });

// Steps that have nothing to scale by leave the camera where it was.
TEST(CameraGuards, DragsBeforeTheFirstDrawAndAlongTheBoardKeepTheTarget)
{
    ViewRig rig;
    ASSERT_TRUE(rig.ok());
    TavloView& v = *rig.view; // not drawn yet: no sizes
    v.beginPan(0, 0);
    v.drag(300, 200);
    v.endPan();
    v.beginZoom(0, 0);
    v.drag(300, 200);
    v.endZoom();
    v.beginRotate(512, 100);
    v.drag(512, 300);
    v.endRotate();
    // The tolerance is 0: without sizes the drags must not shift the target by even a rounding
    // error.
    expectVec({v.camera.cameraTranslation[0], v.camera.cameraTranslation[1], v.camera.cameraTranslation[2]}, 0, 0.5f, 0,
              0);
    rig.frame();
    v.camera.trackball.orientation = Quaternion::identity(); // the view axis along the board
    v.wheelZoom(1.0f);
    v.beginPan(0, 0);
    v.drag(300, 200);
    v.endPan();
    // A view axis parallel to the board never meets it, so a distance to the board along it has no
    // finite value. The check catches an infinity or NaN that reached the target.
    for (float c : v.camera.cameraTranslation)
        EXPECT_TRUE(std::isfinite(c));
}

TEST_F(Camera, DragRecordsThePointer)
{
    // No button is down, yet the position must be stored, so that a later step can start from
    // where the pointer really is.
    rig.view->drag(10, 20);
    EXPECT_EQ(rig.view->camera.pointerX, 10.0f);
    EXPECT_EQ(rig.view->camera.pointerY, 20.0f);
}

TEST_F(Camera, TurnOrbitsAboutTheBoardPointAhead)
{
    // Tilt first so that the turn moves the eye, then turn a quarter.
    rig.view->beginRotate(512, 100);
    // A press at the middle column followed by a vertical drag tilts; the press at x = 900 below
    // turns instead.
    rig.view->drag(512, 250);
    rig.view->endRotate();
    rig.view->beginRotate(900, 400);
    rig.view->drag(900 + 1024 * static_cast<float>(M_PI) / 6.0f, 400);
    rig.view->endRotate();
    EXPECT_FALSE(rig.view->camera.dragging[ViewCamera::Rotate]);
    // The board point ahead of the eye stays in the middle of the picture.
    const auto [X, Z] = rig.view->unproject(512, 384);
    EXPECT_NEAR(X, 0.0f, 1e-4f);
    EXPECT_NEAR(Z, 0.0f, 1e-4f);
    // Ending the turn must store the moved target exactly, or the next gesture would start from an
    // outdated one.
    expectVec(saved(), target().x, target().y, target().z, 0);
}

TEST_F(Camera, ResetRestoresThePlacementAndStartsTheAnimation)
{
    rig.view->wheelZoom(1.0f);
    rig.view->beginRotate(512, 100);
    rig.view->drag(512, 250);
    rig.view->endRotate();
    // The rig's clock is set by hand, so the animation's start time can be compared exactly.
    rig.now = 42.0f;
    rig.view->dirtyBits = 0;
    rig.view->resetCamera();
    expectVec(target(), 0, 0.5f, 0);
    const glm::mat4 B = rig.view->camera.trackball.baseMatrix();
    // Column 1, row 2 is 1 in the straight-down placement, where the screen's up is world +z.
    EXPECT_NEAR(B[1][2], 1.0f, 1e-6f);
    EXPECT_TRUE(rig.view->animating);
    EXPECT_EQ(rig.view->animationStart, 42.0f);
    // The reset itself sets no dirty bit; it reports its change through the animating flag.
    EXPECT_EQ(rig.view->dirtyBits, 0);
}

namespace {
// What the user did with the camera before pressing C.
struct BeforeReset {
    const char* name;
    void (*apply)(TavloView&);
};

void PrintTo(const BeforeReset& c, std::ostream* os) { *os << c.name; }

class CameraReset : public testing::TestWithParam<BeforeReset> {};

// A turning drag followed by a tilting one, as a user takes a seat at the board.
void takeASeat(TavloView& v)
{
    v.beginRotate(900, 400);
    v.drag(1000, 420);
    v.endRotate();
    v.beginRotate(512, 100);
    v.drag(530, 260);
    v.endRotate();
}
} // namespace

// After C the same drag gives the same view as from a fresh start, whatever
// drag came before and even when C came in the middle of one.
TEST_P(CameraReset, TheSameDragAfterCGivesTheFreshView)
{
    ViewRig fresh;
    ViewRig used;
    ASSERT_TRUE(fresh.ok() && used.ok());
    fresh.frame();
    used.frame();
    GetParam().apply(*used.view);
    // In the cases under way this runs with a drag still open, so it has to close the drag as well
    // as restore the placement.
    used.view->resetCamera();
    // Whatever button or key was still down comes up after the reset.
    used.view->endRotate();
    used.view->endPan();
    used.view->endZoom();
    // Both views now get identical gestures, so a difference below can only be something the reset
    // left behind, such as an open drag or an old starting point.
    takeASeat(*fresh.view);
    takeASeat(*used.view);
    const glm::mat4 want = fresh.view->camera.trackball.rotationMatrix();
    const glm::mat4 got = used.view->camera.trackball.rotationMatrix();
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            EXPECT_NEAR(got[c][r], want[c][r], 1e-5f) << "column " << c << " row " << r;
    const float* t = fresh.view->camera.cameraTranslation;
    const float* u = used.view->camera.cameraTranslation;
    expectVec({u[0], u[1], u[2]}, t[0], t[1], t[2], 1e-5f);
    // A flag still set here would mean that a drag survived both the reset and the late end calls.
    EXPECT_FALSE(used.view->camera.dragging[ViewCamera::Rotate] || used.view->camera.dragging[ViewCamera::Pan] ||
                 used.view->camera.dragging[ViewCamera::Zoom]);
}

INSTANTIATE_TEST_SUITE_P(Drags, CameraReset,
                         testing::Values(BeforeReset{"AFinishedTurn",
                                                     [](TavloView& v) {
                                                         v.beginRotate(900, 400);
                                                         v.drag(1010, 380);
                                                         v.endRotate();
                                                     }},
                                         BeforeReset{"AFinishedTiltAndTurn", takeASeat},
                                         BeforeReset{"ATurnUnderWay",
                                                     [](TavloView& v) {
                                                         v.beginRotate(900, 400);
                                                         v.drag(1010, 380);
                                                     }},
                                         BeforeReset{"ATiltUnderWay",
                                                     [](TavloView& v) {
                                                         v.beginRotate(512, 100);
                                                         v.drag(512, 300);
                                                     }},
                                         BeforeReset{"APanAndAZoomUnderWay",
                                                     [](TavloView& v) {
                                                         v.beginPan(100, 300);
                                                         v.drag(400, 350);
                                                         // Begins while the pan is still held, so the reset
                                                         // meets two open drags at once.
                                                         v.beginZoom(400, 350);
                                                         v.drag(400, 500);
                                                     }},
                                         BeforeReset{"TurnedAtTheCentre",
                                                     [](TavloView& v) {
                                                         v.beginRotate(900, 400);
                                                         v.drag(950, 400);
                                                         v.endRotate();
                                                         // This is the exact middle of the 1024 x 768
                                                         // picture, so the press lies to no side that could
                                                         // choose between turn and tilt.
                                                         v.beginRotate(512,
                                                                       384); // keeps the turn mode of the press before
                                                         v.drag(700, 500);
                                                         v.endRotate();
                                                     }}),
                         [](const testing::TestParamInfo<BeforeReset>& info) { return std::string(info.param.name); });
