#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

class Sound;

// One sound on the mixer's list: where it has got to, whether it loops, how loud.
struct PlayingSound {
    const Sound* sound = nullptr; // into the player's cache, which outlives the mixer
    std::size_t position = 0;     // index of the next frame to play
    bool loop = false;
    double volume = 1.0;

    // Adds the next stereo.size() / 2 frames × volume × 0.5 into the interleaved
    // stereo buffer, each sum saturated at the 32-bit limits and truncated toward
    // zero; a mono sound goes to both channels. Returns true once the sound has
    // finished: in the buffer that runs out of frames, so one that ends exactly
    // at a buffer's end finishes, adding nothing, in the next. A looping sound
    // wraps to its start and never finishes unless it has no frames at all.
    // Allocates nothing: safe on the audio thread.
    bool mixInto(std::span<std::int32_t> stereo);
};
