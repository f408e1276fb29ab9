#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// An uncompressed true-colour TGA decoded into RGBA bytes, top row first.
class TgaImage {
public:
    enum class Result {
        Ok,
        HeaderOnly,      // 18 bytes or fewer: nothing to show
        NotUncompressed, // image type other than 2
        TooFewBits,      // fewer than 24 bits per pixel
        BadDimensions,   // width or height not positive
        Truncated,       // shorter than its header says
    };

    static constexpr std::size_t headerSize = 18;

    // Decodes size bytes of a whole file. Skips the ID field and any colour map and
    // never reads past the end of data.
    static Result Decode(const std::uint8_t* data, std::size_t size, TgaImage& image);

    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
    // The size the header asks for; set when the result is Truncated.
    std::uint64_t requiredSize = 0;
};
