// Blob encoding: capacity, grid bounds, the fetch target, empty and invalid
// input, determinism.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "glyph_fixture.h"

using namespace glyphy_test;

namespace {

// Compares all four bytes of a texel at once.
bool same(const glyphy_rgba_t &a, const glyphy_rgba_t &b) { return std::memcmp(&a, &b, 4) == 0; }

// The face and its twelve encoded glyphs are built once for the suite and shared, so tests must
// only read them.
class BlobTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    face_ = new Face(kDejaVuSansBold);
    ASSERT_TRUE(face_->ok());
    // '@' has to stay last, because UnreachableTargetGivesTheFinestGrid takes it with back().
    for (char ch : std::string("0123456789X@")) glyphs_.push_back(encode_glyph(*face_, ch));
  }
  static void TearDownTestSuite() {
    glyphs_.clear();
    delete face_;
  }
  static Face *face_;
  static std::vector<Glyph> glyphs_;
};
Face *BlobTest::face_ = nullptr;
std::vector<Glyph> BlobTest::glyphs_;

TEST_F(BlobTest, NeverWritesBeyondCapacity) {
  const glyphy_rgba_t guard{0xAB, 0xCD, 0xEF, 0x12};
  for (const Glyph &g : glyphs_) {
    ASSERT_TRUE(g.encoded.ok);
    const unsigned need = g.encoded.length;
    for (unsigned capacity : {0u, 1u, need / 2, need - 1, need}) {
      SCOPED_TRACE("needs " + std::to_string(need) + ", capacity " + std::to_string(capacity));
      // The 64 guard texels past the stated capacity reveal any write beyond it, and they keep the
      // buffer non-empty when capacity is 0.
      std::vector<glyphy_rgba_t> buf(capacity + 64, guard);
      double fetch = -1;
      // The outputs start out nonzero, so the zeros expected after a failure must have been
      // written by the call itself.
      unsigned len = 99, w = 99, h = 99;
      glyphy_extents_t ext{};
      glyphy_bool_t ok = glyphy_arc_list_encode_blob(
          g.arcs.endpoints.data(), unsigned(g.arcs.endpoints.size()), buf.data(), capacity,
          g.faraway, 4.0, &fetch, &len, &w, &h, &ext);
      // Runs before the result is examined, because the limit must hold for successful and failed
      // calls alike.
      for (size_t k = capacity; k < buf.size(); ++k) ASSERT_TRUE(same(buf[k], guard)) << k;
      if (capacity < need) {
        EXPECT_FALSE(ok);
        EXPECT_EQ(len, 0u);
        EXPECT_EQ(w, 0u);
        EXPECT_EQ(h, 0u);
        EXPECT_TRUE(glyphy_extents_is_empty(&ext));
      } else {
        ASSERT_TRUE(ok);
        EXPECT_EQ(len, need);
        for (unsigned k = 0; k < need; ++k)
          ASSERT_TRUE(same(buf[k], g.encoded.blob.texels[k])) << k;
      }
    }
  }
}

TEST_F(BlobTest, GridIsSquareCellsOverTheOutline) {
  for (const Glyph &g : glyphs_) {
    const EncodedBlob &b = g.encoded.blob;
    ASSERT_TRUE(g.encoded.ok);
    EXPECT_GE(b.width, 1u);
    EXPECT_GE(b.height, 1u);
    EXPECT_LT(b.width, 64u);
    EXPECT_LT(b.height, 64u);
    double cw = (b.extents.max_x - b.extents.min_x) / b.width;
    double ch = (b.extents.max_y - b.extents.min_y) / b.height;
    // Equal cell width and height, within rounding, let one cell size serve both axes.
    EXPECT_NEAR(cw, ch, 1e-9 * cw);
    for (const auto &e : g.arcs.endpoints) {
      EXPECT_GE(e.p.x, b.extents.min_x);
      EXPECT_LE(e.p.x, b.extents.max_x);
      EXPECT_GE(e.p.y, b.extents.min_y);
      EXPECT_LE(e.p.y, b.extents.max_y);
    }
  }
}

// The achieved figure is the mean over cells of one cell fetch plus the
// cell's list; the grid is the coarsest meeting the target.
TEST_F(BlobTest, AverageFetchIsMeasuredAndMeetsTheTarget) {
  for (const Glyph &g : glyphs_) {
    // Targets run from loose to strict, so the number of cells may only stay the same or grow from
    // one round to the next.
    unsigned prev_cells = 0;
    for (double target : {8.0, 4.0, 2.5}) {
      SCOPED_TRACE("target " + std::to_string(target));
      Encoded e = encode_arcs(g.arcs.endpoints, g.faraway, target);
      ASSERT_TRUE(e.ok);
      const EncodedBlob &b = e.blob;
      double sum = 0;
      // The 1 is the fetch of the cell itself. Four cells with lists of 0, 0, 2 and 4 would give
      // (1 + 1 + 3 + 5) / 4 = 2.5.
      for (unsigned k = 0; k < b.width * b.height; ++k) sum += 1 + decode_cell(b.texels[k]).count;
      EXPECT_DOUBLE_EQ(e.avg_fetch, sum / (b.width * b.height));
      // 63 cells is the largest side, so only a grid that has reached it may miss the target.
      if (b.width < 63 && b.height < 63) {
        EXPECT_LE(e.avg_fetch, target);
      }
      EXPECT_GE(b.width * b.height, prev_cells);
      prev_cells = b.width * b.height;
    }
  }
}

TEST_F(BlobTest, UnreachableTargetGivesTheFinestGrid) {
  const Glyph &at = glyphs_.back();  // '@'
  // Reading a cell already costs one fetch, so an average of 1.0 would need every cell's list to
  // be empty, which no grid over this outline achieves.
  Encoded e = encode_arcs(at.arcs.endpoints, at.faraway, 1.0);
  ASSERT_TRUE(e.ok);
  EXPECT_EQ(std::max(e.blob.width, e.blob.height), 63u);
  EXPECT_GT(e.avg_fetch, 1.0);
}

TEST_F(BlobTest, SameInputSameBlob) {
  for (char ch : std::string("08@")) {
    Glyph a = encode_glyph(*face_, ch), b = encode_glyph(*face_, ch);
    ASSERT_EQ(a.arcs.endpoints.size(), b.arcs.endpoints.size());
    // A byte comparison is stricter than comparing values: even 0.0 and -0.0 would count as
    // different.
    EXPECT_EQ(std::memcmp(a.arcs.endpoints.data(), b.arcs.endpoints.data(),
                          a.arcs.endpoints.size() * sizeof(glyphy_arc_endpoint_t)),
              0);
    ASSERT_EQ(a.encoded.length, b.encoded.length);
    EXPECT_EQ(std::memcmp(a.encoded.blob.texels.data(), b.encoded.blob.texels.data(),
                          a.encoded.length * 4),
              0);
  }
}

// An empty glyph is a success with length 0, which callers must tell apart from a failed encode
// that also reports length 0.
TEST(BlobInputTest, NoEndpointsIsTheEmptyGlyph) {
  Face face(kDejaVuSans);
  ASSERT_TRUE(face.ok());
  Glyph space = encode_glyph(face, ' ');
  EXPECT_TRUE(space.arcs.endpoints.empty());
  EXPECT_TRUE(space.encoded.ok);
  EXPECT_EQ(space.encoded.length, 0u);
  EXPECT_EQ(space.encoded.blob.width, 0u);
  EXPECT_TRUE(glyphy_extents_is_empty(&space.encoded.blob.extents));
  // A lone move to draws nothing either.
  std::vector<glyphy_arc_endpoint_t> lone = {{{5, 5}, GLYPHY_INFINITY}};
  Encoded e = encode_arcs(lone, 90);
  EXPECT_TRUE(e.ok);
  EXPECT_EQ(e.length, 0u);
}

TEST(BlobInputTest, InvalidInputFails) {
  std::vector<glyphy_arc_endpoint_t> square = {
      {{0, 0}, GLYPHY_INFINITY}, {{100, 0}, 0}, {{100, 100}, 0}, {{0, 100}, 0}, {{0, 0}, 0}};
  // The same square passes with a valid faraway distance, so the failures below come from the one
  // value changed in each.
  EXPECT_TRUE(encode_arcs(square, 10).ok);
  EXPECT_FALSE(encode_arcs(square, 0).ok);
  EXPECT_FALSE(encode_arcs(square, NAN).ok);
  auto bad = square;
  bad[2].p.x = NAN;
  EXPECT_FALSE(encode_arcs(bad, 10).ok);
}

// A far cell carries the faraway distance and the right side.
TEST(BlobInputTest, FarCellsSayInsideOrOutside) {
  // A thick ring: its middle is far outside, its body far inside.
  std::vector<glyphy_arc_endpoint_t> e;
  // Walks the corners as 1, 2, 3, 0 for anticlockwise and 3, 2, 1, 0 for clockwise; both begin and
  // end at corner 0, which closes the contour.
  auto square = [&](double x0, double y0, double s, bool cw) {
    double xs[4] = {x0, x0 + s, x0 + s, x0}, ys[4] = {y0, y0, y0 + s, y0 + s};
    e.push_back({{xs[0], ys[0]}, GLYPHY_INFINITY});
    for (int k = 1; k <= 4; ++k) {
      int i = cw ? (4 - k) % 4 : k % 4;
      e.push_back({{xs[i], ys[i]}, 0});
    }
  };
  square(0, 0, 1000, false);
  // The opposite direction cancels the outer square's winding, which turns the inner square into a
  // hole.
  square(400, 400, 200, true);
  Encoded enc = encode_arcs(e, 30, 1.5);
  ASSERT_TRUE(enc.ok);
  const EncodedBlob &b = enc.blob;
  // The outline's box starts at 0 and is 1000 wide, so the centre of cell i lies at (i + 0.5) *
  // cell.
  double cell = 1000.0 / b.width;
  int far_in = 0;
  for (unsigned j = 0; j < b.height; ++j) {
    for (unsigned i = 0; i < b.width; ++i) {
      Cell c = decode_cell(b.texels[j * b.width + i]);
      // Cells with a list hold nearby arcs; only those without one store a plain distance and
      // side.
      if (c.count) continue;
      double x = (i + 0.5) * cell, y = (j + 0.5) * cell;
      bool inside = !(x > 400 && x < 600 && y > 400 && y < 600);
      EXPECT_EQ(c.winding != 0, inside) << i << "," << j;
      // The value counts 1/256ths of a cell and is rounded up. With cells of 100 units, 30 / 100 *
      // 256 = 76.8 becomes 77, so the stored distance is never below faraway and exceeds it by
      // less than one step.
      EXPECT_GE(c.value / 256.0, 30 / cell);
      EXPECT_LT(c.value / 256.0, 30 / cell + 1 / 256.0);
      far_in += inside;
    }
  }
  // Without this the loop could pass without having met a single far cell inside the ring.
  EXPECT_GT(far_in, 0);
  // Both points lie at least 100 units from any edge, so the field must report at least the
  // faraway distance: negative in the body, positive in the hole.
  EXPECT_LE(reference_sdf_units(b, 200, 200), -30);
  EXPECT_GE(reference_sdf_units(b, 500, 500), 30);
}

}  // namespace

namespace {

// Arcs of half a circle and more (|d| >= 1), as a caller may hand them in.
TEST(BlobInputTest, WideArcsKeepTheirCircle) {
  const double r = 400, cx = 500, cy = 500;
  auto at = [&](double deg) {
    return glyphy_point_t{cx + r * std::cos(deg * M_PI / 180), cy + r * std::sin(deg * M_PI / 180)};
  };
  // d is tan(sweep / 4): 1 for a half circle, about 3.73 for the 300 degree arc and about 0.27 for
  // the 60 degree arc that completes it.
  const std::vector<std::vector<glyphy_arc_endpoint_t>> circles = {
      {{at(0), GLYPHY_INFINITY}, {at(180), 1.0}, {at(360), 1.0}},
      {{at(0), GLYPHY_INFINITY}, {at(300), std::tan(300 * M_PI / 180 / 4)},
       {at(360), std::tan(60 * M_PI / 180 / 4)}},
  };
  for (const auto &circle : circles) {
    Encoded e = encode_arcs(circle, 50, 4.0);
    ASSERT_TRUE(e.ok);
    for (double x = 100; x <= 900; x += 40) {
      for (double y = 100; y <= 900; y += 40) {
        // Exact signed distance to the circle, negative inside: at (500, 140) it is 360 - 400 =
        // -40.
        double want = std::hypot(x - cx, y - cy) - r;
        // The blob is encoded with a faraway distance of 50, so exact distances are only expected
        // below that.
        if (std::fabs(want) >= 50) continue;
        EXPECT_NEAR(reference_sdf_units(e.blob, x, y), want, 1.0) << x << "," << y;
      }
    }
  }
}

}  // namespace
