/*
 * Checks how GlyphyAtlas places blobs in a real OpenGL texture, by comparing the returned item
 * positions, the cursor and the texels read back. Blobs are laid out in rows 64 texels wide, and
 * the cursor moves down in steps of 32 rows, then on to the next column. Positions come back in
 * items, whereas the cursor counts texels. The tests need a working GL context, and some set the
 * cursor directly to reach the edges quickly.
 */
#include <vector>

#include <gtest/gtest.h>

#include "TestGl.h"
#include "support/LogCapture.h"
#include "view/overlay/GlyphyAtlas.h"

namespace {

constexpr unsigned W = 2048;
constexpr unsigned H = 1024;

class GlyphyAtlasTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(TestGl::ensure());
        // The atlas remembers the texture unit that is active during its construction, so the unit
        // has to be chosen first.
        glActiveTexture(GL_TEXTURE0);
        atlas = std::make_unique<GlyphyAtlas>(W, H, 64, 32);
    }

    // A blob whose texel i holds (i, i >> 8, 7, 255).
    static std::vector<glyphy_rgba_t> blob(unsigned length)
    {
        // Red and green together hold the index, which keeps texels distinct up to 65536. Texel
        // 300, for example, is (44, 1, 7, 255).
        std::vector<glyphy_rgba_t> out(length);
        for (unsigned i = 0; i < length; ++i)
            out[i] = {static_cast<unsigned char>(i), static_cast<unsigned char>(i >> 8), 7, 255};
        return out;
    }

    // Fills the rectangle with a marker colour that no blob texel has.
    void paint(unsigned x, unsigned y, unsigned w, unsigned h)
    {
        std::vector<glyphy_rgba_t> marker(w * h, glyphy_rgba_t{1, 2, 3, 4});
        atlas->bind();
        glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, marker.data());
    }

    std::vector<glyphy_rgba_t> texture()
    {
        // The result is row by row over the full width, so texel (x, y) is at index y * W + x.
        std::vector<glyphy_rgba_t> out(W * H);
        atlas->bind();
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
        return out;
    }

    static bool same(const glyphy_rgba_t& a, const glyphy_rgba_t& b)
    {
        return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
    }

    std::unique_ptr<GlyphyAtlas> atlas;
};

} // namespace

TEST_F(GlyphyAtlasTest, CursorAdvanceByBlobLength)
{
    struct Case {
        unsigned length;
        unsigned cursorY;
    };
    // One row, two rows (a partial second), exactly 32 rows, 33 rows.
    for (const Case& c : {Case{64, 32}, Case{65, 32}, Case{2048, 32}, Case{2049, 64}}) {
        // A new atlas for each length starts at the origin again. The rows used are rounded up to
        // a multiple of 32: 65 texels take 2 rows and move the cursor to 32, while 2049 take 33
        // rows and move it to 64.
        GlyphyAtlas fresh(W, H, 64, 32);
        const auto data = blob(c.length);
        // Starting from 99 shows that alloc really writes both positions, since zero is the
        // expected result.
        unsigned x = 99, y = 99;
        fresh.alloc(data.data(), c.length, x, y);
        EXPECT_EQ(x, 0u) << c.length;
        EXPECT_EQ(y, 0u) << c.length;
        EXPECT_EQ(fresh.cursorX, 0u) << c.length;
        EXPECT_EQ(fresh.cursorY, c.cursorY) << c.length;
    }
}

TEST_F(GlyphyAtlasTest, PartialLastRowUploadsOnlyTheBlob)
{
    // The marker covers the places of both blobs, so a texel written beyond the end of either
    // would be noticed.
    paint(0, 0, 64, 64);
    unsigned x, y;
    const auto first = blob(65);
    atlas->alloc(first.data(), 65, x, y);
    const auto second = blob(3);
    atlas->alloc(second.data(), 3, x, y);
    EXPECT_EQ(x, 0u);
    EXPECT_EQ(y, 1u) << "the next blob starts 32 rows down, at item row 1";

    const auto texels = texture();
    for (unsigned i = 0; i < 64; ++i)
        EXPECT_TRUE(same(texels[i], first[i])) << "row 0 texel " << i;
    EXPECT_TRUE(same(texels[W], first[64])) << "the single texel of row 1";
    EXPECT_TRUE(same(texels[W + 1], glyphy_rgba_t{1, 2, 3, 4})) << "row 1 beyond the blob";
    EXPECT_TRUE(same(texels[2 * W], glyphy_rgba_t{1, 2, 3, 4})) << "row 2 is not written";
    for (unsigned i = 0; i < 3; ++i)
        EXPECT_TRUE(same(texels[32 * W + i], second[i])) << "second blob texel " << i;
    EXPECT_TRUE(same(texels[32 * W + 3], glyphy_rgba_t{1, 2, 3, 4}));
}

TEST_F(GlyphyAtlasTest, BlobThatDoesNotFitStartsTheNextColumn)
{
    // The blob needs 30 rows and 1000 + 30 exceeds the height of 1024. It moves to the top of the
    // next column, at texel 64 or item 1, and its 30 rows advance the cursor by 32.
    atlas->cursorY = 1000;
    const auto data = blob(30 * 64);
    unsigned x, y;
    atlas->alloc(data.data(), 30 * 64, x, y);
    EXPECT_EQ(x, 1u);
    EXPECT_EQ(y, 0u);
    EXPECT_EQ(atlas->cursorX, 64u);
    EXPECT_EQ(atlas->cursorY, 32u);
}

TEST_F(GlyphyAtlasTest, FullAtlasLogsAndReusesItemZero)
{
    LogCapture log;
    // This is the last column, so moving on puts the cursor at the full width of the texture. It
    // stays there, which is why even a blob of one texel fails afterwards.
    atlas->cursorX = W - 64;
    atlas->cursorY = 1000;
    const auto data = blob(30 * 64);
    unsigned x = 9, y = 9;
    atlas->alloc(data.data(), 30 * 64, x, y);
    EXPECT_EQ(x, 0u);
    EXPECT_EQ(y, 0u);
    EXPECT_EQ(log.count("Ran out of atlas memory", spdlog::level::err), 1);
    EXPECT_EQ(atlas->cursorX, W);
    EXPECT_EQ(atlas->cursorY, 0u);

    // Every later blob fails the same way, however small.
    atlas->alloc(data.data(), 1, x, y);
    EXPECT_EQ(x, 0u);
    EXPECT_EQ(y, 0u);
    EXPECT_EQ(log.count("Ran out of atlas memory", spdlog::level::err), 2);
    EXPECT_TRUE(same(texture()[0], data[0])) << "the failed blob lands on item (0, 0)";
}

TEST_F(GlyphyAtlasTest, RemembersTheActiveUnit)
{
    glActiveTexture(GL_TEXTURE3);
    GlyphyAtlas onThree(W, H, 64, 32);
    // Switching away before bind shows that bind selects the remembered unit itself. The binding
    // query below reads whichever unit is active, so it depends on that too.
    glActiveTexture(GL_TEXTURE0);
    EXPECT_EQ(onThree.textureUnit, static_cast<GLenum>(GL_TEXTURE3));
    onThree.bind();
    GLint active = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    EXPECT_EQ(active, GL_TEXTURE3);
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), onThree.texture);
    // Unit 0 is restored so that later tests do not inherit unit 3.
    glActiveTexture(GL_TEXTURE0);
}
