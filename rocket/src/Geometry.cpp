#include "Geometry.h"

#include "FontFaceHandle.h"
#include "TextureDatabase.h"

namespace Rocket::Core {

void Geometry::Clear()
{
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
    render_interface->RenderGeometry(vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                                     static_cast<int>(indices.size()), texture, translation);
}

}  // namespace Rocket::Core
