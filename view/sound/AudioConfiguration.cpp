#include "view/sound/AudioConfiguration.h"

#include <cstdlib>

#include <alsa/asoundlib.h>
#include <fmt/format.h>

std::string alsaConfigurationFault()
{
    const char* path = std::getenv("ALSA_CONFIG_PATH");
    const std::string where =
        path != nullptr ? fmt::format("the ALSA configuration {} (ALSA_CONFIG_PATH)", path) : "the ALSA configuration";
    if (const int loaded = snd_config_update(); loaded < 0)
        return fmt::format("{} does not load: {}", where, snd_strerror(loaded));
    snd_config_t* definition = nullptr;
    if (const int found = snd_config_search_definition(snd_config, "pcm", "default", &definition); found < 0)
        return fmt::format("{} has no default sound device: {}", where, snd_strerror(found));
    snd_config_delete(definition);
    return {};
}
