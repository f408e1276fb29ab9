/*
 * Turns UTF-8 text into textured glyph quads and draws them as triangles. addText walks the text
 * twice, first to measure it and then to add vertices from the centred start; each glyph's record
 * comes from the font, which may upload it to the atlas. Changes only mark the buffer dirty, and
 * the next draw sends the whole vertex list to GL. Usual order: clear, then moveTo and addText for
 * each label, then draw.
 */
#include "view/overlay/GlyphyBuffer.h"

#include <algorithm>

#include "game/Logger.h"

GlyphyBuffer::GlyphyBuffer()
    : vertices(std::make_unique<std::vector<GlyphVertex>>()),
      logger(consoleLogger())
{
    glGenBuffers(1, &vertexBuffer);
    glyphy_extents_clear(&logicalExtents);
}

GlyphyBuffer::~GlyphyBuffer() { glDeleteBuffers(1, &vertexBuffer); }

void GlyphyBuffer::clear()
{
    vertices->clear();
    glyphy_extents_clear(&logicalExtents);
    dirty = true;
    cursor[0] = cursor[1] = 0.0;
}

void GlyphyBuffer::moveTo(double x, double y)
{
    cursor[0] = x;
    cursor[1] = y;
}

void GlyphyBuffer::extents(glyphy_extents_t& out) const { out = logicalExtents; }

GlyphyBuffer::Step GlyphyBuffer::nextCodePoint(const char*& text, unsigned& code)
{
    const auto byte = [&text]() { return static_cast<unsigned char>(*text); };
    const unsigned first = byte();
    // The terminator is not stepped over, so a further call at the end returns End again.
    if (first == 0)
        return Step::End;
    ++text;
    if (first >= 0xF0) {
        // Skips up to three continuation bytes but stops at a zero, so a truncated sequence cannot
        // carry the pointer past the text's end.
        for (int i = 0; i < 3 && byte() != 0; ++i)
            ++text;
        return Step::Skipped;
    }
    int more = 0;
    if (first < 0x80) {
        code = first;
    } else if (first < 0xE0) {
        // The lead byte's low bits start the value and each later byte adds six: C3 A9 gives 3,
        // then 3 * 64 + 41 = 233.
        code = first & 0x1F;
        more = 1;
    } else {
        code = first & 0x0F;
        more = 2;
    }
    // A zero byte ends the sequence early; it is left for the next call,
    // which then ends the text.
    for (; more > 0 && byte() != 0; --more, ++text)
        code = code * 64 + (byte() & 0x3F);
    return Step::CodePoint;
}

void GlyphyBuffer::addText(const char* text, std::shared_ptr<GlyphyFont> font, double size)
{
    const double x0 = cursor[0];
    const double y0 = cursor[1];
    double maxHeight = 0.0;
    static const glyphy_point_t logicalMin{-1.0, -1.0};
    static const glyphy_point_t logicalMax{1.0, 1.0};

    // The measuring pass already looks up every glyph, so encoding and atlas uploads happen there
    // and the second pass reads the font's cache.
    for (const bool measureOnly : {true, false}) {
        const char* p = text;
        unsigned code = 0;
        for (Step step; (step = nextCodePoint(p, code)) != Step::End;) {
            if (step == Step::Skipped)
                continue;
            if (code == '\n') {
                cursor[1] += size;
                cursor[0] = x0;
                continue;
            }
            const unsigned glyphId = FT_Get_Char_Index(font->face, code);
            GlyphInfo glyph;
            font->lookupGlyph(glyphId, glyph);
            addGlyphVertices(cursor, size, glyph, *vertices, measureOnly);
            // An empty glyph's cleared extents give minus infinity here, so a space leaves the
            // maximum unchanged.
            maxHeight = std::max(maxHeight, (glyph.extents.max_y - glyph.extents.min_y) * size);
            // Every glyph adds the same fixed box, so the logical extents tell whether any text
            // was added, not how far it reaches.
            glyphy_extents_add(&logicalExtents, &logicalMin);
            glyphy_extents_add(&logicalExtents, &logicalMax);
            cursor[0] += size * glyph.advance;
        }
        const double xEnd = cursor[0];
        const double yEnd = cursor[1];
        // Moves the start left by half the measured width: from x0 = 10 with width 2, drawing
        // begins at 9 and ends at 11. The line also runs after the second pass and leaves the
        // cursor at 9.5, so call moveTo before the next text.
        cursor[0] = x0 + (x0 - xEnd) / 2;
        // With y downwards, a single line's baseline goes half the tallest ink height below the
        // centre; further lines move the start up by half their total advance.
        cursor[1] = y0 + (y0 - yEnd + maxHeight) / 2;
    }
    dirty = true;
}

void GlyphyBuffer::draw()
{
    GLint program = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    const GLint location = program != 0 ? glGetAttribLocation(static_cast<GLuint>(program), "a_glyph_vertex") : -1;

    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    if (dirty) {
        // The upload comes before the attribute check, so the buffer is current even when nothing
        // can be drawn.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices->size() * sizeof(GlyphVertex)), vertices->data(),
                     GL_STATIC_DRAW);
        dirty = false;
    }
    // Without the attribute (no overlay program in use) there is nothing to feed.
    if (location < 0)
        return;
    const GLuint index = static_cast<GLuint>(location);
    glEnableVertexAttribArray(index);
    // The pointer refers to the array buffer bound at this moment, so the bind above must come
    // first; nullptr means offset 0 in that buffer.
    glVertexAttribPointer(index, 4, GL_FLOAT, GL_FALSE, sizeof(GlyphVertex), nullptr);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices->size()));
    glDisableVertexAttribArray(index);
}

void addGlyphVertices(const double cursor[2], double size, const GlyphInfo& glyph, std::vector<GlyphVertex>& vertices,
                      bool measureOnly)
{
    if (glyph.isEmpty)
        return;
    const auto left = static_cast<float>(cursor[0] + size * glyph.extents.min_x);
    const auto right = static_cast<float>(cursor[0] + size * glyph.extents.max_x);
    // Text space runs downwards: the glyph's top gets the smaller y.
    const auto bottom = static_cast<float>(cursor[1] - size * glyph.extents.min_y);
    const auto top = static_cast<float>(cursor[1] - size * glyph.extents.max_y);

    const GlyphVertex a = GlyphVertex::make(left, bottom, glyph, 0, 0);
    const GlyphVertex b = GlyphVertex::make(left, top, glyph, 0, 1);
    const GlyphVertex c = GlyphVertex::make(right, bottom, glyph, 1, 0);
    const GlyphVertex d = GlyphVertex::make(right, top, glyph, 1, 1);
    // The two triangles share the diagonal from top left to bottom right vertex order b, c, giving
    // six vertices per glyph without an index buffer.
    if (!measureOnly)
        vertices.insert(vertices.end(), {a, b, c, b, c, d});
}
