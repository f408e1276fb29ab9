/*
 * Checks the ALSA setup in three stages, file types, loading, then the default PCM, and returns
 * the text of the first failure.
 */
#include "view/sound/AudioConfiguration.h"

#include <cstdlib>
#include <filesystem>
#include <string_view>

#include <alsa/asoundlib.h>
#include <fmt/format.h>

std::string alsaConfigurationFault()
{
    const char* path = std::getenv("ALSA_CONFIG_PATH");
    const std::string where =
        path != nullptr ? fmt::format("the ALSA configuration {} (ALSA_CONFIG_PATH)", path) : "the ALSA configuration";
    // ALSA opens these itself, blocking: a FIFO among them would hold the start.
    if (path != nullptr) {
        // Walks the colon-separated list: "a:b" yields a, then b, and the last entry leaves the
        // list empty.
        for (std::string_view list(path); !list.empty();) {
            const std::size_t colon = list.find(':');
            const std::string file(list.substr(0, colon));
            list = colon == std::string_view::npos ? std::string_view() : list.substr(colon + 1);
            // With an error code, status does not throw; a missing file passes here and is left to
            // the load below.
            std::error_code error;
            const auto status = std::filesystem::status(file, error);
            if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status))
                return fmt::format("{} is no regular file", where);
        }
    }
    if (const int loaded = snd_config_update(); loaded < 0)
        return fmt::format("{} does not load: {}", where, snd_strerror(loaded));
    snd_config_t* definition = nullptr;
    if (const int found = snd_config_search_definition(snd_config, "pcm", "default", &definition); found < 0)
        return fmt::format("{} has no default sound device: {}", where, snd_strerror(found));
    // The search returns an expanded copy that the caller owns; the global snd_config stays
    // loaded.
    snd_config_delete(definition);
    return {};
}
