#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "PngWriter.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

// Saves one window of the X display as a PNG, as a person would see it; false
// when there is no display, the window cannot be read or the file not written.
inline bool saveWindowPng(unsigned long window, const std::string& path)
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return false;
    XWindowAttributes attributes;
    XImage* image = nullptr;
    if (XGetWindowAttributes(display, window, &attributes))
        image = XGetImage(display, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
    std::vector<std::uint8_t> rgb;
    if (image != nullptr) {
        rgb.reserve(static_cast<size_t>(attributes.width) * attributes.height * 3);
        for (int y = 0; y < attributes.height; ++y)
            for (int x = 0; x < attributes.width; ++x) {
                const unsigned long value = XGetPixel(image, x, y);
                rgb.push_back(static_cast<std::uint8_t>((value >> 16) & 0xff));
                rgb.push_back(static_cast<std::uint8_t>((value >> 8) & 0xff));
                rgb.push_back(static_cast<std::uint8_t>(value & 0xff));
            }
        XDestroyImage(image);
    }
    XCloseDisplay(display);
    return image != nullptr && writePng(path, attributes.width, attributes.height, rgb);
}
