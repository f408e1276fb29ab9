/*
 * Places glyph blobs in one texture and tells the shader how to find them. The constructor
 * reserves the storage without contents; alloc then moves a cursor down one column after another,
 * uploads each blob and hands back its position in item units. Those units match what setUniforms
 * gives the shader, so both sides must use the same item sizes. bind is needed before drawing
 * whenever other code may have changed the unit's texture.
 */
#include "view/overlay/GlyphyAtlas.h"

#include "game/Logger.h"

GlyphyAtlas::GlyphyAtlas(unsigned width, unsigned height, unsigned itemWidth, unsigned itemHeightQuantum)
    : width(width),
      height(height),
      itemWidth(itemWidth),
      itemHeightQuantum(itemHeightQuantum),
      logger(consoleLogger())
{
    GLint unit = GL_TEXTURE0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &unit);
    textureUnit = static_cast<GLenum>(unit);
    glGenTextures(1, &texture);
    glActiveTexture(textureUnit);
    glBindTexture(GL_TEXTURE_2D, texture);
    // Blob texels are data, not colours: never filter between them.
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, static_cast<GLsizei>(width), static_cast<GLsizei>(height), 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, nullptr);
}

GlyphyAtlas::~GlyphyAtlas() { glDeleteTextures(1, &texture); }

void GlyphyAtlas::alloc(const glyphy_rgba_t* data, unsigned length, unsigned& itemX, unsigned& itemY)
{
    const unsigned w = itemWidth;
    // Rounds up to whole rows: with an item width of 64, 130 texels take 3 rows, the last holding
    // 2 texels.
    const unsigned h = (length + w - 1) / w;

    // A blob is not split between columns, so the rest of a column too short for it stays unused.
    if (cursorY + h > height) {
        cursorX += w;
        cursorY = 0;
    }

    unsigned x = 0;
    unsigned y = 0;
    if (cursorX + w > width || cursorY + h > height) {
        logger->error("Ran out of atlas memory");
    } else {
        x = cursorX;
        y = cursorY;
        const unsigned q = itemHeightQuantum;
        // Rounds the height up to a multiple of q, for example 9 rows to 16 when q is 8. The mask
        // works only for a power of two, and it keeps every y exactly divisible by the item height
        // below.
        cursorY += (h + q - 1) & ~(q - 1);
    }

    glActiveTexture(textureUnit);
    glBindTexture(GL_TEXTURE_2D, texture);
    // Rows in the client data are exactly w texels; a row length or skip left
    // set by other code would make the driver read past the blob.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    if (h > 0 && w * h == length) {
        glTexSubImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(x), static_cast<GLint>(y), static_cast<GLsizei>(w),
                        static_cast<GLsizei>(h), GL_RGBA, GL_UNSIGNED_BYTE, data);
    } else if (h > 0) {
        // The last row is partly filled: the full rows go up as one rectangle and the remainder as
        // a one-row strip, so that the upload does not read beyond length texels.
        if (h > 1)
            glTexSubImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(x), static_cast<GLint>(y), static_cast<GLsizei>(w),
                            static_cast<GLsizei>(h - 1), GL_RGBA, GL_UNSIGNED_BYTE, data);
        glTexSubImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(x), static_cast<GLint>(y + h - 1),
                        static_cast<GLsizei>(length - w * (h - 1)), 1, GL_RGBA, GL_UNSIGNED_BYTE, data + w * (h - 1));
    }

    itemX = x / itemWidth;
    itemY = y / itemHeightQuantum;
}

void GlyphyAtlas::setUniforms()
{
    // The uniforms go to whichever program is current, so glUseProgram must come first.
    GLint program = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    const GLuint p = static_cast<GLuint>(program);
    glUniform4i(glGetUniformLocation(p, "u_atlas_info"), static_cast<GLint>(width), static_cast<GLint>(height),
                static_cast<GLint>(itemWidth), static_cast<GLint>(itemHeightQuantum));
    // A sampler uniform takes the unit's index, not its enum: GL_TEXTURE2 becomes 2.
    glUniform1i(glGetUniformLocation(p, "u_atlas_tex"), static_cast<GLint>(textureUnit - GL_TEXTURE0));
}

void GlyphyAtlas::bind()
{
    glActiveTexture(textureUnit);
    glBindTexture(GL_TEXTURE_2D, texture);
}
