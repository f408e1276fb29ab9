/*
 * Decodes each sound on first request and plays it from the cache.
 */
#include "view/sound/SoundPlayer.h"

#include <tuple>

SoundPlayer::SoundPlayer() = default;

SoundPlayer::SoundPlayer(Mixer::NoOutput noOutput)
    : soundMixer(noOutput)
{}

void SoundPlayer::preload(const std::vector<std::string>& names)
{
    for (const auto& name : names)
        getSound(name);
}

const Sound* SoundPlayer::getSound(const std::string& name)
{
    // Held while a miss decodes, so other lookups wait.
    std::lock_guard guard(cacheLock);
    auto found = cache.find(name);
    // Sound cannot be copied or moved, so emplace constructs it inside the map.
    if (found == cache.end())
        found = cache.emplace(std::piecewise_construct, std::forward_as_tuple(name), std::forward_as_tuple(name)).first;
    // Map nodes stay put, so later insertions keep this pointer valid.
    return &found->second;
}

void SoundPlayer::play(const std::string& name, double volume)
{
    soundMixer.command(MixerCommand::Play, getSound(name), volume, false);
}
