// The encoded field against FreeType: its sign against FreeType's own
// rasterisation, its magnitude against a brute-force distance to the outline.
#include <gtest/gtest.h>

#include <cmath>

#include "glyph_fixture.h"

using namespace glyphy_test;

namespace {

struct FontCase {
  const char *path;
  bool even_odd;  // the fill FreeType is asked to rasterise with
};

class AccuracyTest : public ::testing::TestWithParam<FontCase> {};

TEST_P(AccuracyTest, DigitsAgreeWithFreeType) {
  Face face(GetParam().path);
  ASSERT_TRUE(face.ok());
  for (char ch : std::string("0123456789X")) {
    SCOPED_TRACE(std::string("glyph ") + ch);
    Glyph g = encode_glyph(face, ch);
    ASSERT_TRUE(g.arcs.decomposed);
    ASSERT_TRUE(g.encoded.ok);
    const EncodedBlob &blob = g.encoded.blob;
    FT_Outline *outline = face.load(ch);
    ASSERT_NE(outline, nullptr);
    Polyline poly = flatten(outline);

    // One pixel per 4 units (2048 upem), over the grid box and a margin.
    const double unit = face.upem() / 512;
    const double x0 = blob.extents.min_x - 8 * unit, y0 = blob.extents.min_y - 8 * unit;
    const int w = int((blob.extents.max_x - x0) / unit) + 8;
    const int h = int((blob.extents.max_y - y0) / unit) + 8;
    Raster raster = rasterise(outline, GetParam().even_odd, x0, y0, unit, w, h);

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
        if (brute < g.faraway) {
          ++near;
          worst = std::max(worst, std::fabs(std::fabs(sdf) - brute));
        }
      }
    }
    EXPECT_GT(signs, w * h / 2);
    EXPECT_EQ(sign_errors, 0) << "of " << signs << " clear pixels";
    EXPECT_GT(near, 1000);
    EXPECT_LE(worst, 3 * g.tolerance) << "largest distance error";
  }
}

INSTANTIATE_TEST_SUITE_P(Fonts, AccuracyTest,
                         ::testing::Values(FontCase{kDejaVuSans, true},
                                           FontCase{kDejaVuSansBold, true},
                                           FontCase{kLibertine, false}));

}  // namespace
