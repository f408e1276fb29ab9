/*
 * Places the camera by a target point and a trackball rotation, with the eye at a fixed distance
 * from the target. Drags compute the target afresh from savedTranslation, so pointer steps do not
 * add up errors; ending a drag or turning the wheel saves the result as the next starting point.
 * The board is the plane y = 0, and the distance to it along the view axis scales panning and
 * wheel steps.
 */
#include "view/ViewCamera.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include <glm/glm.hpp>

namespace {
glm::vec3 toVec(const float v[3]) { return {v[0], v[1], v[2]}; }
} // namespace

glm::vec3 ViewCamera::eyeOffset(const glm::mat4& rotation)
{
    return glm::vec3(rotation * glm::vec4(0.0f, 0.0f, -eyeDistance, 0.0f));
}

void ViewCamera::setTarget(const glm::vec3& t)
{
    cameraTranslation[0] = t.x;
    cameraTranslation[1] = t.y;
    cameraTranslation[2] = t.z;
}

void ViewCamera::keepTranslation()
{
    std::copy(std::begin(cameraTranslation), std::end(cameraTranslation), savedTranslation);
}

// Signed distance from the target to the board along the axis towards the eye: negative when the
// target is above the board and the eye above the target. Not finite when the axis is parallel to
// the board, so callers test it.
float ViewCamera::boardDistance() const
{
    const glm::vec4 a = glm::normalize(trackball.baseMatrix() * glm::vec4(0.0f, 0.0f, -eyeDistance, 0.0f));
    return -cameraTranslation[1] / a.y;
}

void ViewCamera::update()
{
    const glm::mat4 B = trackball.baseMatrix();
    const glm::vec4 a = glm::normalize(B * glm::vec4(0.0f, 0.0f, -eyeDistance, 0.0f));
    const double g = a.y;
    const glm::vec3 S = toVec(savedTranslation);
    // Rotation pivots on the board point S + h * a, and the target backs off from it by h along
    // the new axis. With S.y 0.5 and the eye straight above, h is -0.5 and the pivot lies on the
    // board. At a flat axis, or with the eye below, h is 0 and the target itself is the pivot.
    const float h = g < 0.001 ? 0.0f : -S.y / a.y;
    const glm::vec4 l = glm::normalize(trackball.rotationMatrix() * glm::vec4(0.0f, 0.0f, -eyeDistance, 0.0f));
    setTarget(S + h * glm::vec3(a) - h * glm::vec3(l));
}

void ViewCamera::begin(Drag kind, float x, float y)
{
    // A repeated press must not move the start of a drag under way.
    if (dragging[kind])
        return;
    dragStartX = x;
    dragStartY = y;
    dragging[kind] = true;
    if (kind == Rotate && viewportWidth > 0.0f && viewportHeight > 0.0f)
        trackball.button(1, x, y, viewportWidth, viewportHeight);
}

void ViewCamera::end(Drag kind)
{
    if (kind == Rotate)
        trackball.button(0, pointerX, pointerY, viewportWidth, viewportHeight);
    // Saved before update, which starts from savedTranslation: the other way round, the target
    // would jump back to where it was before the rotation.
    keepTranslation();
    if (kind == Rotate)
        update();
    dragging[kind] = false;
}

bool ViewCamera::drag(float x, float y)
{
    pointerX = x;
    pointerY = y;
    const glm::vec3 S = toVec(savedTranslation);
    const glm::mat4 B = trackball.baseMatrix();
    // Before the first draw there are no sizes to scale by, and with the view
    // axis parallel to the board there is no board distance: such steps are
    // skipped rather than turning the camera into NaNs for good.
    if (dragging[Rotate]) {
        if (sized())
            trackball.drag(x, y, viewportWidth, viewportHeight);
        update();
        return true;
    }
    if (dragging[Zoom]) {
        if (!sized())
            return false;
        const float dz = (y - dragStartY) * -6.0f / static_cast<float>(drawHeight);
        // The matrix has no translation part, so the w of 1 adds nothing.
        setTarget(S + glm::vec3(B * glm::vec4(0.0f, 0.0f, dz, 1.0f)));
        return true;
    }
    if (dragging[Pan]) {
        const float t = boardDistance();
        if (!sized() || !std::isfinite(t))
            return false;
        // The pointer's pixels move the board point under it by as much as
        // they span at the board's distance.
        const float s = 2.0f * (eyeDistance - t) / eyeDistance;
        // With the target on the board t is 0 and s is 2, so a drag over half the height moves the
        // target by 1.
        const float px = -(x - dragStartX) * s / static_cast<float>(drawHeight);
        const float py = (y - dragStartY) * s / static_cast<float>(drawHeight);
        setTarget(S + glm::vec3(B * glm::vec4(px, py, 0.0f, 1.0f)));
        return true;
    }
    return false;
}

bool ViewCamera::wheelZoom(float dir)
{
    const float t = boardDistance();
    if (!std::isfinite(t))
        return false;
    // A step is a fifth of the eye's distance to the board, less 0.01. For dir -1 it shrinks to
    // nothing at a distance of 0.05, so the eye stops short of the board.
    const double s = (static_cast<double>(t) - static_cast<double>(eyeDistance)) * dir * static_cast<double>(0.2f) -
                     static_cast<double>(0.01f);
    const glm::vec3 S = toVec(savedTranslation);
    setTarget(S + glm::vec3(trackball.baseMatrix() * glm::vec4(0.0f, 0.0f, static_cast<float>(s), 1.0f)));
    keepTranslation();
    return true;
}

void ViewCamera::init()
{
    trackball.orientation = Quaternion(-1.0, 1.0, 0.0, 0.0);
    Quaternion::normalize(trackball.orientation);
    setTarget(glm::vec3(0.0f, 0.5f, 0.0f));
    keepTranslation();
    update();
    keepTranslation();
}

void ViewCamera::reset()
{
    // Dropped before init, whose update would otherwise still count the drag in.
    trackball.dropDrag();
    std::fill(std::begin(dragging), std::end(dragging), false);
    init();
}
