#pragma once

#include <cstdint>
#include <random>

#include <glm/vec3.hpp>

#include "game/BoardMetrics.h"

// The random search that finds where a captured stone comes to rest in a
// bowl: many candidate spots on the bowl's floor, each lifted onto the stones
// already there; the lowest wins. Its draws are the same sequence in every
// run. Not thread-safe: the model uses it under the model lock.
class BowlDrop {
public:
    static constexpr int trials = 5000;   // candidate spots per stone
    static constexpr int drawMax = 32767; // draws are uniform in 0..drawMax

    // Resting place of a new stone in the bowl at centre, on top of the
    // earlier stones of that bowl (earlierCount of them at earlier).
    glm::vec3 restingPlace(const BoardMetrics& metrics, const glm::vec3& centre, const glm::vec3* earlier,
                           int earlierCount);

    // One uniform integer in 0..drawMax.
    int draw();
    // How many numbers have been drawn so far.
    std::uint64_t drawCount() const { return draws; }

private:
    std::mt19937 engine; // default seed: the same sequence in every run
    std::uint64_t draws = 0;
};
