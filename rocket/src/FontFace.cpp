/*
 * Owns one FreeType face with its file bytes, and creates one handle per pixel size on first
 * request.
 */
#include "FontFace.h"

#include "FontFaceHandle.h"

namespace Rocket::Core {

FontFace::FontFace(FT_Face face_, std::vector<unsigned char>&& data_, String family_, bool bold_, bool italic_)
    : face(face_), data(std::move(data_)), family(std::move(family_)), bold(bold_), italic(italic_)
{
}

FontFace::~FontFace()
{
    // Handles point back to this face, so they go first. The font bytes outlive FT_Done_Face
    // because members are destroyed after this body.
    handles.clear();
    FT_Done_Face(face);
}

bool FontFace::SelectSize(int size)
{
    if (size == current_size) return true;
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(size)) != 0) return false;
    current_size = size;
    return true;
}

FontFaceHandle* FontFace::GetHandle(int size)
{
    auto& handle = handles[size];
    if (!handle) handle = std::make_unique<FontFaceHandle>(this, size);
    return handle.get();
}

void FontFace::ReleaseTextures()
{
    for (auto& [size, handle] : handles) handle->ReleaseTexture(nullptr);
}

}  // namespace Rocket::Core
