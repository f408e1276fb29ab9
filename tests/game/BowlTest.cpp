#include <cmath>
#include <cstring>

#include <gtest/gtest.h>

#include "game/TavloModel.h"

namespace {

float horizontal(const glm::vec3& a, const glm::vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

// Every stone of a bowl lies inside it and on or above each earlier stone it overlaps.
void expectRestingHeap(const TavloModel& model, int first, int count, const glm::vec3& centre)
{
    const BoardMetrics& m = model.metrics;
    const float rho = m.stoneRadius;
    const float floorHeight = m.stoneHeight / 2.0f + 0.1f - m.bowlRadius;
    for (int k = first; k < first + count; ++k) {
        const glm::vec3& s = model.bowlStones[k];
        EXPECT_LE(horizontal(s, centre), m.bowlRadius) << "slot " << k;
        EXPECT_GE(s.y, floorHeight - 1e-6f) << "slot " << k;
        for (int j = first; j < k; ++j) {
            const glm::vec3& e = model.bowlStones[j];
            const float d = horizontal(s, e);
            if (d < 2.0f * rho) {
                EXPECT_GE(s.y, std::sqrt(4 * rho * rho - d * d) + e.y - 2 * rho + m.stoneHeight - 1e-5f)
                    << k << " on " << j;
            }
        }
    }
}

bool sameSlots(const glm::vec3* a, const glm::vec3* b, int count)
{
    return std::memcmp(a, b, count * sizeof(glm::vec3)) == 0;
}

} // namespace

TEST(Bowl, FirstCaptureRestsInTheMiddleOfTheFirstBowl)
{
    TavloModel model(nullptr, 19, 0, 0.0f);
    const BoardMetrics& m = model.metrics;
    const auto draws = model.bowlDrop.drawCount();
    model.dropCapturedStones(m, 1, 0);
    EXPECT_EQ(model.bowlDrop.drawCount() - draws, 10000u);
    const glm::vec3& stone = model.bowlStones[0];
    const float floorHeight = m.stoneHeight / 2.0f + 0.1f - m.bowlRadius;
    EXPECT_GE(stone.y, floorHeight - 1e-6f);
    EXPECT_LT(stone.y, floorHeight + 0.002f);
    EXPECT_LT(horizontal(stone, m.bowlCentres[0]), 0.1f * m.bowlRadius);
    for (int k = 1; k < 2 * TavloModel::bowlSlots; ++k)
        EXPECT_EQ(model.bowlStones[k], glm::vec3(0.0f)) << k;
    EXPECT_EQ(model.droppedBlack, 1);
    EXPECT_EQ(model.ddc[0], stone);
}

TEST(Bowl, UnchangedCountsDrawNothingButRefreshDdc)
{
    TavloModel model(nullptr, 19, 0, 0.0f);
    model.dropCapturedStones(model.metrics, 3, 2);
    glm::vec3 before[2 * TavloModel::bowlSlots];
    std::memcpy(before, model.bowlStones, sizeof before);
    for (auto& d : model.ddc)
        d = glm::vec3(9.0f);
    const auto draws = model.bowlDrop.drawCount();
    model.dropCapturedStones(model.metrics, 3, 2);
    EXPECT_EQ(model.bowlDrop.drawCount(), draws);
    EXPECT_TRUE(sameSlots(model.bowlStones, before, 2 * TavloModel::bowlSlots));
    EXPECT_TRUE(sameSlots(model.ddc, model.bowlStones, 32));
    EXPECT_TRUE(sameSlots(model.ddc + 32, model.bowlStones + 191, 32));
}

TEST(Bowl, StonesPileUpStoneByStone)
{
    TavloModel model(nullptr, 9, 0, 0.0f);
    model.dropCapturedStones(model.metrics, 2, 0); // both at once: slot 0 first
    model.dropCapturedStones(model.metrics, 40, 0);
    expectRestingHeap(model, 0, 40, model.metrics.bowlCentres[0]);
    // Stones pile on each other: the heap rises above the floor.
    float top = model.bowlStones[0].y;
    for (int k = 0; k < 40; ++k)
        top = std::max(top, model.bowlStones[k].y);
    EXPECT_GT(top, model.bowlStones[0].y + model.metrics.stoneHeight / 2.0f);
    // The newest 32, oldest first.
    EXPECT_TRUE(sameSlots(model.ddc, model.bowlStones + 8, 32));

    // The second bowl fills from slot 191; the first is left alone.
    glm::vec3 first[40];
    std::memcpy(first, model.bowlStones, sizeof first);
    model.dropCapturedStones(model.metrics, 40, 3);
    EXPECT_TRUE(sameSlots(model.bowlStones, first, 40));
    expectRestingHeap(model, 191, 3, model.metrics.bowlCentres[1]);
    EXPECT_NE(model.bowlStones[193], glm::vec3(0.0f));
    EXPECT_EQ(model.bowlStones[194], glm::vec3(0.0f));
    EXPECT_TRUE(sameSlots(model.ddc + 32, model.bowlStones + 191, 32));
    EXPECT_EQ(model.droppedWhite, 3);
}

TEST(Bowl, ACountThatGoesDownFreesItsSlots)
{
    TavloModel model(nullptr, 19, 0, 0.0f);
    model.dropCapturedStones(model.metrics, 5, 0);
    glm::vec3 kept[3];
    std::memcpy(kept, model.bowlStones, sizeof kept);
    const auto draws = model.bowlDrop.drawCount();
    model.dropCapturedStones(model.metrics, 3, 0); // the referee gave two back
    EXPECT_EQ(model.bowlDrop.drawCount(), draws);
    EXPECT_EQ(model.droppedBlack, 3);
    model.dropCapturedStones(model.metrics, 4, 0);
    EXPECT_EQ(model.bowlDrop.drawCount() - draws, 10000u); // slot 3 only
    EXPECT_TRUE(sameSlots(model.bowlStones, kept, 3));
    expectRestingHeap(model, 0, 4, model.metrics.bowlCentres[0]);
}

TEST(Bowl, ANewGameStartsWithEmptyBowls)
{
    TavloModel model(nullptr, 19, 0, 0.0f);
    model.dropCapturedStones(model.metrics, 20, 0);
    model.newGame(19, 0, 0.0f);
    EXPECT_EQ(model.droppedBlack, 0);
    model.dropCapturedStones(model.metrics, 1, 0);
    // On the floor, not on the old heap.
    const float floorHeight = model.metrics.stoneHeight / 2.0f + 0.1f - model.metrics.bowlRadius;
    EXPECT_LT(model.bowlStones[0].y, floorHeight + 0.002f);
}

// A bowl holds 191 stones: beyond that the count is kept, nothing more is
// dropped, and nothing spills into the other bowl's slots or beyond.
TEST(Bowl, AFullBowlKeepsTheCountAndStopsDropping)
{
    TavloModel model(nullptr, 19, 0, 0.0f);
    // Most of the first bowl as if filled earlier, so that the search stays short.
    model.dropCapturedStones(model.metrics, 30, 0);
    for (int k = 30; k < 185; ++k)
        model.bowlStones[k] = model.bowlStones[k % 30];
    model.droppedBlack = 185;

    auto draws = model.bowlDrop.drawCount();
    model.dropCapturedStones(model.metrics, 200, 0);
    EXPECT_EQ(model.bowlDrop.drawCount() - draws, 6u * 10000u); // slots 185..190
    EXPECT_EQ(model.droppedBlack, 200);
    EXPECT_NE(model.bowlStones[190], glm::vec3(0.0f));
    EXPECT_EQ(model.bowlStones[191], glm::vec3(0.0f)); // the second bowl untouched
    EXPECT_TRUE(sameSlots(model.ddc, model.bowlStones + 191 - 32, 32));

    draws = model.bowlDrop.drawCount();
    model.dropCapturedStones(model.metrics, 230, 250);
    EXPECT_EQ(model.droppedBlack, 230);
    EXPECT_EQ(model.droppedWhite, 250);
    EXPECT_TRUE(sameSlots(model.ddc, model.bowlStones + 191 - 32, 32));
    EXPECT_TRUE(sameSlots(model.ddc + 32, model.bowlStones + 2 * 191 - 32, 32));
    EXPECT_EQ(model.bowlDrop.drawCount() - draws, 191u * 10000u); // the second bowl filled, the first not touched
}
