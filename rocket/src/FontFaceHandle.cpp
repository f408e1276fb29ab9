/*
 * Rasterises glyphs of one font at one pixel size into a growing atlas and uploads that atlas as a
 * texture on demand. GetGlyph fills the cache and the pixels and marks the texture dirty;
 * GetTexture uploads the whole atlas when it is dirty or another render interface asks. The atlas
 * pixels stay in memory, so a released texture can be made again without rasterising.
 */
#include "FontFaceHandle.h"

#include <algorithm>
#include <cstring>

#include <Rocket/Core/Log.h>

#include "FontFace.h"

namespace Rocket::Core {

namespace {
constexpr int maxAtlasHeight = 4096;
}

// Decodes one character and moves i past it; i must be below text.size(). The bytes C3 A9 keep 3
// from the lead byte, then (3 << 6) | 0x29 gives U+00E9. Malformed input yields U+FFFD, and a byte
// that breaks a sequence is left for the next call.
char32_t DecodeUtf8(const String& text, std::size_t& i)
{
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char c = byte(i++);
    if (c < 0x80) return c;
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
    if (extra < 0 || c >= 0xF8) return 0xFFFD;
    char32_t cp = c & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        if (i >= text.size() || (byte(i) & 0xC0) != 0x80) return 0xFFFD;
        cp = (cp << 6) | (byte(i++) & 0x3F);
    }
    return cp;
}

FontFaceHandle::FontFaceHandle(FontFace* face_, int size_) : face(face_), size(size_)
{
    if (face->SelectSize(size)) {
        const FT_Size_Metrics& m = face->GetFace()->size->metrics;
        // FreeType metrics are in 1/64 pixel, so 832 means 13 px.
        ascender = m.ascender / 64.0f;
        descender = -m.descender / 64.0f;
        line_height = m.height / 64.0f;
    }
    if (line_height <= 0) line_height = static_cast<float>(size) * 1.2f;
    while (atlas_width < size * 2 && atlas_width < 2048) atlas_width *= 2;
    atlas.assign(static_cast<std::size_t>(atlas_width) * atlas_height * 4, 0);
}

FontFaceHandle::~FontFaceHandle()
{
    ReleaseTexture(nullptr);
}

// Packs glyphs left to right in rows with a one-pixel gap. At shelf_x 250 in an atlas 256 wide, a
// glyph 10 wide starts a new row. Only the height grows, which keeps stored pixels at their
// offsets, while the new version tells text geometry to rebuild.
bool FontFaceHandle::Place(Vector2i glyph_size, Vector2i& pos)
{
    if (glyph_size.x + 2 > atlas_width) return false;
    if (shelf_x + glyph_size.x + 1 > atlas_width) {
        shelf_y += shelf_height + 1;
        shelf_x = 1;
        shelf_height = 0;
    }
    while (shelf_y + glyph_size.y + 1 > atlas_height) {
        if (atlas_height * 2 > maxAtlasHeight) return false;
        atlas_height *= 2;
        atlas.resize(static_cast<std::size_t>(atlas_width) * atlas_height * 4, 0);
        ++atlas_version;
    }
    pos = {shelf_x, shelf_y};
    shelf_x += glyph_size.x + 1;
    shelf_height = std::max(shelf_height, glyph_size.y);
    return true;
}

const FontFaceHandle::Glyph& FontFaceHandle::GetGlyph(char32_t codepoint)
{
    auto found = glyphs.find(codepoint);
    if (found != glyphs.end()) return found->second;
    // The entry is cached before loading, so a failed glyph is not tried again. One that loads but
    // finds no room keeps its advance and a zero size, and the text keeps its spacing.
    Glyph& glyph = glyphs[codepoint];
    if (!face->SelectSize(size)) return glyph;
    FT_Face ft = face->GetFace();
    glyph.index = FT_Get_Char_Index(ft, codepoint);
    if (FT_Load_Glyph(ft, glyph.index, FT_LOAD_DEFAULT) != 0 || FT_Render_Glyph(ft->glyph, FT_RENDER_MODE_NORMAL) != 0)
        return glyph;
    FT_GlyphSlot slot = ft->glyph;
    glyph.advance = slot->advance.x / 64.0f;
    glyph.bearing = {static_cast<float>(slot->bitmap_left), static_cast<float>(-slot->bitmap_top)};
    const FT_Bitmap& bitmap = slot->bitmap;
    Vector2i bitmap_size{static_cast<int>(bitmap.width), static_cast<int>(bitmap.rows)};
    if (bitmap_size.x == 0 || bitmap_size.y == 0 || bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) return glyph;
    Vector2i pos;
    if (!Place(bitmap_size, pos)) {
        if (atlas_full_reported) return glyph;
        atlas_full_reported = true;
        Log::Message(Log::LT_WARNING, "Font '%s' at %dpx: glyph atlas full, characters from U+%04X on not drawn",
                     face->GetFamily().c_str(), size, static_cast<unsigned>(codepoint));
        return glyph;
    }
    glyph.size = bitmap_size;
    glyph.atlas_pos = pos;
    for (int y = 0; y < bitmap_size.y; ++y) {
        const unsigned char* src = bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bitmap.pitch;
        // Taken after Place, which may reallocate the atlas.
        unsigned char* dst = &atlas[(static_cast<std::size_t>(pos.y + y) * atlas_width + pos.x) * 4];
        for (int x = 0; x < bitmap_size.x; ++x) {
            dst[x * 4 + 0] = 255;
            dst[x * 4 + 1] = 255;
            dst[x * 4 + 2] = 255;
            dst[x * 4 + 3] = src[x];
        }
    }
    texture_dirty = true;
    return glyph;
}

float FontFaceHandle::GetKerning(unsigned left_index, unsigned right_index)
{
    FT_Face ft = face->GetFace();
    if (!left_index || !right_index || !FT_HAS_KERNING(ft) || !face->SelectSize(size)) return 0;
    FT_Vector delta;
    if (FT_Get_Kerning(ft, left_index, right_index, FT_KERNING_DEFAULT, &delta) != 0) return 0;
    return delta.x / 64.0f;
}

// Adds the same kerning and advances as the text drawing code, so measured and drawn widths agree.
float FontFaceHandle::GetStringWidth(const String& text)
{
    float width = 0;
    unsigned previous = 0;
    for (std::size_t i = 0; i < text.size();) {
        const Glyph& glyph = GetGlyph(DecodeUtf8(text, i));
        width += GetKerning(previous, glyph.index) + glyph.advance;
        previous = glyph.index;
    }
    return width;
}

TextureHandle FontFaceHandle::GetTexture(RenderInterface* render_interface)
{
    if (!texture_dirty && texture_owner == render_interface) return texture;
    ReleaseTexture(texture_owner);
    TextureHandle handle = 0;
    // Must follow ReleaseTexture, which resets the owner and sets the dirty flag.
    texture_owner = render_interface;
    texture_dirty = false;  // a failure is not retried until the atlas changes
    if (render_interface->GenerateTexture(handle, atlas.data(), {atlas_width, atlas_height}) && handle) {
        texture = handle;
    } else {
        Log::Message(Log::LT_ERROR, "Font '%s' at %dpx: the glyph texture could not be generated",
                     face->GetFamily().c_str(), size);
    }
    return texture;
}

// Null means the interface that generated the texture.
void FontFaceHandle::ReleaseTexture(RenderInterface* render_interface)
{
    RenderInterface* owner = render_interface ? render_interface : texture_owner;
    if (texture && owner) owner->ReleaseTexture(texture);
    texture = 0;
    texture_owner = nullptr;
    texture_dirty = true;
}

}  // namespace Rocket::Core
