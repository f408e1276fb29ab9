/*
 * Checks the quaternion arithmetic and the trackball that turns pointer presses and drags into a
 * rotation. A press picks turning or tilting from where it lands relative to the centre of the
 * view, a drag then builds the rotation, and a release ends it. The tests follow that order with
 * button 1 for the press and 0 for the release, and compare quaternions or the resulting matrices.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "view/Trackball.h"

namespace {
// The centre is at (512, 384), from which the expected values below are worked out.
const float W = 1024.0f;
const float H = 768.0f;

// Takes w first. The components are compared one by one, so q and -q count as different although
// they are the same rotation.
void expectQuat(const Quaternion& q, double w, double x, double y, double z, double eps = 1e-6)
{
    EXPECT_NEAR(q.w, w, eps);
    EXPECT_NEAR(q.v.x, x, eps);
    EXPECT_NEAR(q.v.y, y, eps);
    EXPECT_NEAR(q.v.z, z, eps);
}
} // namespace

TEST(Quaternion, ProductIsHamilton)
{
    // i * j = k, j * i = -k
    expectQuat(Quaternion::product({0, 1, 0, 0}, {0, 0, 1, 0}), 0, 0, 0, 1);
    expectQuat(Quaternion::product({0, 0, 1, 0}, {0, 1, 0, 0}), 0, 0, 0, -1);
    const Quaternion q(1, 2, 3, 4);
    // The norm is not rooted: 1 + 4 + 9 + 16 = 30, with a zero vector part.
    expectQuat(Quaternion::product(q, Quaternion::conjugate(q)), Quaternion::normSquared(q), 0, 0, 0);
}

TEST(Quaternion, NormalizeAndComponents)
{
    Quaternion q(-1, 1, 0, 0);
    Quaternion::normalize(q);
    // The length is the root of 2, and w stays negative: normalizing must not flip the sign.
    expectQuat(q, -std::sqrt(0.5), std::sqrt(0.5), 0, 0, 1e-12);
    q.component(3) = 5.0;
    EXPECT_EQ(q.v.z, 5.0);
    EXPECT_EQ(q.component(0), q.w);
}

struct SpherePoint {
    float x, y;
    double X, Y, Z;
};

// Names the case in test listings and failures, the same in every build.
void PrintTo(const SpherePoint& c, std::ostream* os) { *os << "(" << c.x << ", " << c.y << ")"; }

class TrackballSphere : public testing::TestWithParam<SpherePoint> {};

TEST_P(TrackballSphere, MapsPointerToSphere)
{
    const SpherePoint& c = GetParam();
    expectQuat(Trackball::toSphere(c.x, c.y, W, H), 0, c.X, c.Y, c.Z);
}

// X grows to the left. The corner lies at (1, -1) in half widths and half heights, outside the
// unit circle, so it is pulled back to the rim by dividing by the root of 2, and Z is 0.
INSTANTIATE_TEST_SUITE_P(Points, TrackballSphere,
                         testing::Values(SpherePoint{512, 384, 0, 0, 1},                          // centre
                                         SpherePoint{0, 384, 1, 0, 0},                            // left edge
                                         SpherePoint{1024, 384, -1, 0, 0},                        // right edge
                                         SpherePoint{0, 0, std::sqrt(0.5), -std::sqrt(0.5), 0})); // corner: rim

struct Press {
    float x, y;
    int mode;
};

void PrintTo(const Press& c, std::ostream* os) { *os << "(" << c.x << ", " << c.y << ")"; }

class TrackballPress : public testing::TestWithParam<Press> {};

TEST_P(TrackballPress, ChoosesTheDragMode)
{
    const Press& c = GetParam();
    Trackball ball(1, 0, 0, 0);
    ball.dragMode = 77; // only a press at the centre keeps it
    ball.button(1, c.x, c.y, W, H);
    EXPECT_EQ(ball.dragMode, c.mode);
}

// The distances from the centre are compared in pixels. (700, 571) is 188 across and 187 down, so
// it turns; at (700, 572) both are 188, and the tie goes to tilting.
INSTANTIATE_TEST_SUITE_P(Presses, TrackballPress,
                         testing::Values(Press{900, 400, Trackball::DragTurn}, Press{700, 571, Trackball::DragTurn},
                                         Press{700, 572, Trackball::DragTilt}, Press{600, 500, Trackball::DragTilt},
                                         Press{512, 100, Trackball::DragTilt}, Press{512, 384, 77}));

TEST(Trackball, PressAtTheCentreStoresThePole)
{
    Trackball ball(1, 0, 0, 0);
    ball.button(1, 512, 384, W, H);
    expectQuat(ball.pressQuat, 0, 0, 0, 1);
}

TEST(Trackball, TurnOfAThirdWidthIsOneRadianAboutTheVertical)
{
    Trackball ball(-std::sqrt(0.5), std::sqrt(0.5), 0, 0);
    const glm::mat4 base = ball.baseMatrix();
    ball.button(1, 900, 400, W, H);
    // The pointer ends near x = 1241, past the right edge: a drag may leave the view.
    ball.drag(900 + W / 3, 400, W, H);
    // A quaternion holds half the angle, so 0.5 here is one radian. The turn stands left of the
    // base matrix and so acts after it, about the vertical of the screen and not of the turned
    // object.
    const glm::mat4 expected = Trackball::matrixOf(Quaternion(std::cos(0.5), 0, std::sin(0.5), 0)) * base;
    const glm::mat4 got = ball.rotationMatrix();
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            EXPECT_NEAR(got[c][r], expected[c][r], 1e-5) << c << "," << r;
}

TEST(Trackball, ReleaseWithoutDragKeepsOrientation)
{
    // One press for each drag mode. The mode field of these entries is not read.
    for (const Press& p : {Press{900, 400, 0}, Press{512, 100, 0}}) {
        Trackball ball(0.5, 0.5, 0.5, 0.5);
        ball.button(1, p.x, p.y, W, H);
        // The release comes with position (0, 0), far from the press, and this must not count as
        // movement.
        ball.button(0, 0, 0, W, H);
        expectQuat(ball.orientation, 0.5, 0.5, 0.5, 0.5, 1e-12);
        expectQuat(ball.dragQuat, 1, 0, 0, 0);
        expectQuat(ball.anchorQuat, 1, 0, 0, 0);
    }
}

TEST(Trackball, TiltDragTurnsAboutTheScreenHorizontal)
{
    Trackball ball(1, 0, 0, 0);
    ball.button(1, 512, 100, W, H);
    ball.drag(300, 300, W, H); // x is pinned to the centre
    ball.button(0, 0, 0, W, H);
    // Read after the release, so the tilt must have outlasted the end of the drag.
    const glm::mat4 m = ball.rotationMatrix();
    // The screen's x axis stays put.
    EXPECT_NEAR(m[0][0], 1.0f, 1e-6);
    EXPECT_NEAR(m[0][1], 0.0f, 1e-6);
    EXPECT_NEAR(m[0][2], 0.0f, 1e-6);
    // This is the cosine of the tilt: below 0.99 means more than about 8 degrees, in either
    // direction.
    EXPECT_LT(m[1][1], 0.99f);
}

TEST(Trackball, OtherButtonEventsDoNothing)
{
    Trackball ball(1, 0, 0, 0);
    ball.button(1, 900, 400, W, H);
    ball.drag(1000, 400, W, H);
    const Quaternion before = ball.dragQuat;
    ball.button(2, 0, 0, W, H);
    // A tolerance of 0 asks for exactly the same values, in the middle of a drag.
    expectQuat(ball.dragQuat, before.w, before.v.x, before.v.y, before.v.z, 0);
}
