/*
 * Holds a batch of textured quads and draws it, either through a handle compiled by the render
 * interface or by sending the raw vertices and indices. Quads and a texture source are set first;
 * Render then looks up the texture, drops a handle that no longer matches the interface or the
 * texture, and compiles once for that pair. A compiled handle belongs to one Geometry at a time,
 * so moving, clearing and destroying go through ReleaseCompiled.
 */
#include "Geometry.h"

#include "FontFaceHandle.h"
#include "TextureDatabase.h"

namespace Rocket::Core {

Geometry::~Geometry()
{
    ReleaseCompiled();
}

// The members start from their defaults, so the assignment finds no compiled handle to release.
Geometry::Geometry(Geometry&& other) noexcept
{
    *this = std::move(other);
}

Geometry& Geometry::operator=(Geometry&& other) noexcept
{
    if (this == &other) return *this;
    ReleaseCompiled();
    vertices = std::move(other.vertices);
    indices = std::move(other.indices);
    source = other.source;
    font = other.font;
    image = std::move(other.image);
    atlas_version = other.atlas_version;
    compiled = other.compiled;
    compiled_by = other.compiled_by;
    compiled_texture = other.compiled_texture;
    compile_tried = other.compile_tried;
    // Only one object may keep the handle; otherwise both destructors would release it.
    other.compiled = 0;
    other.compiled_by = nullptr;
    other.compile_tried = false;
    return *this;
}

void Geometry::ReleaseCompiled()
{
    // The handle goes back to the interface that made it, which need not be the one drawing now.
    if (compiled && compiled_by) compiled_by->ReleaseCompiledGeometry(compiled);
    compiled = 0;
    compiled_by = nullptr;
    compiled_texture = 0;
    compile_tried = false;
}

void Geometry::Clear()
{
    ReleaseCompiled();
    vertices.clear();
    indices.clear();
    source = Source::None;
    font = nullptr;
    image.clear();
}

void Geometry::AddQuad(Vector2f origin, Vector2f size, Colourb colour, Vector2f uv0, Vector2f uv1)
{
    int base = static_cast<int>(vertices.size());
    vertices.push_back({origin, colour, uv0});
    vertices.push_back({{origin.x + size.x, origin.y}, colour, {uv1.x, uv0.y}});
    vertices.push_back({{origin.x + size.x, origin.y + size.y}, colour, uv1});
    vertices.push_back({{origin.x, origin.y + size.y}, colour, {uv0.x, uv1.y}});
    // Triangles 0-1-2 and 0-2-3 share a diagonal. With four vertices already stored, base is 4 and
    // the indices are 4, 5, 6, 4, 6, 7.
    for (int i : {0, 1, 2, 0, 2, 3}) indices.push_back(base + i);
}

void Geometry::SetFont(FontFaceHandle* f)
{
    source = Source::Font;
    font = f;
}

void Geometry::SetImage(const String& path)
{
    source = Source::Image;
    image = path;
}

void Geometry::Render(RenderInterface* render_interface, Vector2f translation)
{
    if (indices.empty() || !render_interface) return;
    TextureHandle texture = 0;
    if (source == Source::Font) {
        texture = font ? font->GetTexture(render_interface) : 0;
        if (!texture) return;
    } else if (source == Source::Image) {
        const TextureDatabase::Entry* entry = TextureDatabase::Fetch(image, render_interface);
        if (!entry || !entry->handle) return;
        texture = entry->handle;
    }
    // A texture that was made again (atlas growth, released textures) needs a new compile.
    if (compile_tried && (compiled_by != render_interface || compiled_texture != texture)) ReleaseCompiled();
    if (!compile_tried) {
        // Set whatever the result, so an interface that returns 0 is not asked again on the next
        // frame.
        compile_tried = true;
        compiled_by = render_interface;
        compiled_texture = texture;
        compiled = render_interface->CompileGeometry(vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                                                     static_cast<int>(indices.size()), texture);
    }
    if (compiled) {
        render_interface->RenderCompiledGeometry(compiled, translation);
        return;
    }
    render_interface->RenderGeometry(vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                                     static_cast<int>(indices.size()), texture, translation);
}

}  // namespace Rocket::Core
