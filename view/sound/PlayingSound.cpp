#include "view/sound/PlayingSound.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "view/sound/Sound.h"

namespace {

// The sum is formed in double precision, where it is exact for 32-bit samples,
// then clipped rather than left to wrap around into a loud crack.
std::int32_t saturatingAdd(std::int32_t mixed, double addition)
{
    constexpr double high = std::numeric_limits<std::int32_t>::max();
    constexpr double low = std::numeric_limits<std::int32_t>::min();
    const double sum = addition + mixed;
    if (sum >= high)
        return std::numeric_limits<std::int32_t>::max();
    if (sum <= low)
        return std::numeric_limits<std::int32_t>::min();
    if (std::isnan(sum)) // a non-finite volume times a silent sample: no sound
        return mixed;
    return static_cast<std::int32_t>(sum); // truncates toward zero
}

} // namespace

bool PlayingSound::mixInto(std::span<std::int32_t> stereo)
{
    const std::size_t frames = sound->frames();
    const std::size_t channels = static_cast<std::size_t>(sound->channels());
    const std::int32_t* samples = sound->samples().data();
    const double gain = volume * 0.5;
    const std::size_t wanted = stereo.size() / 2;

    std::size_t done = 0;
    while (done < wanted) {
        if (position >= frames) {
            if (!loop || frames == 0)
                return true;
            position = 0;
        }
        const std::size_t take = std::min(wanted - done, frames - position);
        std::int32_t* out = stereo.data() + 2 * done;
        const std::int32_t* in = samples + channels * position;
        if (channels == 1) {
            for (std::size_t i = 0; i < take; ++i) {
                const double s = gain * in[i];
                out[2 * i] = saturatingAdd(out[2 * i], s);
                out[2 * i + 1] = saturatingAdd(out[2 * i + 1], s);
            }
        } else {
            for (std::size_t i = 0; i < take; ++i) {
                out[2 * i] = saturatingAdd(out[2 * i], gain * in[2 * i]);
                out[2 * i + 1] = saturatingAdd(out[2 * i + 1], gain * in[2 * i + 1]);
            }
        }
        done += take;
        position += take;
    }
    return false;
}
