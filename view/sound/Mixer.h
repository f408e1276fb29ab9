#pragma once

#include <cstdint>
#include <mutex>
#include <span>
#include <vector>

#include <portaudio.h>

#include "view/sound/PlayingSound.h"

class Sound;

enum class MixerCommand {
    Play = 0,
    StopAll = 1,
};

// Adds every playing sound into the buffers of one stereo output stream of
// 32-bit integers at 44100 Hz on the default device. The stream's callback runs
// on PortAudio's thread; sounds are started from any thread. After a quarter
// of a second with nothing to play the stream finishes, so that no thread
// wakes for silence, and the next sound starts it again.
class Mixer {
public:
    static constexpr int channels = 2;
    static constexpr int sampleRate = 44100;

    // Selects the constructor of a mixer without a stream.
    struct NoOutput {};

    // Opens and starts the output stream; from then on PortAudio's thread calls
    // mixCallback. Throws SoundOutputError, after logging the same text at error
    // level, when the output cannot be opened.
    Mixer();
    // A mixer with no stream: nothing mixes unless the owner calls mix().
    explicit Mixer(NoOutput);
    // Closes the stream (discarding what is queued) before the list goes.
    ~Mixer();
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    // Play: starts the stream if it was stopped, then appends sound at volume
    // (unbounded; 1.0 plays the file's samples at half, leaving headroom for a
    // second sound); it is heard from the next buffer on. StopAll: stops the
    // stream (queued buffers play out), then drops every playing sound. Other
    // values do nothing. Any thread except the audio thread; takes the stream
    // lock, then briefly the mixer lock. sound must outlive this mixer.
    void command(MixerCommand command, const Sound* sound, double volume, bool loop);

    // How many sounds are on the list. Takes the mixer lock.
    int playingCount() const;
    // Whether the output stream is running (false while it rests, and without a stream).
    bool streamActive() const { return stream != nullptr && Pa_IsStreamActive(stream) == 1; }

    // Fills one interleaved stereo buffer: silence plus every playing sound, in
    // the order they were started; sounds that finish leave the list. Holds the
    // mixer lock for the one pass over the list and allocates nothing. The audio
    // thread's work, or the owner's for a mixer with no stream.
    void mix(std::span<std::int32_t> stereo);

    // The stream callback (PaStreamCallback); userData is the Mixer. Always paContinue.
    static int mixCallback(const void* input, void* output, unsigned long frameCount,
                           const PaStreamCallbackTimeInfo* timeInfo, PaStreamCallbackFlags statusFlags, void* userData);

private:
    PaStream* stream = nullptr;
    bool portAudioStarted = false;
    // The stream lock: serialises starting and stopping the stream with the
    // appends and clears that go with them. Taken before the mixer lock; never
    // by the callback, so holding it across Pa_StopStream cannot deadlock.
    std::mutex streamLock;
    // The mixer lock: guards playing. Innermost: nothing else is taken under it.
    mutable std::mutex lock;
    // Held by value with room reserved, so the callback's removals free nothing.
    std::vector<PlayingSound> playing;
    // Guarded by the mixer lock: the callback has let the stream finish (after
    // a stretch of silence), so the next Play must start it again.
    bool ending = false;
    // Audio thread only: frames of silence since the last sound.
    unsigned long silentFrames = 0;
};
