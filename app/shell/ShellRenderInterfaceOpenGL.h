#pragma once

#include <Rocket/Core/RenderInterface.h>

#include "app/shell/ShellRenderInterfaceExtensions.h"

typedef void* SDL_GLContext;

// Draws the GUI library's geometry with fixed-function OpenGL, loads its textures
// from uncompressed TGA files, and owns the window's OpenGL context. UI thread only.
class ShellRenderInterfaceOpenGL : public Rocket::Core::RenderInterface, public ShellRenderInterfaceExtensions {
public:
    ShellRenderInterfaceOpenGL() = default;
    // Releases nothing of OpenGL: that is Shell::DestroyMainWindow's job.
    ~ShellRenderInterfaceOpenGL() override = default;

    // The vertex count is not used: the indices say what is drawn.
    void RenderGeometry(Rocket::Core::Vertex* vertices, int num_vertices, int* indices, int num_indices,
                        Rocket::Core::TextureHandle texture, const Rocket::Core::Vector2f& translation) override;
    void EnableScissorRegion(bool enable) override;
    // y measured downwards from the top; flipped against the viewport height.
    void SetScissorRegion(int x, int y, int width, int height) override;
    // False for a missing, empty or unsupported file, with a log line for the last.
    bool LoadTexture(Rocket::Core::TextureHandle& texture_handle, Rocket::Core::Vector2i& texture_dimensions,
                     const Rocket::Core::String& source) override;
    bool GenerateTexture(Rocket::Core::TextureHandle& texture_handle, const Rocket::Core::byte* source,
                         const Rocket::Core::Vector2i& source_dimensions) override;
    void ReleaseTexture(Rocket::Core::TextureHandle texture_handle) override;

    void ResizeViewport(int width, int height) override;
    void BindContext(Rocket::Core::Context* context) override;
    bool CreateGlContext(SDL_Window* window) override;
    void ReleaseGlContext() override;
    void ClearFrame() override;
    void PresentFrame() override;

private:
    int viewportWidth = 0;
    int viewportHeight = 0;
    Rocket::Core::Context* context = nullptr;
    SDL_Window* window = nullptr;
    SDL_GLContext glContext = nullptr;
};
