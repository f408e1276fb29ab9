/*
 * Packs a glyph's atlas position, grid size and quad corner into two floats for the vertex shader.
 */
#include "view/overlay/GlyphVertex.h"

GlyphVertex GlyphVertex::make(float x, float y, const GlyphInfo& glyph, unsigned cornerX, unsigned cornerY)
{
    // A grid width below 64 keeps the last two terms under 128, so atlas column 3, width 20, right
    // corner gives 384 + 40 + 1 = 425.
    const unsigned high = 128 * glyph.atlasX + 2 * glyph.nominalWidth + cornerX;
    const unsigned low = 128 * glyph.atlasY + 2 * glyph.nominalHeight + cornerY;
    return GlyphVertex{x, y, static_cast<float>(high), static_cast<float>(low)};
}
