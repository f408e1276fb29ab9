#pragma once

// What the next TavloView::draw must redo; OR-ed together in an int.
enum DirtyBits : int {
    DirtySize = 1,       // board size: "NDIM" and the metric uniforms
    DirtyBoard = 2,      // board copy, hover stone, stone block, captured counts, bowl stones
    DirtyLabels = 8,     // overlay text
    DirtyRedraw = 0x10,  // just draw the frame
    DirtyMetrics = 0x20, // metric uniforms, gamma and contrast
    DirtyAll = 0x3f,
};
