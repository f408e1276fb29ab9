/*
 * Keeps one traced scene in an offscreen colour texture and blits it back into later frames of the
 * same size. keep fills the texture through ensure, which makes or resizes the GL objects on
 * demand; holds tells whether the copy fits a viewport; present copies it out. The filled flag
 * alone says whether the texture's pixels are a scene.
 */
#include "view/SceneCache.h"

#include <algorithm>

SceneCache::~SceneCache()
{
    if (framebuffer != 0)
        glDeleteFramebuffers(1, &framebuffer);
    if (colour != 0)
        glDeleteTextures(1, &colour);
}

bool SceneCache::ensure(GLsizei newWidth, GLsizei newHeight)
{
    // An empty viewport is refused for this call only, while unsupported stays set and ends every
    // later attempt.
    if (unsupported || newWidth <= 0 || newHeight <= 0)
        return false;
    if (framebuffer == 0) {
        // GLEW leaves these pointers null where the context lacks framebuffer objects, so they are
        // tested before the first call through them.
        if (!glGenFramebuffers || !glFramebufferTexture2D || !glBlitFramebuffer) {
            unsupported = true;
            return false;
        }
        glGenFramebuffers(1, &framebuffer);
        glGenTextures(1, &colour);
    }
    // At an unchanged size the texture, its attachment and filled all stay as they are.
    if (newWidth == width && newHeight == height)
        return true;
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    glBindTexture(GL_TEXTURE_2D, colour);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, newWidth, newHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
    width = newWidth;
    height = newHeight;
    // glTexImage2D with a null pointer leaves the pixels undefined, so the earlier copy is gone.
    filled = false;

    GLint previous = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour, 0);
    const bool complete = glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(previous));
    if (!complete)
        unsupported = true;
    return complete;
}

void SceneCache::keep(const GLint viewport[4])
{
    // Cleared first, so that when ensure refuses, holds answers false instead of offering an older
    // scene.
    filled = false;
    GLint draw = 0, read = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &draw);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read);
    if (!ensure(viewport[2], viewport[3]))
        return;
    const GLint x = viewport[0], y = viewport[1];
    // The copy takes the whole box whatever the frame's scissor box clips.
    const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
    glDisable(GL_SCISSOR_TEST);
    // The scene lies in the draw framebuffer, which need not be the one bound for reading, so it
    // is made the blit's source.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(draw));
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
    glBlitFramebuffer(x, y, x + width, y + height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(draw));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(read));
    if (scissor)
        glEnable(GL_SCISSOR_TEST);
    filled = true;
}

bool SceneCache::holds(const GLint viewport[4]) const
{
    // Only the size counts: a copy taken at origin (0, 0) may be presented at (10, 20).
    return filled && viewport[2] == width && viewport[3] == height;
}

// Call after holds returned true for the same viewport, because the box copied is the stored width
// and height, not viewport[2] and viewport[3].
void SceneCache::present(const GLint viewport[4])
{
    const GLint x = viewport[0], y = viewport[1];
    GLint savedRead = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &savedRead);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    // The blit stays inside the viewport box and, like the quad, the scissor box.
    // No depth is written: the overlay lies in front of the scene either way, and
    // a second depth clear would cost a fifth of the frame in software.
    glBlitFramebuffer(0, 0, width, height, x, y, x + width, y + height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(savedRead));
}
