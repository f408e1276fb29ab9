#include "view/overlay/OverlayLayer.h"

// Light text on black stones, dark text on white ones.
OverlayLayer overlayLayers[overlayLayerCount] = {
    {0.0f, {0.0f, 0.0f, 0.0f, 1.0f}, false},
    {1.0f, {0.9f, 0.9f, 0.9f, 1.0f}, false},
    {1.0f, {0.1f, 0.1f, 0.1f, 1.0f}, false},
};
