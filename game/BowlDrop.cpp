#include "game/BowlDrop.h"

#include <algorithm>
#include <cmath>

int BowlDrop::draw()
{
    ++draws;
    return static_cast<int>(engine() >> 17); // the top 15 bits
}

glm::vec3 BowlDrop::restingPlace(const BoardMetrics& metrics, const glm::vec3& centre, const glm::vec3* earlier,
                                 int earlierCount)
{
    // In the bowl's own frame the floor is the sphere of radius R whose lowest
    // point is at height 0 under the centre.
    const float R = metrics.bowlRadius;
    const float h = metrics.stoneHeight;
    const float rho = metrics.stoneRadius;
    const float touch = 4.0f * rho * rho; // (2 rho)^2: the faces of two stones can meet
    const float cx = centre.x;
    const float cz = centre.z;
    const float floorY = 0.1f - R; // stored heights are offset by this

    float best = 1000000.0f;
    float bestX = 0.0f;
    float bestZ = 0.0f;
    for (int trial = 0; trial < trials; ++trial) {
        float x = (static_cast<float>(draw()) / drawMax - 0.5f) * 2.0f * R;
        float z = (static_cast<float>(draw()) / drawMax - 0.5f) * 2.0f * R;
        const float q = R * R - x * x - z * z;
        if (q < 0.0f)
            continue; // outside the bowl
        float y = R - std::sqrt(q) + h / 2.0f;
        // Draw the stone towards the axis until its lower face touches the
        // floor from inside.
        const float s = R - y - rho + h / 2.0f;
        const float u = R / (std::sqrt(s * s + x * x + z * z) + rho);
        if (u < 1.0f) {
            y = (R - rho + h / 2.0f) - s * u;
            x = u * x;
            z = u * z;
        }
        // Rest the lower face on the upper face of each stone below it.
        for (int j = 0; j < earlierCount; ++j) {
            const float dx = (x + cx) - earlier[j].x;
            const float dz = (z + cz) - earlier[j].z;
            if (dx * dx + dz * dz < touch)
                y = std::max(y, std::sqrt(touch - dz * dz - dx * dx) + (earlier[j].y - floorY) - 2.0f * rho + h);
        }
        if (y < best) {
            best = y;
            bestX = x;
            bestZ = z;
        }
    }
    return glm::vec3(bestX + cx, best + floorY, bestZ + cz);
}
