#pragma once

#include <glm/vec3.hpp>

// Geometry of board, stones and bowls for one board size, in scene units:
// N - 1 + 1.7 point spacings make 2 units. A stone is the intersection of two
// spheres of radius stoneRadius whose centres lie sphereOffset above and
// below its mid-plane. The field order is that of the scene's uniforms.
struct BoardMetrics {
    float size = 0.0f;          // N
    float stoneDiameter = 0.0f; // 1.05 spacings
    float stoneHeight = 0.0f;
    float sphereOffset = 0.0f;
    float bandOffset = 0.0f;
    float bandHeight = 0.0f;
    float bandRadius = 0.0f;
    float bowlRadius2 = 0.0f;
    float stoneRadius = 0.0f;
    float outerRadius = 0.0f;      // horizontal radius of a stone
    float bowlRadius = 0.0f;       // radius of a bowl's spherical floor
    glm::vec3 bowlCentres[2] = {}; // [0] on the negative x side
    float spacing = 0.0f;          // distance between neighbouring points
};

// Fills every field for a board of the given size (single precision).
void computeBoardMetrics(BoardMetrics& out, int size);
