#include "view/sound/Sound.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>

#include <fmt/format.h>

#include "game/DataFile.h"
#include "game/Logger.h"

namespace {

// Far beyond a sound effect (six minutes of 16-bit stereo), and bounded so a
// file that never ends cannot fill the memory.
constexpr std::size_t soundFileLimit = 64u << 20;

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
sf_count_t promisedWavFrames(const std::string& bytes)
{
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t size = bytes.size();
    if (size < 12 || std::memcmp(b, "RIFF", 4) != 0 || std::memcmp(b + 8, "WAVE", 4) != 0)
        return -1;
    std::uint32_t blockAlign = 0;
    std::size_t at = 12;
    // A bounded walk over the chunks: a damaged size cannot make it loop.
    for (int chunk = 0; chunk < 64 && at + 8 <= size; ++chunk) {
        const std::uint32_t length = little32(b + at + 4);
        // Streaming writers leave the size open (all ones): nothing is promised then.
        if (std::memcmp(b + at, "data", 4) == 0)
            return blockAlign == 0 || length == 0xFFFFFFFFu ? -1 : static_cast<sf_count_t>(length / blockAlign);
        if (std::memcmp(b + at, "fmt ", 4) == 0 && length >= 16) {
            if (at + 8 + 16 > size)
                return -1;
            blockAlign = std::uint32_t(b[at + 8 + 12]) | std::uint32_t(b[at + 8 + 13]) << 8;
        }
        at += 8 + static_cast<std::size_t>(length) + (length & 1);
    }
    return -1;
}

// libsndfile's view of a file already in memory.
struct MemoryFile {
    const std::string& bytes;
    sf_count_t position = 0;
};

sf_count_t memoryLength(void* user) { return static_cast<sf_count_t>(static_cast<MemoryFile*>(user)->bytes.size()); }

sf_count_t memorySeek(sf_count_t offset, int whence, void* user)
{
    auto* file = static_cast<MemoryFile*>(user);
    const sf_count_t size = static_cast<sf_count_t>(file->bytes.size());
    const sf_count_t base = whence == SEEK_CUR ? file->position : whence == SEEK_END ? size : 0;
    const sf_count_t target = base + offset;
    if (target < 0 || target > size)
        return -1;
    return file->position = target;
}

sf_count_t memoryRead(void* out, sf_count_t count, void* user)
{
    auto* file = static_cast<MemoryFile*>(user);
    const sf_count_t size = static_cast<sf_count_t>(file->bytes.size());
    const sf_count_t taken = std::max<sf_count_t>(0, std::min(count, size - file->position));
    std::memcpy(out, file->bytes.data() + file->position, static_cast<std::size_t>(taken));
    file->position += taken;
    return taken;
}

sf_count_t memoryWrite(const void*, sf_count_t, void*) { return 0; }

sf_count_t memoryTell(void* user) { return static_cast<MemoryFile*>(user)->position; }

} // namespace

Sound::Sound(const std::string& path)
{
    auto log = consoleLogger();
    // Read whole and decoded from memory: libsndfile's own open would wait on
    // a FIFO for ever and read a device without end.
    const DataFile bytes = readDataFile(path, soundFileLimit);
    MemoryFile memory{bytes.bytes};
    SF_VIRTUAL_IO io{&memoryLength, &memorySeek, &memoryRead, &memoryWrite, &memoryTell};
    SNDFILE* file = bytes ? sf_open_virtual(&io, SFM_READ, &fileInfo, &memory) : nullptr;
    std::string refusal;
    if (!bytes) {
        refusal = fmt::format("it cannot be read: {}", bytes.reason);
    } else if (!file) {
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
            const sf_count_t promised = std::max(fileInfo.frames, promisedWavFrames(bytes.bytes));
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
