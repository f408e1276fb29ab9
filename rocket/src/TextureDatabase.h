#pragma once

#include <map>

#include <Rocket/Core/RenderInterface.h>

namespace Rocket::Core {

// Image textures by path, loaded through the render interface on first use.
class TextureDatabase {
public:
    struct Entry {
        TextureHandle handle = 0;
        Vector2i dimensions;
        bool attempted = false;
        bool failed = false;
    };
    // The entry for path, loading it when not yet tried; null for an empty path.
    // A failed load is logged once and yields an entry with handle 0.
    static const Entry* Fetch(const String& path, RenderInterface* render_interface);
    // Releases every texture; they load again on demand.
    static void ReleaseTextures(RenderInterface* render_interface);
    static void Shutdown(RenderInterface* render_interface);
};

}  // namespace Rocket::Core
