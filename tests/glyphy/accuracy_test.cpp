// The encoded field against FreeType: its sign against FreeType's own
// rasterisation, its magnitude against a brute-force distance to the outline.
#include <gtest/gtest.h>

#include "glyph_fixture.h"

using namespace glyphy_test;

namespace {

struct FontCase {
  const char *path;
  bool even_odd;  // the fill FreeType rasterises with
};

class FontAccuracyTest : public ::testing::TestWithParam<FontCase> {};

TEST_P(FontAccuracyTest, GlyphsAgreeWithFreeType) {
  Face face(GetParam().path);
  ASSERT_TRUE(face.ok());
  for (char ch : std::string("0123456789X@")) {
    SCOPED_TRACE(std::string("glyph ") + ch);
    FT_Outline *outline = face.load(ch);
    ASSERT_NE(outline, nullptr);
    expect_matches_freetype(outline, face.upem(), GetParam().even_odd);
  }
}

// DejaVu (TrueType: quadratic curves), Linux Libertine (CFF: cubic curves).
INSTANTIATE_TEST_SUITE_P(Fonts, FontAccuracyTest,
                         ::testing::Values(FontCase{kDejaVuSans, true},
                                           FontCase{kDejaVuSansBold, true},
                                           FontCase{kLibertine, false}));

using P = HandOutline::Point;

// Digits drawn the way fonts with overlapping contours draw them: strokes as
// separate clockwise contours that cross, filled by the non-zero rule.
TEST(OverlapAccuracyTest, CrossingContoursFillTheirUnion) {
  // A "4": diagonal, bar and stem overlap one another.
  HandOutline four({{{900, 0, true}, {900, 1400, true}, {1150, 1400, true}, {1150, 0, true}},
                    {{100, 350, true}, {100, 600, true}, {1400, 600, true}, {1400, 350, true}},
                    {{100, 450, true}, {900, 1400, true}, {1100, 1300, true}, {320, 400, true}}});
  expect_matches_freetype(four.get(), 2048, false);
  // A "0": two curved half rings that overlap at top and bottom, with a
  // counter (anticlockwise) inside both.
  HandOutline zero({{{600, -40, true}, {100, -40, false}, {100, 750, true}, {100, 1540, false},
                     {600, 1540, true}, {640, 1540, true}, {640, 1300, true}, {360, 1300, false},
                     {360, 750, true}, {360, 200, false}, {640, 200, true}, {640, -40, true}},
                    {{560, 1540, true}, {1100, 1540, false}, {1100, 750, true},
                     {1100, -40, false}, {560, -40, true}, {560, 200, true}, {840, 200, false},
                     {840, 750, true}, {840, 1300, false}, {560, 1300, true}}});
  expect_matches_freetype(zero.get(), 2048, false);
}

}  // namespace
