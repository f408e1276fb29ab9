#pragma once

#include <Rocket/Core/Types.h>
#include <Rocket/Core/Vertex.h>

namespace Rocket::Core {

// Draws the library's geometry. Called on the thread that runs Context::Render.
class RenderInterface {
public:
    RenderInterface() = default;
    virtual ~RenderInterface();

    // Triangles, three 32-bit indices each; texture 0 means untextured.
    virtual void RenderGeometry(Vertex* vertices, int num_vertices, int* indices, int num_indices,
                                TextureHandle texture, const Vector2f& translation) = 0;

    // Optional: return 0 (the default) and the library draws through RenderGeometry every frame.
    virtual CompiledGeometryHandle CompileGeometry(Vertex* vertices, int num_vertices, int* indices,
                                                   int num_indices, TextureHandle texture);
    virtual void RenderCompiledGeometry(CompiledGeometryHandle geometry, const Vector2f& translation);
    virtual void ReleaseCompiledGeometry(CompiledGeometryHandle geometry);

    virtual void EnableScissorRegion(bool enable) = 0;
    // y grows downwards from the top of the window.
    virtual void SetScissorRegion(int x, int y, int width, int height) = 0;

    // Loads an image file (the library passes a path as its file interface opens it).
    // The default loads nothing and returns false.
    virtual bool LoadTexture(TextureHandle& texture_handle, Vector2i& texture_dimensions, const String& source);
    // source holds width × height RGBA pixels, top row first. The default returns false.
    virtual bool GenerateTexture(TextureHandle& texture_handle, const byte* source, const Vector2i& source_dimensions);
    virtual void ReleaseTexture(TextureHandle texture);

    virtual float GetHorizontalTexelOffset();
    virtual float GetVerticalTexelOffset();
    // Used to turn pt into pixels; default 96.
    virtual float GetPixelsPerInch();

    // Called when the library lets go of the interface; the default does nothing.
    virtual void Release();
};

}  // namespace Rocket::Core
