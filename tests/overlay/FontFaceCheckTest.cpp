// Font files that FreeType opens but that cannot draw the move numbers: the
// check says so once, naming the file.
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>

#include "TestGl.h"
#include "support/BitmapFont.h"
#include "support/LogCapture.h"
#include "support/ScratchFolder.h"
#include "view/overlay/GlyphyFont.h"

// Each case runs checkFace on one font and one text. The result must be true exactly when no
// warning is expected, and a failing face must give one warning, not one per character.
TEST(FontFaceCheck, WarnsOnceNamingTheFileWhenTheFaceCannotDrawTheText)
{
    ASSERT_TRUE(TestGl::ensure());
    const ScratchFolder folder("font-check");
    const std::string bitmapPath = folder.file("digits.bdf");
    folder.write("digits.bdf", bitmapFont);

    const struct {
        const char* name;
        std::string path;
        // In the third case the literal is split because a hex escape takes in all hex digits that
        // follow: unsplit, \x01 would swallow the 1.
        const char* text;
        const char* warning; // after "Overlay font <path> ", or nullptr for none
        // clang-format off
    } cases[] = {
        {"shipped face",       "data/gui/default-font.ttf", "0123456789X", nullptr},
        {"a GUI face",         "data/gui/LinLibertine_R.otf", "0123456789X", nullptr},
        {"characters it lacks", "data/gui/default-font.ttf", "0\x01" "1\x02", "has no outline for \"\\x01\\x02\"; "},
        {"bitmap face",        bitmapPath, "0123456789X", "is not an outline font; "},
    };
    // clang-format on
    FT_Library library = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    auto atlas = std::make_shared<GlyphyAtlas>(2048, 1024, 64, 32);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FT_Face face = nullptr;
        ASSERT_EQ(FT_New_Face(library, c.path.c_str(), 0, &face), 0) << c.path;
        GlyphyFont font(face, atlas);
        // Starts after the font is built, so the count covers checkFace alone.
        LogCapture log;
        EXPECT_EQ(font.checkFace(c.path, c.text), c.warning == nullptr);
        int warnings = 0;
        for (const auto& line : log.lines()) {
            if (line.level < spdlog::level::warn)
                continue;
            ++warnings;
            // rfind with position 0 tests for a prefix: path and reason must match, the rest of
            // the line is free. With no warning expected, any warning also fails the count below.
            EXPECT_EQ(line.text.rfind("Overlay font " + c.path + " " + (c.warning ? c.warning : ""), 0), 0u)
                << line.text;
        }
        EXPECT_EQ(warnings, c.warning ? 1 : 0);
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
}
