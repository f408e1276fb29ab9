/*
 * Writes and reads the tests' WAV files directly through libsndfile, throwing when a file cannot
 * be opened.
 */
#include "SoundTestFiles.h"

#include <stdexcept>

#include <sndfile.h>

void writeWav32(const std::string& path, const std::vector<std::int32_t>& samples, int channels, int sampleRate)
{
    SF_INFO info{};
    info.samplerate = sampleRate;
    info.channels = channels;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_32;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file)
        throw std::runtime_error("cannot write " + path);
    // Counts single values, not frames, so stereo samples go in interleaved and their number must
    // be a multiple of channels.
    sf_write_int(file, samples.data(), static_cast<sf_count_t>(samples.size()));
    sf_close(file);
}

Pcm16 readPcm16(const std::string& path)
{
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file)
        throw std::runtime_error("cannot read " + path);
    Pcm16 pcm{info.samplerate, info.channels, info.format, {}};
    pcm.samples.resize(static_cast<std::size_t>(info.frames * info.channels));
    // Shrinks the vector to the count actually read, so a short read leaves no zeros at the end.
    pcm.samples.resize(static_cast<std::size_t>(sf_read_short(file, pcm.samples.data(), info.frames * info.channels)));
    sf_close(file);
    return pcm;
}
