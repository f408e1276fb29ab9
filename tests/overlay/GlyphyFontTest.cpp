/*
 * Checks how GlyphyFont turns glyph ids into records and when it takes room in the atlas. A first
 * lookup encodes the outline, logs a line and moves the atlas cursor; later lookups of the same id
 * are answered from the cache. The tests tell the two apart by the captured log, glyphCount and
 * the cursor. Each test gets a new atlas and font, so the first inked glyph lands at 0, 0.
 */
#include <memory>

#include <gtest/gtest.h>

#include "TestGl.h"
#include "TestFace.h"
#include "support/LogCapture.h"
#include "view/overlay/GlyphyFont.h"

namespace {

class GlyphyFontTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(TestGl::ensure());
        ASSERT_NE(face.face, nullptr) << "data/gui/default-font.ttf";
        atlas = std::make_shared<GlyphyAtlas>(2048, 1024, 64, 32);
        font = std::make_unique<GlyphyFont>(face.face, atlas);
    }

    unsigned glyphOf(unsigned code) { return FT_Get_Char_Index(face.face, code); }

    // Counts the lines that begin with "gid", of which a lookup that encodes a glyph writes one.
    int encodingLines(const LogCapture& log)
    {
        int n = 0;
        for (const auto& line : log.lines())
            n += line.text.rfind("gid", 0) == 0 ? 1 : 0;
        return n;
    }

    TestFace face;
    std::shared_ptr<GlyphyAtlas> atlas;
    std::unique_ptr<GlyphyFont> font;
};

} // namespace

TEST_F(GlyphyFontTest, DigitIsEncodedIntoTheAtlas)
{
    LogCapture log;
    GlyphInfo eight;
    font->lookupGlyph(glyphOf('8'), eight);
    EXPECT_FALSE(eight.isEmpty);
    EXPECT_GT(eight.nominalWidth, 0u);
    // The limit matters to the vertex packing, where twice the width plus the corner bit must stay
    // below 128: 2 * 63 + 1 = 127.
    EXPECT_LT(eight.nominalWidth, 64u);
    EXPECT_GT(eight.nominalHeight, 0u);
    EXPECT_LT(eight.nominalHeight, 64u);
    // Em units: a digit of a sans font stands on the baseline, under 1 em.
    EXPECT_LT(eight.extents.min_y, 0.05);
    EXPECT_GT(eight.extents.max_y, 0.6);
    EXPECT_LT(eight.extents.max_y, 1.0);
    EXPECT_GT(eight.advance, 0.4);
    EXPECT_LT(eight.advance, 1.0);
    EXPECT_EQ(eight.atlasX, 0u);
    EXPECT_EQ(eight.atlasY, 0u);
    EXPECT_EQ(encodingLines(log), 1);
    EXPECT_EQ(font->glyphCount, 1);

    GlyphInfo nine;
    font->lookupGlyph(glyphOf('9'), nine);
    EXPECT_EQ(nine.atlasX, 0u);
    EXPECT_GE(nine.atlasY, 1u) << "the second blob lies below the first";
}

TEST_F(GlyphyFontTest, SecondLookupIsACacheHit)
{
    GlyphInfo first;
    font->lookupGlyph(glyphOf('5'), first);
    const unsigned cursorX = atlas->cursorX;
    const unsigned cursorY = atlas->cursorY;

    LogCapture log;
    GlyphInfo again;
    font->lookupGlyph(glyphOf('5'), again);
    // Log, count and cursor together show that the second call encoded nothing, and the fields
    // below that it still returned the full record.
    EXPECT_TRUE(log.lines().empty()) << "nothing encoded, nothing logged";
    EXPECT_EQ(font->glyphCount, 1);
    EXPECT_EQ(atlas->cursorX, cursorX);
    EXPECT_EQ(atlas->cursorY, cursorY);
    EXPECT_EQ(again.atlasX, first.atlasX);
    EXPECT_EQ(again.atlasY, first.atlasY);
    EXPECT_EQ(again.nominalWidth, first.nominalWidth);
    EXPECT_EQ(again.advance, first.advance);
}

TEST_F(GlyphyFontTest, SpaceHasAnAdvanceAndNoInk)
{
    GlyphInfo space;
    font->lookupGlyph(glyphOf(' '), space);
    EXPECT_TRUE(space.isEmpty);
    EXPECT_GT(space.advance, 0.1);
    EXPECT_EQ(atlas->cursorY, 0u) << "no atlas room taken";
}

TEST_F(GlyphyFontTest, GlyphThatCannotBeLoadedGetsAnEmptyRecordOnce)
{
    GlyphInfo eight;
    // Loads a real outline first, so that FreeType's glyph slot is not empty when the bad id
    // fails.
    font->lookupGlyph(glyphOf('8'), eight);
    const unsigned cursorY = atlas->cursorY;

    LogCapture log;
    // Valid ids run from 0 to num_glyphs - 1, so this one lies past the end.
    const auto missing = static_cast<unsigned>(face.face->num_glyphs + 10);
    GlyphInfo bad;
    font->lookupGlyph(missing, bad);
    EXPECT_EQ(log.count("Failed loading FreeType glyph", spdlog::level::err), 1);
    EXPECT_TRUE(bad.isEmpty) << "the slot's previous glyph is not encoded under this id";
    EXPECT_EQ(atlas->cursorY, cursorY);

    font->lookupGlyph(missing, bad);
    // The same capture runs on, so a second attempt to load would make the count 2.
    EXPECT_EQ(log.count("Failed loading FreeType glyph", spdlog::level::err), 1) << "a failed glyph is cached too";
}

TEST_F(GlyphyFontTest, StatisticsAverageTheEncodedGlyphs)
{
    LogCapture log;
    font->printStats();
    EXPECT_TRUE(log.contains("  0 glyphs; avg num endpoints   0.00; avg error   0.0;"))
        << "no glyph yet: zeros, not 0/0";

    GlyphInfo glyph;
    font->lookupGlyph(glyphOf('1'), glyph);
    font->lookupGlyph(glyphOf('2'), glyph);
    log.clear();
    font->printStats();
    ASSERT_EQ(log.lines().size(), 1u);
    // The averages for two glyphs are folded into the factors: error / 2 * 100 for per cent is
    // error * 50, and bytes / 2 / 1024 is bytes / 2048. Dividing the endpoints by 2.0 keeps the
    // fraction.
    const std::string expected = fmt::format(
        "{0:3d} glyphs; avg num endpoints {1:6.2f}; avg error {2:5.1f};avg tex fetch "
        "{3:5.2f}; avg {4:5.2f}kb per glyph",
        2, font->sumEndpoints / 2.0, font->sumError * 50, font->sumFetch / 2, font->sumBytes / 2048.0);
    EXPECT_EQ(log.lines()[0].text, expected);
    EXPECT_EQ(log.lines()[0].level, spdlog::level::debug);
    EXPECT_GT(font->sumEndpoints, 0u);
    EXPECT_GT(font->sumBytes, 0u);
    EXPECT_LT(font->sumError / 2, 1.0) << "arcs within the tolerance";
}
