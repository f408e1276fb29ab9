#pragma once

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "view/sound/Mixer.h"
#include "view/sound/Sound.h"

// The view's sound service: decoded sounds cached by file name, never evicted,
// and the mixer that plays them on the default output.
class SoundPlayer {
public:
    // Opens the sound output; throws SoundOutputError when it cannot be opened.
    SoundPlayer();
    // A player whose mixer has no stream (see Mixer::NoOutput).
    explicit SoundPlayer(Mixer::NoOutput);

    // getSound for each name, in order; call it at start-up so playing reads no file.
    void preload(const std::vector<std::string>& names);
    // The cached sound of that name (the path as given), read on the calling
    // thread on a miss. Never null; valid as long as this player. Takes the cache lock.
    const Sound* getSound(const std::string& name);
    // Starts the sound at volume and returns at once; heard from the next buffer on.
    void play(const std::string& name, double volume);
    // How many sounds are playing. Takes the mixer lock.
    int playingCount() const { return soundMixer.playingCount(); }
    Mixer& mixer() { return soundMixer; }

private:
    // The cache lock: guards cache, so a sound first played from two threads is read once.
    std::mutex cacheLock;
    std::map<std::string, Sound> cache;
    // Declared after the cache, so destroyed first: the stream stops before any sound goes.
    Mixer soundMixer;
};
