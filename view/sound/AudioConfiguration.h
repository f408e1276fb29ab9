#pragma once

#include <string>

// Why ALSA could give PortAudio no default output device, or empty when its
// configuration loads and resolves the default PCM. PortAudio's ALSA device
// listing asserts (ending the process) when the configuration yields no device
// at all, as an empty or missing configuration file does; this is checked
// first so that the failure reaches the user as a message. Opens no device.
// Call it before Pa_Initialize; any thread.
std::string alsaConfigurationFault();
