#pragma once

#include <GL/glew.h>

// The last traced scene, kept in an offscreen colour texture of the viewport's
// size: frames whose scene did not change copy it instead of tracing again.
// The copy is a framebuffer blit, which on the software rasteriser costs less
// than drawing the texture on a quad (view_bench: reused beside traced).
// UI thread, with the GL context current; GL objects are made on first use.
class SceneCache {
public:
    SceneCache() = default;
    // Releases the buffers; the context that made them must be current.
    ~SceneCache();
    SceneCache(const SceneCache&) = delete;
    SceneCache& operator=(const SceneCache&) = delete;

    // Binds the offscreen buffer for drawing, sized to the viewport box
    // (x, y, width, height) with the viewport at its origin. False when no
    // framebuffer object can be had: the caller then traces straight into
    // the bound framebuffer, every frame.
    bool beginTrace(const GLint viewport[4]);
    // Back to the framebuffer and viewport bound at beginTrace; the buffer
    // now holds a scene.
    void endTrace();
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
    GLuint colour = 0;  // texture
    GLsizei width = 0;
    GLsizei height = 0;
    bool filled = false;
    bool unsupported = false;
    GLint savedDraw = 0;
    GLint savedViewport[4] = {0, 0, 0, 0};
};
