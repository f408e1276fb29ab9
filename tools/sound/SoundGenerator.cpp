// Writes stone.wav and collision.wav, mono 16-bit PCM at 44100 Hz, into the
// folder given as the only argument.
#include <cstdio>
#include <string>
#include <vector>

#include <sndfile.h>

#include "SoundSynthesis.h"

namespace {

bool writeWav(const std::string& path, const std::vector<std::int16_t>& samples)
{
    SF_INFO info{};
    info.samplerate = synthesisRate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file) {
        // There is no handle to ask after a failed open, so the null argument fetches the
        // library's last general error.
        std::fprintf(stderr, "cannot write %s: %s\n", path.c_str(), sf_strerror(nullptr));
        return false;
    }
    const auto count = static_cast<sf_count_t>(samples.size());
    // sf_write_short returns how many items it wrote; fewer than asked for, as on a full disk,
    // makes the whole call fail.
    const bool complete = sf_write_short(file, samples.data(), count) == count;
    sf_close(file);
    if (!complete)
        std::fprintf(stderr, "cannot write all of %s\n", path.c_str());
    return complete;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    // The && stops at the first failure: if stone.wav cannot be written, the collision sound is
    // neither synthesised nor written, and the exit status is 1.
    const bool ok = writeWav(folder + "/stone.wav", toPcm16(synthesiseStone())) &&
                    writeWav(folder + "/collision.wav", toPcm16(synthesiseCollision()));
    return ok ? 0 : 1;
}
