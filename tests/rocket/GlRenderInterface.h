#pragma once

#include <Rocket/Core.h>

// A minimal fixed-function OpenGL render interface for the screenshot test: draws
// with client arrays, makes RGBA textures, clips with the scissor test.
class GlRenderInterface : public Rocket::Core::RenderInterface {
public:
    explicit GlRenderInterface(int viewport_height) : height(viewport_height) {}

    void RenderGeometry(Rocket::Core::Vertex* vertices, int num_vertices, int* indices, int num_indices,
                        Rocket::Core::TextureHandle texture, const Rocket::Core::Vector2f& translation) override;
    void EnableScissorRegion(bool enable) override;
    void SetScissorRegion(int x, int y, int width, int height) override;
    bool GenerateTexture(Rocket::Core::TextureHandle& handle, const Rocket::Core::byte* source,
                         const Rocket::Core::Vector2i& dimensions) override;
    void ReleaseTexture(Rocket::Core::TextureHandle texture) override;

private:
    int height;
};
