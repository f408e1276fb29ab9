#pragma once

#include <vector>

#include <Rocket/Core/RenderInterface.h>
#include <Rocket/Core/Vertex.h>

namespace Rocket::Core {

class FontFaceHandle;

// A batch of triangles with one texture source, relative to its element's border box.
// Offered once to the render interface for compiling; drawn per frame either way.
class Geometry {
public:
    Geometry() = default;
    ~Geometry();
    Geometry(Geometry&& other) noexcept;
    Geometry& operator=(Geometry&& other) noexcept;
    Geometry(const Geometry&) = delete;
    Geometry& operator=(const Geometry&) = delete;

    enum class Source { None, Font, Image };

    void Clear();
    bool Empty() const { return indices.empty(); }
    void AddQuad(Vector2f origin, Vector2f size, Colourb colour,
                 Vector2f uv0 = {0, 0}, Vector2f uv1 = {1, 1});
    void SetFont(FontFaceHandle* font);
    void SetImage(const String& path);
    // Resolves the texture (making it on first use) and draws at translation.
    void Render(RenderInterface* render_interface, Vector2f translation);

    std::vector<Vertex> vertices;
    std::vector<int> indices;
    Source source = Source::None;
    FontFaceHandle* font = nullptr;
    String image;
    unsigned atlas_version = 0;  // font atlas layout the texture coordinates refer to

private:
    void ReleaseCompiled();

    CompiledGeometryHandle compiled = 0;
    RenderInterface* compiled_by = nullptr;
    TextureHandle compiled_texture = 0;
    bool compile_tried = false;
};

}  // namespace Rocket::Core
