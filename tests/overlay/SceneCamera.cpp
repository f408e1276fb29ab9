/*
 * Works out with plain vector arithmetic where the scene's camera sees a world point, as a
 * yardstick for the overlay's drawing.
 */
#include "SceneCamera.h"

#include <glm/ext/matrix_transform.hpp>
#include <glm/geometric.hpp>

glm::mat4 SceneCamera::rotation(float tilt, float turn)
{
    // The start orientation: looking straight down at the board, its +z up
    // on the screen (columns (1,0,0), (0,0,1), (0,-1,0)).
    glm::mat4 down(1.0f);
    down[1] = glm::vec4(0, 0, 1, 0);
    down[2] = glm::vec4(0, -1, 0, 0);
    const glm::mat4 identity(1.0f);
    // The rightmost factor acts first: down, then the tilt about x, then the turn about y.
    return glm::rotate(identity, turn, glm::vec3(0, 1, 0)) * glm::rotate(identity, tilt, glm::vec3(1, 0, 0)) * down;
}

glm::vec2 SceneCamera::project(const glm::mat4& rotation, const glm::vec3& target, const glm::vec3& point, float width,
                               float height)
{
    // With w = 0 only the direction turns. At tilt and turn 0, e is (0, 3, 0).
    const glm::vec3 e(rotation * glm::vec4(0, 0, -3, 0));
    const glm::vec3 eye = target + e;
    const glm::vec3 forward = -glm::normalize(e);
    const glm::vec3 up = glm::normalize(glm::vec3(rotation * glm::vec4(0, 0.1f, 0, 0)));
    const glm::vec3 side = glm::normalize(glm::cross(up, forward));
    const glm::vec3 trueUp = glm::cross(forward, side);
    const glm::vec3 rel = point - eye;
    const float z = glm::dot(rel, forward);
    // The point must lie in front of the eye, as z divides. From above target (0, 0, 0), point (1,
    // 0, 0) has z = 3 and a = 1, giving x = 0.75 at 1024 by 768.
    const float a = 3 * glm::dot(rel, side) / z;
    const float b = 3 * glm::dot(rel, trueUp) / z;
    return {a * height / width, b};
}

glm::vec2 SceneCamera::pixel(const glm::mat4& rotation, const glm::vec3& target, const glm::vec3& point, float width,
                             float height)
{
    const glm::vec2 ndc = project(rotation, target, point, width, height);
    return {(ndc.x + 1) / 2 * width, (ndc.y + 1) / 2 * height};
}
