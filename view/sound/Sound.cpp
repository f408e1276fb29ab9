#include "view/sound/Sound.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <limits>

#include <fmt/format.h>

#include "game/Logger.h"

namespace {

// A position into a sound is bounded by the 32-bit sample count the format allows.
constexpr sf_count_t maxSamples = std::numeric_limits<std::int32_t>::max();

// Why the file cannot be played unchanged, or empty when it can.
std::string refusalReason(const SF_INFO& info)
{
    if (info.samplerate != Sound::outputRate)
        return fmt::format("its sample rate is {} Hz, not {} Hz", info.samplerate, Sound::outputRate);
    if (info.channels != 1 && info.channels != 2)
        return fmt::format("it has {} channels; only mono and stereo play", info.channels);
    if (info.frames < 0 || info.frames > maxSamples / info.channels)
        return fmt::format("it is too long ({} frames)", info.frames);
    return {};
}

std::uint32_t little32(const unsigned char* b)
{
    return std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 | std::uint32_t(b[3]) << 24;
}

// The frames a RIFF WAVE file's header promises, or -1 when it is no such file.
// libsndfile counts the frames that are there, so a file cut short is only
// seen by comparing with the header's own data size.
sf_count_t promisedWavFrames(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    unsigned char riff[12];
    if (!in.read(reinterpret_cast<char*>(riff), 12) || std::memcmp(riff, "RIFF", 4) != 0 ||
        std::memcmp(riff + 8, "WAVE", 4) != 0)
        return -1;
    std::uint32_t blockAlign = 0;
    // A bounded walk over the chunks: a damaged size cannot make it loop.
    for (int chunk = 0; chunk < 64; ++chunk) {
        unsigned char header[8];
        if (!in.read(reinterpret_cast<char*>(header), 8))
            return -1;
        const std::uint32_t size = little32(header + 4);
        // Streaming writers leave the size open (all ones): nothing is promised then.
        if (std::memcmp(header, "data", 4) == 0)
            return blockAlign == 0 || size == 0xFFFFFFFFu ? -1 : static_cast<sf_count_t>(size / blockAlign);
        if (std::memcmp(header, "fmt ", 4) == 0 && size >= 16) {
            unsigned char format[16];
            if (!in.read(reinterpret_cast<char*>(format), 16))
                return -1;
            blockAlign = std::uint32_t(format[12]) | std::uint32_t(format[13]) << 8;
            in.seekg(static_cast<std::streamoff>(size - 16 + (size & 1)), std::ios::cur);
        } else {
            in.seekg(static_cast<std::streamoff>(size) + (size & 1), std::ios::cur);
        }
    }
    return -1;
}

} // namespace

Sound::Sound(const std::string& path)
{
    auto log = consoleLogger();
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &fileInfo);
    std::string refusal;
    if (!file) {
        refusal = fmt::format("it cannot be read: {}", sf_strerror(nullptr));
    } else {
        refusal = refusalReason(fileInfo);
        if (refusal.empty()) {
            // Float files hold samples in [-1, 1]: scale them like integer formats.
            sf_command(file, SFC_SET_SCALE_FLOAT_INT_READ, nullptr, SF_TRUE);
            channelCount = fileInfo.channels;
            data.resize(static_cast<std::size_t>(fileInfo.frames) * channelCount);
            // A truncated file yields fewer frames than its header promised: keep what was read.
            const sf_count_t read = sf_readf_int(file, data.data(), fileInfo.frames);
            data.resize(static_cast<std::size_t>(read < 0 ? 0 : read) * channelCount);
            const sf_count_t promised = std::max(fileInfo.frames, promisedWavFrames(path));
            if (read < promised)
                log->warn("sound {} is cut short: {} of {} frames read", path, read < 0 ? 0 : read, promised);
        }
        sf_close(file);
    }
    if (!refusal.empty()) {
        log->error("sound {} refused: {}", path, refusal);
        data.clear();
    }
    log->debug("sound {} frame count {}", path, frames());
}
