/*
 * Computes the measurements of the board, its stones and its bowls for sizes 19, 13 and 9 and
 * compares them with a table of expected numbers. The spacing is also checked against its formula,
 * and the ratio of stone to spacing against one constant for the three sizes.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "game/BoardMetrics.h"

TEST(BoardMetrics, ValuesFor19_13And9)
{
    struct Case {
        int n;
        float spacing, diameter, height, sphereOffset, bandOffset, bandHeight, bandRadius, bowlRadius2, stoneRadius,
            outerRadius, bowlRadius, centreX, centreZ;
    } cases[] = {
        {19, 0.1015228f, 0.1065990f, 0.04263959f, 0.05596446f, 0.0719543f, 0.03197969f, 0.02820344f, 0.3872983f,
         0.07728425f, 0.04692172f, 0.2828427f, 1.5f, 0.55f},
        {13, 0.1459854f, 0.1532847f, 0.06131387f, 0.08047445f, 0.1034672f, 0.0459854f, 0.04055531f, 0.4463958f,
         0.1111314f, 0.06747138f, 0.3419402f, 1.559098f, 0.4909025f},
        {9, 0.2061856f, 0.2164948f, 0.08659793f, 0.1136598f, 0.1461340f, 0.06494845f, 0.05727914f, 0.5154166f,
         0.1569587f, 0.09529462f, 0.4109609f, 1.628118f, 0.4218818f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.n);
        BoardMetrics m;
        computeBoardMetrics(m, c.n);
        // The table is rounded to about seven digits, so its values are compared with a little
        // room.
        const float tol = 2e-6f;
        EXPECT_EQ(m.size, static_cast<float>(c.n));
        EXPECT_NEAR(m.spacing, c.spacing, tol);
        // Compared exactly, so the computation has to round as this float expression does; for 19
        // it is 2 / 19.7 = 0.1015228.
        EXPECT_EQ(m.spacing, 2.0f / (static_cast<float>(c.n - 1) + 1.7f));
        EXPECT_NEAR(m.stoneDiameter, c.diameter, tol);
        EXPECT_NEAR(m.stoneHeight, c.height, tol);
        EXPECT_NEAR(m.sphereOffset, c.sphereOffset, tol);
        EXPECT_NEAR(m.bandOffset, c.bandOffset, tol);
        EXPECT_NEAR(m.bandHeight, c.bandHeight, tol);
        EXPECT_NEAR(m.bandRadius, c.bandRadius, tol);
        EXPECT_NEAR(m.bowlRadius2, c.bowlRadius2, tol);
        EXPECT_NEAR(m.stoneRadius, c.stoneRadius, tol);
        EXPECT_NEAR(m.outerRadius, c.outerRadius, tol);
        EXPECT_NEAR(m.bowlRadius, c.bowlRadius, tol);
        // The two bowls lie opposite each other through the origin, at (-x, z) and (x, -z) and the
        // same height.
        EXPECT_NEAR(m.bowlCentres[0].x, -c.centreX, tol);
        EXPECT_EQ(m.bowlCentres[0].y, -0.1f);
        EXPECT_NEAR(m.bowlCentres[0].z, c.centreZ, tol);
        EXPECT_NEAR(m.bowlCentres[1].x, c.centreX, tol);
        EXPECT_EQ(m.bowlCentres[1].y, -0.1f);
        EXPECT_NEAR(m.bowlCentres[1].z, -c.centreZ, tol);
        // The stone seen from the board: 2 x outerRadius / spacing is the same for every size.
        EXPECT_NEAR(2.0f * m.outerRadius / m.spacing, 0.9244f, 1e-4f);
    }
}
