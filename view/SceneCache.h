#pragma once

#include <GL/glew.h>

// A copy of a traced scene, kept in an offscreen colour texture of the
// viewport's size: frames whose scene did not change copy it back instead of
// tracing again. Scenes are traced straight into the frame. A copy between the
// window and a texture is a shader pass on the software rasteriser (the window
// is stored upside down), about a twelfth of a 2D frame, so the owner takes it
// only of a scene that is shown a second time (view_bench: traced and reused
// beside the flat shader).
// UI thread, with the GL context current; GL objects are made on first use.
class SceneCache {
public:
    SceneCache() = default;
    // Releases the buffers; the context that made them must be current.
    ~SceneCache();
    SceneCache(const SceneCache&) = delete;
    SceneCache& operator=(const SceneCache&) = delete;

    // Copies the viewport box (x, y, width, height) of the bound draw
    // framebuffer, which holds a freshly traced scene, into the texture. Does
    // nothing when no framebuffer object can be had: every frame then traces.
    // Leaves the bindings as found.
    void keep(const GLint viewport[4]);
    // Copies the scene into the viewport of the bound draw framebuffer; the depth
    // buffer keeps what the caller cleared it to. Leaves the bindings as found.
    void present(const GLint viewport[4]);
    // Whether a traced scene of this viewport size is held.
    bool holds(const GLint viewport[4]) const;
    // The next frame must trace (a lost or replaced scene).
    void invalidate() { filled = false; }

private:
    bool ensure(GLsizei width, GLsizei height);

    GLuint framebuffer = 0;
    GLuint colour = 0; // texture
    GLsizei width = 0;
    GLsizei height = 0;
    bool filled = false;
    bool unsupported = false;
};
