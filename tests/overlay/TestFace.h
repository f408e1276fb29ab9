#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

// The overlay font opened from the data folder, closed with the object.
class TestFace {
public:
    TestFace();
    ~TestFace();
    TestFace(const TestFace&) = delete;
    TestFace& operator=(const TestFace&) = delete;

    FT_Library library = nullptr;
    FT_Face face = nullptr; // null when the font could not be opened
};
