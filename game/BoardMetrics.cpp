/*
 * Derives one board's geometry from its size: the point spacing scales the stone's lens shape, the
 * size alone sets the bowls, and later lines read fields already filled.
 */
#include "game/BoardMetrics.h"

#include <cmath>

void computeBoardMetrics(BoardMetrics& out, int size)
{
    // Computed in this order, in floats, so every size gives the same ratios.
    out.size = static_cast<float>(size);
    const float s = 2.0f / (static_cast<float>(size - 1) + 1.7f);
    out.stoneDiameter = s * 1.05f;
    out.stoneHeight = 0.4f * out.stoneDiameter;
    out.bandHeight = 0.75f * out.stoneHeight;
    // Chosen so that two such spheres, offset by sphereOffset, meet in a circle of diameter
    // stoneDiameter.
    out.stoneRadius = (out.stoneDiameter * out.stoneDiameter / out.stoneHeight + out.stoneHeight) / 4.0f;
    out.sphereOffset = out.stoneRadius - out.stoneHeight / 2.0f;
    out.bandOffset = out.bandHeight / 2.0f + out.sphereOffset;
    out.bandRadius = std::sqrt(out.stoneRadius * out.stoneRadius - out.bandOffset * out.bandOffset);
    out.bowlRadius = std::sqrt(0.08f / static_cast<float>(size) * 19.0f);
    out.bowlRadius2 = std::sqrt(0.15f) + out.bowlRadius - std::sqrt(0.08f);
    // At size 19 this is about 0, leaving the bowls at x = -1.5 and 1.5; smaller boards push them
    // outward.
    const float m = out.bowlRadius2 - std::sqrt(0.15f);
    out.outerRadius =
        0.5f * std::sqrt((2.0f * out.bandHeight - out.stoneHeight + 2.0f * out.stoneRadius) * out.bandHeight +
                         4.0f * out.bandRadius * out.bandRadius);
    out.bowlCentres[0] = glm::vec3(-1.5f - m, -0.1f, 0.55f - m);
    out.bowlCentres[1] = glm::vec3(1.5f + m, -0.1f, m - 0.55f);
    out.spacing = s;
}
