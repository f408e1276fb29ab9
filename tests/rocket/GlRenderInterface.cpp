/*
 * Draws the library's geometry with fixed-function OpenGL, using the context that is current on
 * the calling thread. Vertices and indices stay in client memory and are read during each draw
 * call. Texture handles are plain GL texture names, with 0 meaning no texture.
 */
#include "GlRenderInterface.h"

#include <GL/gl.h>

using namespace Rocket::Core;

void GlRenderInterface::RenderGeometry(Vertex* vertices, int, int* indices, int num_indices, TextureHandle texture,
                                       const Vector2f& translation)
{
    // The translation applies to this draw only, and the matching pop restores the matrix for the
    // next one.
    glPushMatrix();
    glTranslatef(translation.x, translation.y, 0);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(2, GL_FLOAT, sizeof(Vertex), &vertices[0].position);
    glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(Vertex), &vertices[0].colour);
    if (texture) {
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glTexCoordPointer(2, GL_FLOAT, sizeof(Vertex), &vertices[0].tex_coord);
    } else {
        // GL state persists between calls, so a plain box drawn after text would otherwise still
        // be textured with the glyph atlas.
        glDisable(GL_TEXTURE_2D);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    }
    glDrawElements(GL_TRIANGLES, num_indices, GL_UNSIGNED_INT, indices);
    glPopMatrix();
}

void GlRenderInterface::EnableScissorRegion(bool enable)
{
    if (enable) glEnable(GL_SCISSOR_TEST);
    else glDisable(GL_SCISSOR_TEST);
}

void GlRenderInterface::SetScissorRegion(int x, int y, int width, int h)
{
    // GL measures the scissor box from the bottom edge, so y is flipped: in a 240 high viewport, y
    // 30 with h 120 gives 240 - 150 = 90. The parameter is called h so that height still means the
    // viewport.
    glScissor(x, height - (y + h), width, h);
}

bool GlRenderInterface::GenerateTexture(TextureHandle& handle, const byte* source, const Vector2i& dimensions)
{
    GLuint name = 0;
    glGenTextures(1, &name);
    if (!name) return false;
    glBindTexture(GL_TEXTURE_2D, name);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, dimensions.x, dimensions.y, 0, GL_RGBA, GL_UNSIGNED_BYTE, source);
    // There are no mipmaps, and the default minifying filter needs them; without this line the
    // texture would be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    handle = name;
    return true;
}

void GlRenderInterface::ReleaseTexture(TextureHandle texture)
{
    GLuint name = static_cast<GLuint>(texture);
    glDeleteTextures(1, &name);
}
