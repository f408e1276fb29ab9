// Saves one X window as a PNG: window_shot WINDOW-ID FILE. The screenshot
// script uses it on the program's window.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "PngWriter.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: window_shot WINDOW-ID FILE\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "window_shot: no X display\n");
        return 1;
    }
    const Window id = std::strtoul(argv[1], nullptr, 0);
    XWindowAttributes attributes;
    XImage* image = nullptr;
    if (XGetWindowAttributes(display, id, &attributes))
        image = XGetImage(display, id, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
    if (image == nullptr) {
        std::fprintf(stderr, "window_shot: window %s cannot be read\n", argv[1]);
        XCloseDisplay(display);
        return 1;
    }
    std::vector<std::uint8_t> rgb;
    rgb.reserve(static_cast<size_t>(attributes.width) * attributes.height * 3);
    for (int y = 0; y < attributes.height; ++y)
        for (int x = 0; x < attributes.width; ++x) {
            const unsigned long value = XGetPixel(image, x, y);
            rgb.push_back(static_cast<std::uint8_t>((value >> 16) & 0xff));
            rgb.push_back(static_cast<std::uint8_t>((value >> 8) & 0xff));
            rgb.push_back(static_cast<std::uint8_t>(value & 0xff));
        }
    XDestroyImage(image);
    XCloseDisplay(display);
    const bool written = writePng(argv[2], attributes.width, attributes.height, rgb);
    if (!written)
        std::fprintf(stderr, "window_shot: %s cannot be written\n", argv[2]);
    return written ? 0 : 1;
}
