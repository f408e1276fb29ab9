/*
 * Checks how GlyphVertex::make packs a glyph's atlas cell, grid size and quad corner into two
 * floats, while x and y pass through unchanged.
 */
#include <gtest/gtest.h>

#include "view/overlay/GlyphVertex.h"

namespace {

GlyphInfo glyphAt(unsigned atlasX, unsigned atlasY, unsigned width, unsigned height)
{
    GlyphInfo glyph;
    glyph.atlasX = atlasX;
    glyph.atlasY = atlasY;
    glyph.nominalWidth = width;
    glyph.nominalHeight = height;
    glyph.isEmpty = 0;
    return glyph;
}

} // namespace

TEST(GlyphVertex, PacksItemGridAndCornerIntoTwoFloats)
{
    struct Case {
        unsigned cornerX, cornerY;
        float high, low;
    };
    // Column and width give 128 * 3 + 2 * 20 = 424, row and height 128 * 5 + 2 * 17 = 674; the
    // corner bit adds 0 or 1.
    const GlyphInfo glyph = glyphAt(3, 5, 20, 17);
    for (const Case& c : {Case{0, 0, 424, 674}, Case{0, 1, 424, 675}, Case{1, 0, 425, 674}, Case{1, 1, 425, 675}}) {
        const GlyphVertex v = GlyphVertex::make(1.5f, -2.0f, glyph, c.cornerX, c.cornerY);
        EXPECT_EQ(v.x, 1.5f);
        EXPECT_EQ(v.y, -2.0f);
        EXPECT_EQ(v.glyphHigh, c.high) << "corner " << c.cornerX << c.cornerY;
        EXPECT_EQ(v.glyphLow, c.low) << "corner " << c.cornerX << c.cornerY;
    }
}

TEST(GlyphVertex, LargestCodeStaysExact)
{
    // The last item of a 2048 x 1024 atlas with the largest grid.
    const GlyphVertex v = GlyphVertex::make(0, 0, glyphAt(31, 31, 63, 63), 1, 1);
    // This is 4095, far below 2^24, up to which a float holds every whole number.
    EXPECT_EQ(v.glyphHigh, 128.0f * 31 + 2 * 63 + 1);
    EXPECT_EQ(v.glyphLow, 128.0f * 31 + 2 * 63 + 1);
}
