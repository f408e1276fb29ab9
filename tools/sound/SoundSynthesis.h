#pragma once

#include <cstdint>
#include <vector>

// Modal synthesis of the two board sounds: a short excitation (the contact
// force) drives banks of damped two-pole resonators (the vibration modes of the
// board and the stones). Deterministic: the same samples on every run.

constexpr int synthesisRate = 44100;

// A slate stone set down on a wooden board: a sharp contact click, the board's
// knock and the stone's short ring, with two faint settling taps. Peak 0.89.
std::vector<double> synthesiseStone();

// A stone brushed along a neighbour: friction noise and a grainy run of tiny
// stone-on-stone contacts, softer and shorter than the stone. Peak 0.6.
std::vector<double> synthesiseCollision();

// Rounds [-1, 1] samples to 16-bit PCM (clamped).
std::vector<std::int16_t> toPcm16(const std::vector<double>& samples);
