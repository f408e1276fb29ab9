/*
 * Turns pointer drags into a rotation kept in two parts: the settled orientation, and the drag
 * under way as dragQuat times the conjugate of anchorQuat. A press makes those two equal, so the
 * view does not jump, and picks turning or tilting from where it lands. Moves then change dragQuat
 * alone, and the release multiplies the drag into orientation.
 */
#include "view/Trackball.h"

#include <cmath>

namespace {
// tan(0.785375): a press within just under 45 degrees of the horizontal turns.
const double turnSlope = std::tan(0.785375);
} // namespace

Trackball::Trackball(double w, double x, double y, double z)
    : orientation(w, x, y, z)
{}

Quaternion Trackball::toSphere(float x, float y, float width, float height)
{
    // Both axes are scaled to -1..1, x negated: in 800x600 the pixel (200, 300) gives sx 0.5 and
    // sy 0.
    const float sx = -(2.0f * x / width - 1.0f);
    const float sy = 2.0f * y / height - 1.0f;
    Quaternion q(0.0, sx, sy, 0.0);
    // Outside the unit circle the point is pulled to the rim with z 0; the square root below then
    // never sees a negative value.
    if (Quaternion::normSquared(q) > 1.0)
        Quaternion::normalize(q);
    else
        q.v.z = std::sqrt(1.0 - q.v.x * q.v.x - q.v.y * q.v.y);
    return q;
}

void Trackball::button(int event, float x, float y, float width, float height)
{
    if (event == 1) {
        const float cx = width * 0.5f;
        const float cy = height * 0.5f;
        // In 800x600 a press at (700, 400) gives 100 / 300 and turns; at (400, 100) the division
        // by zero gives an infinite slope, which tilts.
        const float m = (y - cy) / (x - cx);
        const double slope = m;
        if (-turnSlope < slope && slope < turnSlope) {
            dragMode = DragTurn;
            dragQuat = anchorQuat = Quaternion::identity();
            // Here w holds the press x in pixels, not a rotation.
            pressQuat = Quaternion(x, 0.0, 0.0, 0.0);
        } else if (slope > turnSlope || slope < -turnSlope) {
            dragMode = DragTilt;
            pressQuat = dragQuat = anchorQuat = toSphere(cx, y, width, height);
        } else {
            // Exactly at the centre: the slope is undefined and the mode stays.
            pressQuat = dragQuat = anchorQuat = toSphere(x, y, width, height);
        }
    } else if (event == 0) {
        orientation =
            Quaternion::product(Quaternion::product(dragQuat, Quaternion::conjugate(anchorQuat)), orientation);
        // With both back at identity, a second release leaves orientation as it is.
        dragQuat = Quaternion::identity();
        anchorQuat = Quaternion::identity();
    }
}

void Trackball::drag(float x, float y, float width, float height)
{
    switch (dragMode) {
    case DragTurn: {
        // Half the turn's angle: a drag across the full width gives 1.5, a turn of 3 radians.
        const double a = (x - pressQuat.w) * 3.0 / width * 0.5;
        const Quaternion r(std::cos(a), 0.0, std::sin(a), 0.0);
        // Wrapping r in orientation cancels the orientation that rotationMatrix multiplies in, so
        // the turn stays about the world's vertical axis at any tilt.
        dragQuat = Quaternion::conjugate(
            Quaternion::product(Quaternion::product(orientation, r), Quaternion::conjugate(orientation)));
        break;
    }
    case DragTilt: dragQuat = toSphere(width * 0.5f, y, width, height); break;
    default: dragQuat = toSphere(x, y, width, height); break;
    }
}

void Trackball::dropDrag()
{
    anchorQuat = Quaternion::identity();
    dragQuat = Quaternion::identity();
    pressQuat = Quaternion::identity();
}

glm::mat4 Trackball::matrixOf(const Quaternion& q)
{
    const float w = static_cast<float>(q.w);
    const float x = static_cast<float>(q.v.x);
    const float y = static_cast<float>(q.v.y);
    const float z = static_cast<float>(q.v.z);
    glm::mat4 m(1.0f);
    m[0] = glm::vec4(1 - 2 * y * y - 2 * z * z, 2 * x * y + 2 * w * z, 2 * x * z - 2 * w * y, 0);
    m[1] = glm::vec4(2 * x * y - 2 * w * z, 1 - 2 * x * x - 2 * z * z, 2 * w * x + 2 * y * z, 0);
    m[2] = glm::vec4(2 * w * y + 2 * x * z, 2 * y * z - 2 * w * x, 1 - 2 * x * x - 2 * y * y, 0);
    m[3] = glm::vec4(0, 0, 0, 1);
    return m;
}

glm::mat4 Trackball::rotationMatrix() const
{
    const Quaternion q =
        Quaternion::product(Quaternion::product(dragQuat, Quaternion::conjugate(anchorQuat)), orientation);
    return matrixOf(Quaternion::conjugate(q));
}

glm::mat4 Trackball::baseMatrix() const { return matrixOf(Quaternion::conjugate(orientation)); }
