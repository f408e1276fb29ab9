#pragma once

#include <glyphy/glyphy.h>

// What the overlay knows of one glyph: its ink box and advance in em units
// (y upwards) and where its blob lies in the atlas.
struct GlyphInfo {
    // Empty when the glyph has no outline.
    glyphy_extents_t extents{GLYPHY_INFINITY, GLYPHY_INFINITY, -GLYPHY_INFINITY, -GLYPHY_INFINITY};
    double advance = 0.0;
    int isEmpty = 1;           // the extents are empty: nothing to draw
    unsigned nominalWidth = 0; // the blob's grid, below 64 each
    unsigned nominalHeight = 0;
    unsigned atlasX = 0; // item position; meaningful only when !isEmpty
    unsigned atlasY = 0;
};
