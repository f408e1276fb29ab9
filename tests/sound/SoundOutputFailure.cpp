// Opens the sound output the way the program starts and, when it cannot be
// opened, ends the same way: the message on standard error and a failure status.
#include <cstdio>
#include <cstdlib>

#include "view/sound/SoundOutputError.h"
#include "view/sound/SoundPlayer.h"

int main()
{
    try {
        SoundPlayer player;
    } catch (const SoundOutputError& error) {
        std::fprintf(stderr, "Tavlo cannot run without sound output: %s\n", error.what());
        return EXIT_FAILURE;
    }
    return EXIT_SUCCESS;
}
