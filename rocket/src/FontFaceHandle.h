#pragma once

#include <unordered_map>
#include <vector>

#include <Rocket/Core/RenderInterface.h>

namespace Rocket::Core {

class FontFace;

// One face at one pixel size: glyph metrics and a texture atlas of rasterised glyphs
// (white, coverage in alpha), filled on first use of each character.
class FontFaceHandle {
public:
    struct Glyph {
        float advance = 0;
        Vector2f bearing;      // from the pen position on the baseline to the bitmap's top-left
        Vector2i size;         // bitmap size in pixels
        Vector2i atlas_pos;    // top-left in the atlas
        unsigned index = 0;    // the face's glyph index, for kerning
    };

    FontFaceHandle(FontFace* face, int size);
    ~FontFaceHandle();

    int GetSize() const { return size; }
    float GetLineHeight() const { return line_height; }
    float GetAscender() const { return ascender; }
    float GetDescender() const { return descender; }
    // Width of UTF-8 text with advances and kerning.
    float GetStringWidth(const String& text);
    const Glyph& GetGlyph(char32_t codepoint);
    float GetKerning(unsigned left_index, unsigned right_index);

    // The atlas texture, (re)generated when glyphs were added; 0 when it cannot be made.
    TextureHandle GetTexture(RenderInterface* render_interface);
    Vector2i GetAtlasSize() const { return {atlas_width, atlas_height}; }
    // Changes whenever texture coordinates of existing glyphs change (atlas growth).
    unsigned GetAtlasVersion() const { return atlas_version; }
    void ReleaseTexture(RenderInterface* render_interface);

private:
    bool Place(Vector2i size, Vector2i& pos);

    FontFace* face;
    int size;
    float line_height = 0, ascender = 0, descender = 0;
    std::unordered_map<char32_t, Glyph> glyphs;
    std::vector<unsigned char> atlas;  // RGBA
    int atlas_width = 256, atlas_height = 64;
    int shelf_x = 1, shelf_y = 1, shelf_height = 0;
    unsigned atlas_version = 1;
    bool texture_dirty = true;
    bool atlas_full_reported = false;
    TextureHandle texture = 0;
    RenderInterface* texture_owner = nullptr;
};

// Decodes one UTF-8 code point at text[i] and advances i; malformed bytes give U+FFFD.
char32_t DecodeUtf8(const String& text, std::size_t& i);

}  // namespace Rocket::Core
