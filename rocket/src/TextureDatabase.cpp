/*
 * Keeps one process-wide entry per texture path and loads it at most once until it is released.
 * Failures stay recorded, so a bad path costs one attempt and one warning until Shutdown forgets
 * it.
 */
#include "TextureDatabase.h"

#include <Rocket/Core/Log.h>

namespace Rocket::Core {

namespace {
std::map<String, TextureDatabase::Entry>& entries()
{
    static std::map<String, TextureDatabase::Entry> map;
    return map;
}
}  // namespace

const TextureDatabase::Entry* TextureDatabase::Fetch(const String& path, RenderInterface* render_interface)
{
    if (path.empty()) return nullptr;
    // Creates the entry on first sight. Map nodes do not move, so returned pointers stay valid
    // while other paths are added, until Shutdown clears the map.
    Entry& entry = entries()[path];
    // Without a render interface the entry stays untried, so a later call can still load it.
    if (!entry.attempted && render_interface) {
        entry.attempted = true;
        TextureHandle handle = 0;
        Vector2i dimensions;
        if (render_interface->LoadTexture(handle, dimensions, path) && handle) {
            entry.handle = handle;
            entry.dimensions = dimensions;
            entry.failed = false;
        } else {
            if (!entry.failed) Log::Message(Log::LT_WARNING, "Texture '%s': could not be loaded", path.c_str());
            entry.failed = true;
        }
    }
    return &entry;
}

void TextureDatabase::ReleaseTextures(RenderInterface* render_interface)
{
    for (auto& [path, entry] : entries()) {
        if (entry.handle && render_interface) render_interface->ReleaseTexture(entry.handle);
        entry.handle = 0;
        // A failed texture is not tried again (its failure was logged); a released one is.
        if (!entry.failed) entry.attempted = false;
    }
}

void TextureDatabase::Shutdown(RenderInterface* render_interface)
{
    // Must come before clear, which discards the handles.
    ReleaseTextures(render_interface);
    entries().clear();
}

}  // namespace Rocket::Core
