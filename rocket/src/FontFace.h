#pragma once

#include <map>
#include <memory>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <Rocket/Core/String.h>

namespace Rocket::Core {

class FontFaceHandle;

// A loaded font file (its bytes stay alive for FreeType) and its sized handles.
class FontFace {
public:
    FontFace(FT_Face face, std::vector<unsigned char>&& data, String family, bool bold, bool italic);
    ~FontFace();

    const String& GetFamily() const { return family; }
    bool IsBold() const { return bold; }
    bool IsItalic() const { return italic; }
    FT_Face GetFace() const { return face; }
    // Sets FreeType's current size when it differs; false when the face cannot be scaled.
    bool SelectSize(int size);
    FontFaceHandle* GetHandle(int size);
    void ReleaseTextures();

private:
    FT_Face face;
    std::vector<unsigned char> data;
    String family;
    bool bold, italic;
    int current_size = 0;
    std::map<int, std::unique_ptr<FontFaceHandle>> handles;
};

}  // namespace Rocket::Core
