/*
 * Opens the default X display, trying 100 times at 50 ms intervals, about five seconds in all.
 */
#include "DisplayHold.h"

#include <X11/Xlib.h>
#include <unistd.h>

DisplayHold::DisplayHold()
{
    for (int tries = 0; tries < 100 && !display; ++tries) {
        display = XOpenDisplay(nullptr);
        if (!display)
            usleep(50 * 1000);
    }
}

DisplayHold::~DisplayHold()
{
    if (display)
        XCloseDisplay(display);
}
