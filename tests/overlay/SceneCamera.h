#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

// The board scene's pinhole camera as picking and the scene shaders use it:
// the eye 3 units from the target along the rotated view axis, focal length
// 3 on the vertical, the aspect ratio on the horizontal.
class SceneCamera {
public:
    // rotation: the trackball's rotation matrix; tilt turns the view about
    // the screen's horizontal away from straight down, turn about the
    // board's normal.
    static glm::mat4 rotation(float tilt, float turn);
    // Normalised device coordinates of a world point.
    static glm::vec2 project(const glm::mat4& rotation, const glm::vec3& target, const glm::vec3& point, float width,
                             float height);
    // Window pixel (origin bottom left, as glReadPixels counts) of a world point.
    static glm::vec2 pixel(const glm::mat4& rotation, const glm::vec3& target, const glm::vec3& point, float width,
                           float height);
};
