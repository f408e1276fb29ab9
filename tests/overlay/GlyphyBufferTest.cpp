/*
 * Checks the text layout of GlyphyBuffer and what its draw leaves in OpenGL. The layout tests read
 * vertexList on the CPU side and compare it with positions worked out from the advances and
 * extents the font reports. The drawing tests put the overlay program in use, then ask OpenGL for
 * the buffer size and the number of primitives. All need the GL context and the face that SetUp
 * checks first.
 */
#include <memory>

#include <gtest/gtest.h>

#include "TestGl.h"
#include "TestFace.h"
#include "view/overlay/GlyphyBuffer.h"
#include "view/overlay/GlyphyState.h"

namespace {

class GlyphyBufferTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(TestGl::ensure());
        ASSERT_NE(face.face, nullptr) << "data/gui/default-font.ttf";
        atlas = std::make_shared<GlyphyAtlas>(2048, 1024, 64, 32);
        font = std::make_shared<GlyphyFont>(face.face, atlas);
        buffer = std::make_unique<GlyphyBuffer>();
    }

    GlyphInfo glyph(unsigned code)
    {
        GlyphInfo out;
        font->lookupGlyph(FT_Get_Char_Index(face.face, code), out);
        return out;
    }

    // Left and bottom edge of the quad of glyph number i.
    float left(size_t i) const { return buffer->vertexList()[6 * i].x; }
    // A glyph takes six vertices: the first is the bottom left corner, the sixth, 6 * i + 5, the
    // top right.
    float bottom(size_t i) const { return buffer->vertexList()[6 * i].y; }

    TestFace face;
    std::shared_ptr<GlyphyAtlas> atlas;
    std::shared_ptr<GlyphyFont> font;
    std::unique_ptr<GlyphyBuffer> buffer;
};

} // namespace

TEST_F(GlyphyBufferTest, EmptyTextAddsNothingButMarksDirty)
{
    // Clears the dirty flag first, so that the flag seen at the end cannot be left over from
    // construction.
    buffer->draw(); // no program in use: uploads only
    ASSERT_FALSE(buffer->isDirty());
    buffer->moveTo(0.25, -0.5);
    buffer->addText("", font, 1.0);
    EXPECT_TRUE(buffer->vertexList().empty());
    EXPECT_EQ(buffer->cursorX(), 0.25);
    EXPECT_EQ(buffer->cursorY(), -0.5);
    EXPECT_TRUE(buffer->isDirty());
}

TEST_F(GlyphyBufferTest, TwelveIsCentredOnTheCursor)
{
    const GlyphInfo one = glyph('1');
    const GlyphInfo two = glyph('2');
    const double w = one.advance + two.advance;
    // Ink height, not line height, decides the vertical centring. With a height of 0.7 the
    // baseline lies at 0.35, and an ink bottom of -0.01 ends up at 0.36, as y grows downwards.
    const double maxHeight = std::max(one.extents.max_y - one.extents.min_y, two.extents.max_y - two.extents.min_y);

    buffer->addText("12", font, 1.0);
    ASSERT_EQ(buffer->vertexList().size(), 12u);
    // The advance box runs from -w/2 to w/2.
    EXPECT_FLOAT_EQ(left(0), static_cast<float>(-w / 2 + one.extents.min_x));
    // With two advances of 0.5, w is 1, the first glyph starts at -0.5 and the second at 0, each
    // shifted by its own min_x.
    EXPECT_FLOAT_EQ(left(1), static_cast<float>(-w / 2 + one.advance + two.extents.min_x));
    EXPECT_FLOAT_EQ(buffer->vertexList()[11].x, static_cast<float>(w / 2 - two.advance + two.extents.max_x));
    // The baseline lies half the tallest ink height below the cursor (y down).
    EXPECT_FLOAT_EQ(bottom(0), static_cast<float>(maxHeight / 2 - one.extents.min_y));
    EXPECT_FLOAT_EQ(bottom(1), static_cast<float>(maxHeight / 2 - two.extents.min_y));

    glyphy_extents_t extents;
    // The extents are the square from -1 to 1, not the ink box of the two digits.
    buffer->extents(extents);
    EXPECT_EQ(extents.min_x, -1.0);
    EXPECT_EQ(extents.min_y, -1.0);
    EXPECT_EQ(extents.max_x, 1.0);
    EXPECT_EQ(extents.max_y, 1.0);
}

TEST_F(GlyphyBufferTest, SizeScalesTheLayoutAroundTheCursor)
{
    const GlyphInfo seven = glyph('7');
    buffer->moveTo(2.0, 3.0);
    buffer->addText("7", font, 0.5);
    ASSERT_EQ(buffer->vertexList().size(), 6u);
    // Half the scaled advance is 0.5 * 0.5 = 0.25 of the advance.
    EXPECT_FLOAT_EQ(left(0), static_cast<float>(2.0 - 0.25 * seven.advance + 0.5 * seven.extents.min_x));
    const GlyphVertex& topRight = buffer->vertexList()[5];
    // For ink from 0 to 0.7 the baseline is at 3 + 0.175 and the top at 3.175 - 0.35 = 2.825.
    EXPECT_FLOAT_EQ(topRight.y, static_cast<float>(3.0 + 0.5 * (seven.extents.max_y - seven.extents.min_y) / 2 -
                                                   0.5 * seven.extents.max_y));
}

TEST_F(GlyphyBufferTest, LineFeedReturnsToTheStartX)
{
    const GlyphInfo one = glyph('1');
    const GlyphInfo two = glyph('2');
    const double maxHeight = std::max(one.extents.max_y - one.extents.min_y, two.extents.max_y - two.extents.min_y);
    buffer->addText("1\n2", font, 1.0);
    ASSERT_EQ(buffer->vertexList().size(), 12u);
    EXPECT_FLOAT_EQ(left(0), static_cast<float>(-two.advance / 2 + one.extents.min_x));
    // Centring uses the width of the last line and shifts the first line alone; the line feed goes
    // back to the unshifted start at 0.
    EXPECT_FLOAT_EQ(left(1), static_cast<float>(two.extents.min_x)) << "not shifted by the centring";
    EXPECT_FLOAT_EQ(bottom(1) - bottom(0), 1.0f);
    // The extra line of height 1 lifts the block by a half: with ink 0.7 high the baselines are at
    // -0.15 and 0.85.
    EXPECT_FLOAT_EQ(bottom(0), static_cast<float>((maxHeight - 1) / 2 - one.extents.min_y));
}

TEST_F(GlyphyBufferTest, SpaceMovesTheCursorWithoutQuads)
{
    const GlyphInfo one = glyph('1');
    const GlyphInfo space = glyph(' ');
    buffer->addText("1 1", font, 1.0);
    ASSERT_EQ(buffer->vertexList().size(), 12u);
    // Both quads show the same digit, so min_x cancels out and the plain sum of advances remains.
    EXPECT_FLOAT_EQ(left(1) - left(0), static_cast<float>(one.advance + space.advance));
}

TEST_F(GlyphyBufferTest, FourByteSequenceDrawsAndMovesNothing)
{
    buffer->addText("\xF0\x9F\x98\x80", font, 1.0);
    EXPECT_TRUE(buffer->vertexList().empty());
    EXPECT_EQ(buffer->cursorX(), 0.0);
    EXPECT_EQ(buffer->cursorY(), 0.0);
}

TEST_F(GlyphyBufferTest, ClearEmptiesAndTheNextDrawUploadsNothing)
{
    GlyphyState state; // the overlay program, from data/glsl/
    glUseProgram(state.program);
    buffer->addText("12", font, 1.0);
    buffer->draw();
    GLint size = -1;
    glBindBuffer(GL_ARRAY_BUFFER, buffer->bufferName());
    glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &size);
    // Twelve vertices of four floats: x, y and the two packed glyph codes.
    EXPECT_EQ(size, 12 * 16);
    EXPECT_FALSE(buffer->isDirty());

    buffer->clear();
    EXPECT_TRUE(buffer->vertexList().empty());
    EXPECT_EQ(buffer->cursorX(), 0.0);
    glyphy_extents_t extents;
    buffer->extents(extents);
    EXPECT_TRUE(glyphy_extents_is_empty(&extents));

    GLuint query = 0;
    glGenQueries(1, &query);
    glBeginQuery(GL_PRIMITIVES_GENERATED, query);
    buffer->draw();
    glEndQuery(GL_PRIMITIVES_GENERATED);
    // Starts off zero, so that the 0 expected below has to come from the query.
    GLuint primitives = 99;
    glGetQueryObjectuiv(query, GL_QUERY_RESULT, &primitives);
    glDeleteQueries(1, &query);
    EXPECT_EQ(primitives, 0u);

    GLint bound = 0;
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), buffer->bufferName()) << "left bound for the caller";
    glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &size);
    // The draw after clear replaces the old 192 bytes with an empty store instead of keeping stale
    // vertices.
    EXPECT_EQ(size, 0);
    const GLint location = glGetAttribLocation(state.program, "a_glyph_vertex");
    ASSERT_GE(location, 0);
    GLint enabled = 1;
    glGetVertexAttribiv(static_cast<GLuint>(location), GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
    EXPECT_EQ(enabled, 0);
    // Program and buffer binding belong to the context, which outlives this test.
    glUseProgram(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

TEST_F(GlyphyBufferTest, DrawsTwoTrianglesPerGlyph)
{
    GlyphyState state;
    glUseProgram(state.program);
    buffer->addText("123", font, 1.0);
    GLuint query = 0;
    glGenQueries(1, &query);
    glBeginQuery(GL_PRIMITIVES_GENERATED, query);
    buffer->draw();
    glEndQuery(GL_PRIMITIVES_GENERATED);
    GLuint primitives = 0;
    glGetQueryObjectuiv(query, GL_QUERY_RESULT, &primitives);
    glDeleteQueries(1, &query);
    EXPECT_EQ(primitives, 6u);
    glUseProgram(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}
