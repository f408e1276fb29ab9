#include "RocketFixture.h"

#include <algorithm>
#include <set>

#include "FontDatabaseData.h"
#include "FontFaceHandle.h"

using namespace Rocket::Core;

namespace {
const char* const libertine[] = {
    "/usr/share/fonts/opentype/linux-libertine/LinLibertine_R.otf",
    "/usr/share/fonts/opentype/linux-libertine/LinLibertine_RI.otf",
    "/usr/share/fonts/opentype/linux-libertine/LinLibertine_RB.otf",
    "/usr/share/fonts/opentype/linux-libertine/LinLibertine_RBI.otf",
};
}  // namespace

class FontTest : public RocketFixture {};

TEST_F(FontTest, LoadsFamiliesWithTheirStyles)
{
    for (const char* path : libertine) {
        ASSERT_TRUE(files.AddFromDisk(path));
        EXPECT_TRUE(FontDatabase::LoadFontFace(path)) << path;
    }
    EXPECT_TRUE(FontDatabase::HasFamily("Linux Libertine O"));
    EXPECT_FALSE(FontDatabase::HasFamily("DejaVu Sans"));
    FontFaceHandle* regular = FontDatabaseData::GetHandle("Linux Libertine O", false, false, 20);
    FontFaceHandle* bold = FontDatabaseData::GetHandle("Linux Libertine O", true, false, 20);
    FontFaceHandle* italic = FontDatabaseData::GetHandle("linux libertine o", false, true, 20);
    FontFaceHandle* both = FontDatabaseData::GetHandle("Linux Libertine O", true, true, 20);
    std::set<FontFaceHandle*> distinct{regular, bold, italic, both};
    // One size in four styles must give four handles; two styles sharing a face would leave three
    // in the set.
    EXPECT_EQ(distinct.size(), 4u);
    // Different pointers alone would not show that the bold face is in use, so the measured widths
    // must differ too.
    EXPECT_NE(regular->GetStringWidth("Handicap"), bold->GetStringWidth("Handicap"));
}

TEST_F(FontTest, MeasuresWithAdvancesAndScalesWithSize)
{
    LoadFont();
    FontFaceHandle* small = FontDatabaseData::GetHandle("DejaVu Sans", false, false, 16);
    FontFaceHandle* large = FontDatabaseData::GetHandle("DejaVu Sans", false, false, 32);
    ASSERT_NE(small, nullptr);
    float w = small->GetStringWidth("Komi: 6.5");
    EXPECT_GT(w, 40.0f);
    EXPECT_LT(w, 120.0f);
    // Widths need not scale exactly with size, hence the tolerance: a width of 70 at size 16
    // allows 136 to 144 at size 32.
    EXPECT_NEAR(large->GetStringWidth("Komi: 6.5"), 2 * w, 4.0f);
    // A string's width is the sum of its advances plus the kerning between neighbours. GetKerning
    // takes glyph indices, not characters, so each character goes through GetGlyph first.
    EXPECT_FLOAT_EQ(small->GetStringWidth("ab"), small->GetStringWidth("a") + small->GetStringWidth("b") +
                                                    small->GetKerning(small->GetGlyph('a').index,
                                                                      small->GetGlyph('b').index));
    EXPECT_GT(small->GetLineHeight(), 16.0f);
    EXPECT_EQ(small->GetStringWidth(""), 0.0f);
}

TEST_F(FontTest, KerningPullsPairsTogetherWhenTheFontHasIt)
{
    LoadFont();
    FontFaceHandle* font = FontDatabaseData::GetHandle("DejaVu Sans", false, false, 40);
    float pair = font->GetStringWidth("AV");
    float apart = font->GetStringWidth("A") + font->GetStringWidth("V");
    float kern = font->GetKerning(font->GetGlyph('A').index, font->GetGlyph('V').index);
    EXPECT_FLOAT_EQ(pair, apart + kern);
    // With no kerning, pair equals apart and the strict comparison below would fail. The sum above
    // has been checked by then in either case.
    if (kern == 0) GTEST_SKIP() << "this DejaVu build has no legacy kerning table";
    EXPECT_LT(pair, apart);
}

TEST_F(FontTest, BadFontFilesAreLoggedAndRefused)
{
    EXPECT_FALSE(FontDatabase::LoadFontFace("data/gui/missing.otf"));
    EXPECT_TRUE(system.Logged(Log::LT_ERROR, {"data/gui/missing.otf", "cannot be opened"}));
    // This file exists and opens, so the refusal comes from its contents and is logged differently
    // from the missing file above.
    files.Add("junk.ttf", std::string(200, 'x'));
    EXPECT_FALSE(FontDatabase::LoadFontFace("junk.ttf"));
    EXPECT_TRUE(system.Logged(Log::LT_ERROR, {"junk.ttf", "not a font"}));
    EXPECT_FALSE(FontDatabase::HasFamily(""));
}

// A face that opens but whose glyph data is gone (the outline table zeroed, as
// a damaged file may have it) draws nothing: a warning names it, and it is not used.
TEST_F(FontTest, FontWithoutOutlinesGetsAWarningNamingIt)
{
    ASSERT_TRUE(files.AddFromDisk(fontPath));
    std::string bytes;
    {
        const FileHandle whole = files.Open(fontPath);
        bytes.resize(files.Length(whole));
        // The first resize makes room for the whole file, this one trims the string to the number
        // of bytes actually read.
        bytes.resize(files.Read(bytes.data(), bytes.size(), whole));
        files.Close(whole);
    }
    // Reads a big-endian number of the given size, as font files store them: bytes 01 02 give 1,
    // then 1 * 256 + 2 = 258. The unsigned char cast keeps bytes from 0x80 up from being
    // sign-extended over the higher bits.
    const auto big = [&](std::size_t at, int size) {
        std::size_t value = 0;
        for (int i = 0; i < size; ++i)
            value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
        return value;
    };
    bool zeroed = false;
    for (std::size_t table = 0, count = big(4, 2); table < count; ++table) {
        // The table directory follows a 12-byte header in records of 16 bytes, so the record of
        // table 2 starts at 12 + 32 = 44. Each holds a tag, a checksum, the offset at +8 and the
        // length at +12.
        const std::size_t record = 12 + 16 * table;
        if (bytes.compare(record, 4, "glyf") == 0) {
            // Only the table's contents are cleared. Its directory record and the other tables
            // stay intact, so the face can still be opened and named.
            std::fill_n(bytes.begin() + static_cast<long>(big(record + 8, 4)), big(record + 12, 4), '\0');
            zeroed = true;
        }
    }
    // Without a glyf table the copy would be undamaged and the checks below would test nothing.
    ASSERT_TRUE(zeroed);
    files.Add("hollow.ttf", bytes);
    EXPECT_FALSE(FontDatabase::LoadFontFace("hollow.ttf"));
    EXPECT_TRUE(system.Logged(Log::LT_WARNING, {"hollow.ttf", "no outline for \"Aa0\"", "not used"}));
    EXPECT_FALSE(FontDatabase::HasFamily("DejaVu Sans"));
}

TEST_F(FontTest, UnknownFamilyFallsBackWithOneWarning)
{
    LoadFont();
    ASSERT_NE(LoadBody("body { font-family: Nowhere; font-size: 16px; }", "<p id='a'>one</p><p>two</p>"), nullptr);
    Frame();
    // Two paragraphs use the missing family, so an exact count of one shows that the warning is
    // not repeated for each element.
    EXPECT_EQ(system.Count(Log::LT_WARNING), 1);
    EXPECT_TRUE(system.Logged(Log::LT_WARNING, {"Nowhere", "DejaVu Sans"}));
    EXPECT_FALSE(render.draws.empty());
}

TEST_F(FontTest, TextIsDrawnFromOneAtlasInTheStyleColour)
{
    LoadFont();
    ASSERT_NE(LoadBody("body { font-family: 'DejaVu Sans'; font-size: 16px; color: #102030; }", "<p>Go game</p>"),
              nullptr);
    Frame();
    ASSERT_EQ(render.draws.size(), 1u);
    const auto& draw = render.draws[0];
    ASSERT_EQ(render.generated.count(draw.texture), 1u);
    EXPECT_EQ(draw.indices.size(), 6u * 6);  // six visible glyphs, two triangles each
    EXPECT_EQ(draw.vertices[0].colour, Colourb(0x10, 0x20, 0x30));
    for (const Vertex& v : draw.vertices) {
        EXPECT_GE(v.tex_coord.x, 0.0f);
        EXPECT_LE(v.tex_coord.y, 1.0f);
    }

    // Taken after the first frame, so the second may draw from the existing atlas but not generate
    // another.
    std::size_t generated = render.generated.size();
    Frame();
    EXPECT_EQ(render.generated.size(), generated);  // the atlas is made once

    // Releasing textures leaves the document alone; the next frame has to make the atlas again,
    // which is the one extra texture expected below.
    ReleaseTextures();
    EXPECT_EQ(render.released, (std::vector<TextureHandle>{draw.texture}));
    Frame();
    EXPECT_EQ(render.generated.size(), generated + 1);
    EXPECT_EQ(render.draws.size(), 1u);
}

TEST_F(FontTest, AtlasThatCannotBeMadeIsLoggedOnceAndSkipped)
{
    LoadFont();
    // Set before the body is loaded, so that even the first attempt to make the atlas fails.
    render.fail_generate = true;
    ASSERT_NE(LoadBody("body { font-family: 'DejaVu Sans'; font-size: 16px; }", "<p>Pass</p>"), nullptr);
    Frame();
    // The second frame would raise the error count to two if the failure were not remembered.
    Frame();
    EXPECT_TRUE(render.draws.empty());
    EXPECT_EQ(system.Count(Log::LT_ERROR), 1);
    EXPECT_TRUE(system.Logged(Log::LT_ERROR, {"DejaVu Sans", "glyph texture"}));
}
