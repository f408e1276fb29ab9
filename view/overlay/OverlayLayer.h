#pragma once

// One layer of move-number text, indexed by a BoardCell's labelLayer.
struct OverlayLayer {
    float heightFactor; // height above the board in stone heights, before the mode's label lift
    float colour[4];    // RGBA
    bool empty;         // the layer's buffer holds no text
};

constexpr int overlayLayerCount = 3;

// Layer 0 lies on the board (drawn in pass 0), 1 and 2 on black and white
// stones (pass 1). UI thread only.
extern OverlayLayer overlayLayers[overlayLayerCount];
