/*
 * Builds a complete PNG in memory and writes it in one go: the scanlines are compressed as one
 * zlib stream, then wrapped with the header and end marker into checksummed chunks. The pixel
 * buffer must hold width * height * 3 bytes.
 */
#include "view/PngWriter.h"

#include <fstream>

#include <zlib.h>

namespace {
// PNG numbers are big-endian: 1024 comes out as 00 00 04 00.
void put32(std::string& out, std::uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<char>((v >> shift) & 0xff));
}

// One chunk: length, type, data, and the CRC over type and data.
void chunk(std::string& out, const char type[4], const std::string& data)
{
    // The length counts the data alone, neither type nor CRC, so IEND writes 0.
    put32(out, static_cast<std::uint32_t>(data.size()));
    const std::string body = std::string(type, 4) + data;
    out += body;
    put32(out, static_cast<std::uint32_t>(
                   crc32(0L, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
}
} // namespace

bool writePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgb)
{
    // Every scanline with filter type 0 (none) in front.
    std::string raw;
    // Each row takes one filter byte more than its pixels: 768 * (1024 * 3 + 1) = 2360064 bytes.
    raw.reserve(static_cast<size_t>(height) * (width * 3 + 1));
    for (int y = 0; y < height; ++y) {
        raw.push_back('\0');
        raw.append(reinterpret_cast<const char*>(rgb.data()) + static_cast<size_t>(y) * width * 3,
                   static_cast<size_t>(width) * 3);
    }
    // packedSize goes in as the buffer's capacity and comes back as the length used, hence the
    // resize afterwards.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::string packed(packedSize, '\0');
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(raw.data()),
                  static_cast<uLong>(raw.size()), 6) != Z_OK)
        return false;
    packed.resize(packedSize);

    std::string header;
    put32(header, static_cast<std::uint32_t>(width));
    put32(header, static_cast<std::uint32_t>(height));
    // The explicit length keeps the zero bytes, at which a plain literal would end; the header
    // must total 4 + 4 + 5 = 13 bytes.
    header += std::string("\x08\x02\x00\x00\x00", 5); // 8 bits, RGB, deflate, no filter, no interlace
    std::string file("\x89PNG\r\n\x1a\n", 8);
    chunk(file, "IHDR", header);
    chunk(file, "IDAT", packed);
    chunk(file, "IEND", "");
    std::ofstream out(path, std::ios::binary);
    out.write(file.data(), static_cast<std::streamsize>(file.size()));
    // A failed open also leaves the stream in a failed state, so this one test covers opening and
    // writing.
    return static_cast<bool>(out);
}
