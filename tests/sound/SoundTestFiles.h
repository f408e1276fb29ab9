#pragma once

// Sound files for the tests: written exactly, read back as 16-bit samples.

#include <cstdint>
#include <string>
#include <vector>

// Writes interleaved samples as a WAV file of 32-bit PCM, so that decoding gives
// back exactly these values.
void writeWav32(const std::string& path, const std::vector<std::int32_t>& samples, int channels = 1,
                int sampleRate = 44100);

// The samples of a sound file as 16-bit values read by libsndfile, with its rate and channels.
struct Pcm16 {
    int sampleRate = 0;
    int channels = 0;
    int format = 0;
    std::vector<std::int16_t> samples;
};
Pcm16 readPcm16(const std::string& path);
