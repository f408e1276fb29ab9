#pragma once

// One SDL window with a compatibility-profile OpenGL context and GLEW, made
// on first use and kept current for the rest of the test process.
class TestGl {
public:
    static constexpr int width = 1024;
    static constexpr int height = 768;

    // False (with the reason on standard error) when no context could be made.
    static bool ensure();
    // Presents the back buffer, so that a screenshot can be checked by eye.
    static void swap();
};

// The overlay's layer table and buffers are process-wide: puts them back as a
// fresh run has them, so one test's text does not reach the next.
void resetOverlayState();
