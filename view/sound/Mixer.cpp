#include "view/sound/Mixer.h"

#include <algorithm>
#include <cassert>

#include <fmt/format.h>

#include "game/Logger.h"
#include "view/sound/AudioConfiguration.h"
#include "view/sound/AudioLibraryMessages.h"
#include "view/sound/SoundOutputError.h"

namespace {

// The view stops adding sounds at five; room for more keeps appends from allocating.
constexpr std::size_t reservedSounds = 32;
constexpr double suggestedLatencySeconds = 0.02;
// A quarter of a second of silence before the stream rests: sounds that
// follow each other closely (collisions while the pointer moves) find it running.
constexpr unsigned long silenceBeforeRest = Mixer::sampleRate / 4;

} // namespace

Mixer::Mixer()
{
    playing.reserve(reservedSounds);
    silenceAudioLibraryMessages();
    // PortAudio would end the process on an assertion when ALSA lists no device.
    if (const std::string fault = alsaConfigurationFault(); !fault.empty()) {
        const std::string text = "Unable to open stream for output: " + fault;
        consoleLogger()->error(text);
        throw SoundOutputError(text);
    }
    // A failed initialisation shows up as a failed open just below.
    Pa_Initialize();
    portAudioStarted = true;

    PaStreamParameters output{};
    output.device = Pa_GetDefaultOutputDevice();
    output.channelCount = channels;
    output.sampleFormat = paInt32;
    output.suggestedLatency = suggestedLatencySeconds;
    output.hostApiSpecificStreamInfo = nullptr;

    const PaError opened = Pa_OpenStream(&stream, nullptr, &output, static_cast<double>(sampleRate),
                                         paFramesPerBufferUnspecified, paNoFlag, &Mixer::mixCallback, this);
    if (opened != paNoError) {
        stream = nullptr;
        Pa_Terminate();
        const std::string text = fmt::format("Unable to open stream for output. Portaudio error code: {}", opened);
        consoleLogger()->error(text);
        throw SoundOutputError(text);
    }
    Pa_StartStream(stream);
}

Mixer::Mixer(NoOutput) { playing.reserve(reservedSounds); }

Mixer::~Mixer()
{
    if (stream)
        Pa_CloseStream(stream);
    if (portAudioStarted)
        Pa_Terminate();
}

void Mixer::command(MixerCommand command, const Sound* sound, double volume, bool loop)
{
    switch (command) {
    case MixerCommand::Play: {
        assert(sound);
        // Held through the append, so a StopAll on another thread cannot fall
        // between the start and the append and leave the sound on a stopped stream.
        std::lock_guard control(streamLock);
        if (stream && Pa_IsStreamStopped(stream) != 0)
            Pa_StartStream(stream);
        bool ended;
        {
            std::lock_guard guard(lock);
            playing.push_back(PlayingSound{sound, 0, loop, volume});
            ended = ending;
            ending = false;
        }
        // The callback let the stream finish after a stretch of silence; what it
        // still has queued is silence, so it is dropped rather than waited for.
        if (stream && ended) {
            Pa_AbortStream(stream);
            Pa_StartStream(stream);
        }
        break;
    }
    case MixerCommand::StopAll: {
        std::lock_guard control(streamLock);
        // Stopped before the mixer lock is taken: Pa_StopStream waits for the
        // callback, which needs that lock.
        if (stream)
            Pa_StopStream(stream);
        std::lock_guard guard(lock);
        playing.clear();
        ending = false;
        break;
    }
    }
}

int Mixer::playingCount() const
{
    std::lock_guard guard(lock);
    return static_cast<int>(playing.size());
}

void Mixer::mix(std::span<std::int32_t> stereo)
{
    std::fill(stereo.begin(), stereo.end(), 0);
    std::lock_guard guard(lock);
    std::size_t kept = 0;
    for (std::size_t i = 0; i < playing.size(); ++i) {
        if (!playing[i].mixInto(stereo))
            playing[kept++] = playing[i];
    }
    playing.resize(kept);
}

int Mixer::mixCallback(const void*, void* output, unsigned long frameCount, const PaStreamCallbackTimeInfo*,
                       PaStreamCallbackFlags, void* userData)
{
    auto* mixer = static_cast<Mixer*>(userData);
    mixer->mix({static_cast<std::int32_t*>(output), static_cast<std::size_t>(frameCount) * channels});
    // With nothing to play for a while the stream is let finish, so that its
    // thread stops waking for silence; the next Play starts it again.
    std::lock_guard guard(mixer->lock);
    if (!mixer->playing.empty()) {
        mixer->silentFrames = 0;
        return paContinue;
    }
    mixer->silentFrames += frameCount;
    if (mixer->silentFrames < silenceBeforeRest)
        return paContinue;
    mixer->silentFrames = 0;
    mixer->ending = true;
    return paComplete;
}
