#include "view/sound/Sound.h"

#include <cstdint>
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
            if (read < fileInfo.frames)
                log->warn("sound {} is cut short: {} of {} frames read", path, read < 0 ? 0 : read,
                          fileInfo.frames);
        }
        sf_close(file);
    }
    if (!refusal.empty()) {
        log->error("sound {} refused: {}", path, refusal);
        data.clear();
    }
    log->debug("sound {} frame count {}", path, frames());
}
