#pragma once

#include <memory>
#include <vector>

#include <GL/glew.h>
#include <glyphy/glyphy.h>
#include <spdlog/logger.h>

#include "view/overlay/GlyphInfo.h"
#include "view/overlay/GlyphVertex.h"
#include "view/overlay/GlyphyFont.h"

// The glyph quads of one overlay layer in text space (x right, y down), laid
// out around a cursor, and the GL buffer they are drawn from. Uploads only
// after a change. UI thread, GL context current.
class GlyphyBuffer {
public:
    // What one step of the UTF-8 reader found.
    enum class Step { CodePoint, Skipped, End };

    GlyphyBuffer();
    ~GlyphyBuffer();
    GlyphyBuffer(const GlyphyBuffer&) = delete;
    GlyphyBuffer& operator=(const GlyphyBuffer&) = delete;

    // No vertices, empty extents, cursor at (0, 0); the next draw uploads.
    void clear();
    void moveTo(double x, double y);
    void extents(glyphy_extents_t& out) const;
    // Adds a zero-terminated UTF-8 text centred on the cursor, em size `size`.
    // Encodes glyphs not yet in the font's cache.
    void addText(const char* text, std::shared_ptr<GlyphyFont> font, double size);
    // Uploads when changed, then draws with the program in use; does not
    // unbind the array buffer.
    void draw();

    // Reads one code point at text and moves past it. Sequences are read
    // leniently (continuation bytes are not checked); a four-byte sequence is
    // skipped whole. End at the terminating zero byte.
    static Step nextCodePoint(const char*& text, unsigned& code);

    const std::vector<GlyphVertex>& vertexList() const { return *vertices; }
    double cursorX() const { return cursor[0]; }
    double cursorY() const { return cursor[1]; }
    bool isDirty() const { return dirty; }
    GLuint bufferName() const { return vertexBuffer; }

private:
    double cursor[2] = {0.0, 0.0};
    std::unique_ptr<std::vector<GlyphVertex>> vertices;
    glyphy_extents_t logicalExtents;
    bool dirty = true;
    GLuint vertexBuffer = 0;
    std::shared_ptr<spdlog::logger> logger;
};

// Appends the two triangles of one glyph with its baseline origin at the
// cursor, unless measureOnly or the glyph has no ink.
void addGlyphVertices(const double cursor[2], double size, const GlyphInfo& glyph, std::vector<GlyphVertex>& vertices,
                      bool measureOnly);
