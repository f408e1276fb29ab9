#pragma once

#include <memory>

#include <GL/glew.h>
#include <glyphy/glyphy.h>
#include <spdlog/logger.h>

// The one RGBA texture that holds every glyph blob, filled column by column
// from the top. Nothing placed is ever freed. UI thread, GL context current.
class GlyphyAtlas {
public:
    // Creates the texture on the texture unit active now; itemHeightQuantum
    // must be a power of two.
    GlyphyAtlas(unsigned width, unsigned height, unsigned itemWidth, unsigned itemHeightQuantum);
    ~GlyphyAtlas();
    GlyphyAtlas(const GlyphyAtlas&) = delete;
    GlyphyAtlas& operator=(const GlyphyAtlas&) = delete;

    // Places a blob of length texels and uploads exactly those texels; returns
    // its item position. When the atlas is full it logs, writes the blob at
    // item (0, 0) and returns that. Leaves the texture bound on textureUnit.
    void alloc(const glyphy_rgba_t* data, unsigned length, unsigned& itemX, unsigned& itemY);
    // Sets "u_atlas_info" and "u_atlas_tex" in the program in use. Binds nothing.
    void setUniforms();
    // Binds the texture on textureUnit, for drawing.
    void bind();

    GLenum textureUnit;
    GLuint texture = 0;
    unsigned width;
    unsigned height;
    unsigned itemWidth;
    unsigned itemHeightQuantum;
    unsigned cursorX = 0; // the allocation cursor, in texels
    unsigned cursorY = 0;

private:
    std::shared_ptr<spdlog::logger> logger;
};
