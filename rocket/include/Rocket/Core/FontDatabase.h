#pragma once

#include <Rocket/Core/Types.h>

namespace Rocket::Core {

// The loaded font faces, looked up by family, style and weight.
class FontDatabase {
public:
    enum Style { STYLE_NORMAL = 0, STYLE_ITALIC = 1 };
    enum Weight { WEIGHT_NORMAL = 0, WEIGHT_BOLD = 1 };

    // Reads a font file (TrueType or OpenType) through the file interface; family, style
    // and weight come from the font. False, with a log line, when it cannot be loaded.
    static bool LoadFontFace(const String& file_name);
    // The same under the given family, style and weight.
    static bool LoadFontFace(const String& file_name, const String& family, Style style, Weight weight);
    static bool HasFamily(const String& family);
};

}  // namespace Rocket::Core
