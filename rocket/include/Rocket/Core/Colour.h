/*
 * Holds a colour as four plain bytes that can be built and compared at compile time.
 */
#pragma once

namespace Rocket::Core {

// An 8-bit-per-channel RGBA colour, laid out red, green, blue, alpha.
struct Colourb {
    unsigned char red = 255;
    unsigned char green = 255;
    unsigned char blue = 255;
    unsigned char alpha = 255;

    constexpr Colourb() = default;
    // Alpha may be left out: Colourb(0, 0, 0) is opaque black, while Colourb() is opaque white.
    constexpr Colourb(unsigned char r, unsigned char g, unsigned char b, unsigned char a = 255)
        : red(r), green(g), blue(b), alpha(a) {}
    constexpr bool operator==(const Colourb& o) const
    {
        return red == o.red && green == o.green && blue == o.blue && alpha == o.alpha;
    }
    constexpr bool operator!=(const Colourb& o) const { return !(*this == o); }
};

}  // namespace Rocket::Core
