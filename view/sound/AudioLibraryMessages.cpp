/*
 * Installs empty callbacks as the process-wide message handlers of ALSA and JACK; one function
 * serves both JACK's errors and its information.
 */
#include "view/sound/AudioLibraryMessages.h"

#include <alsa/asoundlib.h>
#include <jack/jack.h>

namespace {

void ignoreAlsaMessage(const char*, int, const char*, int, const char*, ...) {}
void ignoreJackMessage(const char*) {}

} // namespace

void silenceAudioLibraryMessages()
{
    snd_lib_error_set_handler(&ignoreAlsaMessage);
    jack_set_error_function(&ignoreJackMessage);
    jack_set_info_function(&ignoreJackMessage);
}
