/*
 * Opens FreeType and the overlay font, leaving handles null on failure, and closes the face before
 * its library.
 */
#include "TestFace.h"

TestFace::TestFace()
{
    if (FT_Init_FreeType(&library) != 0) {
        library = nullptr;
        return;
    }
    if (FT_New_Face(library, "data/gui/default-font.ttf", 0, &face) != 0)
        face = nullptr;
}

TestFace::~TestFace()
{
    if (face)
        FT_Done_Face(face);
    if (library)
        FT_Done_FreeType(library);
}
