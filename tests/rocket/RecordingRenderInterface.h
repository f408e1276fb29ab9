#pragma once

#include <map>
#include <vector>

#include <Rocket/Core.h>

// Records every call the library makes, with copies of the geometry, so tests can
// check what would be drawn and in which order.
class RecordingRenderInterface : public Rocket::Core::RenderInterface {
public:
    struct Draw {
        std::vector<Rocket::Core::Vertex> vertices;
        std::vector<int> indices;
        Rocket::Core::TextureHandle texture;
        Rocket::Core::Vector2f translation;
        // Top-left of the first vertex after translation.
        Rocket::Core::Vector2f Origin() const;
    };
    struct Scissor {
        bool enable_call;  // EnableScissorRegion (enabled) or SetScissorRegion (x, y, w, h)
        bool enabled;
        int x, y, width, height;
        std::size_t before_draw;  // index of the next draw
    };

    void RenderGeometry(Rocket::Core::Vertex* vertices, int num_vertices, int* indices, int num_indices,
                        Rocket::Core::TextureHandle texture, const Rocket::Core::Vector2f& translation) override;
    // Compiles only when compile is set; compiled draws are recorded in compiled_draws.
    Rocket::Core::CompiledGeometryHandle CompileGeometry(Rocket::Core::Vertex* vertices, int num_vertices, int* indices,
                                                         int num_indices, Rocket::Core::TextureHandle texture) override;
    void RenderCompiledGeometry(Rocket::Core::CompiledGeometryHandle geometry,
                                const Rocket::Core::Vector2f& translation) override;
    void ReleaseCompiledGeometry(Rocket::Core::CompiledGeometryHandle geometry) override;
    void EnableScissorRegion(bool enable) override;
    void SetScissorRegion(int x, int y, int width, int height) override;
    // Paths registered with AddTexture load with those dimensions; others fail.
    bool LoadTexture(Rocket::Core::TextureHandle& handle, Rocket::Core::Vector2i& dimensions,
                     const Rocket::Core::String& source) override;
    bool GenerateTexture(Rocket::Core::TextureHandle& handle, const Rocket::Core::byte* source,
                         const Rocket::Core::Vector2i& dimensions) override;
    void ReleaseTexture(Rocket::Core::TextureHandle texture) override;

    void AddTexture(const Rocket::Core::String& path, Rocket::Core::Vector2i dimensions);
    void Clear();

    std::vector<Draw> draws;
    std::vector<Scissor> scissors;
    std::vector<Rocket::Core::String> loaded;
    std::vector<Rocket::Core::TextureHandle> released;
    std::map<Rocket::Core::TextureHandle, Rocket::Core::Vector2i> generated;
    bool fail_generate = false;
    bool compile = false;
    std::map<Rocket::Core::CompiledGeometryHandle, Draw> compiled;
    std::vector<Rocket::Core::CompiledGeometryHandle> compiled_draws;
    std::vector<Rocket::Core::CompiledGeometryHandle> compiled_released;

private:
    std::map<Rocket::Core::String, Rocket::Core::Vector2i> textures;
    Rocket::Core::TextureHandle next_handle = 1;
};
