#pragma once

// Routes the messages that ALSA and JACK print on standard error while PortAudio
// probes its host interfaces (no JACK server, cards that are not there) to no-op
// handlers, so the program's standard error carries only its own log. Call it
// before Pa_Initialize; idempotent, any thread.
void silenceAudioLibraryMessages();
