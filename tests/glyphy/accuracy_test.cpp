// The encoded field against FreeType: its sign against FreeType's own
// rasterisation, its magnitude against a brute-force distance to the outline.
#include <gtest/gtest.h>

#include <cmath>

#include "glyph_fixture.h"

using namespace glyphy_test;

namespace {

// Encodes the outline as the program does (tolerance upem / 2048) and checks
// the CPU reference against FreeType: the sign at every pixel FreeType covers
// fully or not at all, and the magnitude within max_error_tolerances
// tolerances of the brute-force distance wherever that is below faraway.
void expect_matches_freetype(FT_Outline *outline, double upem, bool even_odd,
                             double max_error_tolerances = 3) {
  const double tolerance = upem / 2048, faraway = upem / (16 * std::sqrt(2.0));
  Arcs arcs = outline_to_arcs(outline, tolerance);
  ASSERT_TRUE(arcs.decomposed);
  EXPECT_LE(arcs.error, tolerance);
  Encoded enc = encode_arcs(arcs.endpoints, faraway);
  ASSERT_TRUE(enc.ok);
  const EncodedBlob &blob = enc.blob;
  Polyline poly = flatten(outline);

  // One pixel per 8 units (2048 upem) over the grid box and a margin.
  const double unit = upem / 256;
  const double x0 = blob.extents.min_x - 6 * unit, y0 = blob.extents.min_y - 6 * unit;
  const int w = int((blob.extents.max_x - x0) / unit) + 6;
  const int h = int((blob.extents.max_y - y0) / unit) + 6;
  Raster raster = rasterise(outline, even_odd, x0, y0, unit, w, h);

  int signs = 0, sign_errors = 0, near = 0;
  double worst = 0;
  for (int j = 0; j < h; ++j) {
    for (int i = 0; i < w; ++i) {
      double x = x0 + (i + 0.5) * unit, y = y0 + (j + 0.5) * unit;
      double sdf = reference_sdf_units(blob, x, y);
      unsigned char cov = raster.at(i, j);
      if (cov == 0 || cov == 255) {
        ++signs;
        if ((sdf < 0) != (cov == 255)) ++sign_errors;
      }
      double brute = poly.distance(x, y);
      if (brute < faraway) {
        ++near;
        worst = std::max(worst, std::fabs(std::fabs(sdf) - brute));
      }
    }
  }
  EXPECT_GT(signs, w * h / 2);
  EXPECT_EQ(sign_errors, 0) << "of " << signs << " clear pixels";
  EXPECT_GT(near, 200);
  EXPECT_LE(worst, max_error_tolerances * tolerance) << "largest distance error";
}


struct FontCase {
  const char *name;
  const char *path;
  bool even_odd;  // the fill FreeType rasterises with
};

// Names the case in test listings and failures, the same in every build.
void PrintTo(const FontCase &c, std::ostream *os) { *os << c.name; }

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
                         ::testing::Values(FontCase{"DejaVuSans", kDejaVuSans, true},
                                           FontCase{"DejaVuSansBold", kDejaVuSansBold, true},
                                           FontCase{"LinuxLibertine", kLibertine, false}),
                         [](const auto &info) { return std::string(info.param.name); });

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
