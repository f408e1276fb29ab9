#pragma once

#include <Rocket/Core/FontDatabase.h>

namespace Rocket::Core {

class FontFaceHandle;

// The library-side of the font database.
class FontDatabaseData {
public:
    static bool Initialise();
    static void Shutdown();
    // The best face of family (case-insensitive) for the style at size px; the first loaded
    // family when family is unknown (logged once per family); null when no font is loaded.
    static FontFaceHandle* GetHandle(const String& family, bool bold, bool italic, int size);
    static void ReleaseTextures();
};

}  // namespace Rocket::Core
