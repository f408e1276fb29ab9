#pragma once

#include "view/overlay/GlyphInfo.h"

// One corner of a glyph quad as the overlay's vertex shader reads it
// ("a_glyph_vertex"): the position in text space and the glyph code split
// into two floats that hold 16 bits each exactly.
struct GlyphVertex {
    float x;
    float y;
    float glyphHigh; // 128 atlasX + 2 nominalWidth + cornerX
    float glyphLow;  // 128 atlasY + 2 nominalHeight + cornerY

    // cornerX: 0 on the ink box's left edge, 1 on its right; cornerY: 0 at
    // the bottom, 1 at the top.
    static GlyphVertex make(float x, float y, const GlyphInfo& glyph, unsigned cornerX, unsigned cornerY);
};
static_assert(sizeof(GlyphVertex) == 16, "the vertex buffer packs four floats per vertex");
