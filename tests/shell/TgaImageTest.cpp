/*
 * Builds small TGA files in memory and checks what TgaImage::Decode makes of them. Tga holds a
 * valid 2 by 2 header by default and bytes() lays the file out, so a test states only what
 * differs. Accepted files are compared as top-down RGBA bytes; rejected ones must give the right
 * reason and leave the image empty.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/shell/TgaImage.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// A TGA file: the 18-byte header, then the ID, the colour map and the pixels as given.
struct Tga {
    // Type 2 is uncompressed true colour.
    std::uint8_t type = 2;
    std::uint8_t bits = 32;
    // Bit 0x20 marks the first file row as the top one; without it the rows run from the bottom
    // up.
    std::uint8_t descriptor = 0;
    int width = 2;
    int height = 2;
    std::string id;
    std::uint16_t colourMapEntries = 0;
    std::uint8_t colourMapBits = 0;
    Bytes pixels;

    Bytes bytes() const
    {
        Bytes file(18, 0);
        // The length has a single byte, so an ID can have at most 255 characters.
        file[0] = static_cast<std::uint8_t>(id.size());
        file[1] = colourMapEntries ? 1 : 0;
        file[2] = type;
        file[5] = colourMapEntries & 0xFF;
        file[6] = colourMapEntries >> 8;
        file[7] = colourMapBits;
        // Sizes are stored low byte first. Negative ones keep their low 16 bits: a height of -2
        // becomes FE FF, which reads as -2 again in a signed 16-bit field.
        file[12] = width & 0xFF;
        file[13] = (width >> 8) & 0xFF;
        file[14] = height & 0xFF;
        file[15] = (height >> 8) & 0xFF;
        file[16] = bits;
        file[17] = descriptor;
        file.insert(file.end(), id.begin(), id.end());
        // Entry bits are rounded up to whole bytes: 24 bits give (24 + 7) / 8 = 3, so 3 entries
        // add 9 filler bytes. The filler value does not occur in the test pixels, so reading the
        // map by mistake would show.
        file.insert(file.end(), std::size_t(colourMapEntries) * ((colourMapBits + 7) / 8), 0xEE);
        file.insert(file.end(), pixels.begin(), pixels.end());
        return file;
    }
};

TgaImage::Result decode(const Bytes& file, TgaImage& image)
{
    return TgaImage::Decode(file.data(), file.size(), image);
}

// Pixels in file order: BGRA (or BGR) per pixel.
const Bytes twoByTwo32 = {
    0x01, 0x02, 0x03, 0x04, /**/ 0x11, 0x12, 0x13, 0x14, // file row 0
    0x21, 0x22, 0x23, 0x24, /**/ 0x31, 0x32, 0x33, 0x34, // file row 1
};

TEST(TgaImage, BottomUp32BitPutsTheLastFileRowFirstWithItsAlpha)
{
    Tga tga;
    tga.pixels = twoByTwo32;
    TgaImage image;
    ASSERT_EQ(decode(tga.bytes(), image), TgaImage::Result::Ok);
    EXPECT_EQ(image.width, 2);
    EXPECT_EQ(image.height, 2);
    // File row 1 comes first and each pixel swaps blue and red: 21 22 23 24 turns into 23 22 21
    // 24, with the alpha left in place.
    const Bytes expected = {0x23, 0x22, 0x21, 0x24, 0x33, 0x32, 0x31, 0x34,
                            0x03, 0x02, 0x01, 0x04, 0x13, 0x12, 0x11, 0x14};
    EXPECT_EQ(image.rgba, expected);
}

TEST(TgaImage, TopDown24BitKeepsFileOrderWithOpaqueAlpha)
{
    Tga tga;
    tga.bits = 24;
    tga.descriptor = 0x20;
    tga.width = 3;
    tga.height = 1;
    // Three pixels of 3 bytes with no row padding; each gains an alpha of 0xFF, so 9 bytes become
    // 12.
    tga.pixels = {0x01, 0x02, 0x03, 0x11, 0x12, 0x13, 0x21, 0x22, 0x23};
    TgaImage image;
    ASSERT_EQ(decode(tga.bytes(), image), TgaImage::Result::Ok);
    const Bytes expected = {0x03, 0x02, 0x01, 0xFF, 0x13, 0x12, 0x11, 0xFF, 0x23, 0x22, 0x21, 0xFF};
    EXPECT_EQ(image.rgba, expected);
}

TEST(TgaImage, SkipsTheIdFieldAndTheColourMap)
{
    Tga tga;
    tga.descriptor = 0x20;
    tga.id = "made by hand";
    tga.colourMapEntries = 3;
    tga.colourMapBits = 24;
    // The pixels start at 18 + 12 ID bytes + 9 map bytes = 39.
    tga.pixels = twoByTwo32;
    TgaImage image;
    ASSERT_EQ(decode(tga.bytes(), image), TgaImage::Result::Ok);
    // Four pixels of 4 bytes; stopping here on a mismatch keeps the indexing below in range.
    ASSERT_EQ(image.rgba.size(), 16u);
    EXPECT_EQ(image.rgba[0], 0x03); // the first pixel, not an ID byte
    EXPECT_EQ(image.rgba[3], 0x04);
    EXPECT_EQ(image.rgba[15], 0x34);
}

struct RejectCase {
    const char* name;
    Tga tga;
    std::size_t keep; // bytes of the file given to the decoder; 0: all
    TgaImage::Result result;
};
void PrintTo(const RejectCase& c, std::ostream* os) { *os << c.name; }

class TgaRejects : public ::testing::TestWithParam<RejectCase> {};

TEST_P(TgaRejects, WithTheReason)
{
    Bytes file = GetParam().tga.bytes();
    if (GetParam().keep)
        file.resize(GetParam().keep);
    TgaImage image;
    EXPECT_EQ(decode(file, image), GetParam().result);
    // A rejected file must not leave partly decoded pixels behind.
    EXPECT_TRUE(image.rgba.empty());
}

// Starts from a valid image and applies one change, so a rejection can be traced to that change.
// The lambdas in the table capture nothing, which lets them convert to this plain function
// pointer.
Tga with(void (*change)(Tga&))
{
    Tga tga;
    tga.pixels = twoByTwo32;
    change(tga);
    return tga;
}

// NegativeBits stores 0xE0, which is -32 as a signed byte and so counts as too few.
// LastPixelMissing keeps 33 of 34 bytes. HugeDimensions asks for 32767 * 32767 * 4 = 4294705156
// bytes, more than a signed 32-bit number holds, and still has to be found too short.
// IdLongerThanFile ends 20 bytes into a 200-byte ID, before any pixel.
INSTANTIATE_TEST_SUITE_P(
    Table, TgaRejects,
    ::testing::Values(
        RejectCase{"HeaderOnly", with([](Tga& t) { t.pixels.clear(); }), 0, TgaImage::Result::HeaderOnly},
        RejectCase{"RunLength", with([](Tga& t) { t.type = 10; }), 0, TgaImage::Result::NotUncompressed},
        RejectCase{"ColourMapped", with([](Tga& t) { t.type = 1; }), 0, TgaImage::Result::NotUncompressed},
        RejectCase{"Greyscale", with([](Tga& t) { t.type = 3; }), 0, TgaImage::Result::NotUncompressed},
        RejectCase{"SixteenBit", with([](Tga& t) { t.bits = 16; }), 0, TgaImage::Result::TooFewBits},
        RejectCase{"NegativeBits", with([](Tga& t) { t.bits = 0xE0; }), 0, TgaImage::Result::TooFewBits},
        RejectCase{"ZeroWidth", with([](Tga& t) { t.width = 0; }), 0, TgaImage::Result::BadDimensions},
        RejectCase{"NegativeHeight", with([](Tga& t) { t.height = -2; }), 0, TgaImage::Result::BadDimensions},
        RejectCase{"LastPixelMissing", with([](Tga& t) {}), 18 + 15, TgaImage::Result::Truncated},
        RejectCase{"HugeDimensions", with([](Tga& t) { t.width = t.height = 32767; }), 0, TgaImage::Result::Truncated},
        RejectCase{"IdLongerThanFile", with([](Tga& t) { t.id = std::string(200, 'x'); }), 18 + 20,
                   TgaImage::Result::Truncated}),
    [](const ::testing::TestParamInfo<RejectCase>& info) { return std::string(info.param.name); });

TEST(TgaImage, TruncatedReportsTheSizeItsHeaderNeeds)
{
    Tga tga;
    tga.pixels = twoByTwo32;
    Bytes file = tga.bytes();
    file.pop_back();
    TgaImage image;
    ASSERT_EQ(decode(file, image), TgaImage::Result::Truncated);
    // The size counts the whole file, 18 header bytes and 2 * 2 * 4 pixel bytes, not just the one
    // byte that is missing.
    EXPECT_EQ(image.requiredSize, 18u + 16u);
}

} // namespace
