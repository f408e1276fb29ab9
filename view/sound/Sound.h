#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include <sndfile.h>

// One decoded sound file, held as interleaved 32-bit signed samples (libsndfile
// scales every format to the full 32-bit range). Only mono or stereo files at
// the output rate of 44100 Hz are played; any other file, or one that cannot be
// read, is refused with one error line and holds no frames, so playing it is
// silent and the program goes on without it.
class Sound {
public:
    static constexpr int outputRate = 44100;

    // Reads the whole file on the calling thread and closes it again; logs
    // "sound {path} frame count {n}" at debug level for every file, refused or not,
    // and a warning for a file shorter than its header says.
    explicit Sound(const std::string& path);
    Sound(const Sound&) = delete;
    Sound& operator=(const Sound&) = delete;

    // The file's information as libsndfile reported it (frames and channels among it).
    const SF_INFO& info() const { return fileInfo; }
    // Frames that play: 0 for a refused or empty file.
    std::size_t frames() const { return channelCount == 0 ? 0 : data.size() / channelCount; }
    // 1 or 2 for a sound that plays.
    int channels() const { return channelCount; }
    // frames() × channels() samples, frame by frame.
    std::span<const std::int32_t> samples() const { return data; }

private:
    SF_INFO fileInfo{};
    int channelCount = 1;
    std::vector<std::int32_t> data;
};
