/*
 * Decodes a TGA held in memory: it reads the header, refuses what it cannot decode, compares the
 * size the header implies with the size given, and then copies the pixels from blue-first to
 * red-first order. Dimensions and pixels are written only once these checks have passed, so a
 * refused file leaves them as they were.
 */
#include "app/shell/TgaImage.h"

namespace {

// Low byte first: the bytes 0x2C, 0x01 give 300.
std::uint16_t little16(const std::uint8_t* bytes) { return static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8)); }

} // namespace

TgaImage::Result TgaImage::Decode(const std::uint8_t* data, std::size_t size, TgaImage& image)
{
    if (size <= headerSize)
        return Result::HeaderOnly;

    const std::uint8_t idLength = data[0];
    const std::uint8_t colourMapType = data[1];
    const std::uint8_t imageType = data[2];
    const std::uint16_t colourMapLength = little16(data + 5);
    const std::uint8_t colourMapEntryBits = data[7];
    // Read as signed, so a stored 32768 or more turns negative and ends as BadDimensions.
    const int width = static_cast<std::int16_t>(little16(data + 12));
    const int height = static_cast<std::int16_t>(little16(data + 14));
    const int bitsPerPixel = static_cast<std::int8_t>(data[16]);
    const bool topToBottom = (data[17] & 0x20) != 0;

    if (imageType != 2)
        return Result::NotUncompressed;
    const int bytesPerPixel = bitsPerPixel / 8;
    if (bytesPerPixel < 3)
        return Result::TooFewBits;
    if (width <= 0 || height <= 0)
        return Result::BadDimensions;

    // A true-colour image may still carry a colour map; its entries are not pixels.
    const std::uint64_t colourMapBytes =
        colourMapType != 0 ? std::uint64_t{colourMapLength} * ((colourMapEntryBits + 7u) / 8u) : 0;
    const std::uint64_t pixelStart = headerSize + idLength + colourMapBytes;
    const std::uint64_t rowBytes = std::uint64_t(width) * std::uint64_t(bytesPerPixel);
    // Summed in 64 bits, so large dimensions cannot wrap round. A 100 x 50 image at 24 bits
    // without ID or colour map needs 18 + 300 * 50 = 15018 bytes.
    const std::uint64_t required = pixelStart + rowBytes * std::uint64_t(height);
    if (required > size) {
        image.requiredSize = required;
        return Result::Truncated;
    }

    // True just when a pixel takes four bytes, so source[3] exists.
    const bool hasAlpha = bitsPerPixel >= 32 && bitsPerPixel < 40;
    image.width = width;
    image.height = height;
    image.rgba.assign(std::size_t(width) * std::size_t(height) * 4, 0);
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* source = data + pixelStart + std::uint64_t(y) * rowBytes;
        // Without the top-to-bottom bit the file starts with the bottom row: at height 4, file row
        // 0 goes to row 3.
        const int destinationRow = topToBottom ? y : height - 1 - y;
        std::uint8_t* destination = image.rgba.data() + std::size_t(destinationRow) * std::size_t(width) * 4;
        for (int x = 0; x < width; ++x) {
            destination[0] = source[2];
            destination[1] = source[1];
            destination[2] = source[0];
            destination[3] = hasAlpha ? source[3] : 255;
            source += bytesPerPixel;
            destination += 4;
        }
    }
    return Result::Ok;
}
