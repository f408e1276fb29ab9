// Saves one X window as a PNG: window_shot WINDOW-ID FILE. The screenshot
// script uses it on the program's window.
#include <cstdio>
#include <cstdlib>

#include "support/WindowPng.h"

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: window_shot WINDOW-ID FILE\n");
        return 2;
    }
    if (!saveWindowPng(std::strtoul(argv[1], nullptr, 0), argv[2])) {
        std::fprintf(stderr, "window_shot: window %s cannot be read or %s cannot be written\n", argv[1], argv[2]);
        return 1;
    }
    return 0;
}
