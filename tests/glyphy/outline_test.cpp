// Contour orientation from the even-odd rule.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <glyphy/glyphy.h>

namespace {

using Endpoints = std::vector<glyphy_arc_endpoint_t>;

// An axis-aligned square contour, counter-clockwise unless cw.
void square(Endpoints &e, double x0, double y0, double size, bool cw) {
  double xs[4] = {x0, x0 + size, x0 + size, x0}, ys[4] = {y0, y0, y0 + size, y0 + size};
  e.push_back({{xs[0], ys[0]}, GLYPHY_INFINITY});
  for (int k = 1; k <= 4; ++k) {
    int i = cw ? (4 - k) % 4 : k % 4;
    e.push_back({{xs[i], ys[i]}, 0});
  }
}

// Signed areas of the contours (straight edges plus circular segments).
std::vector<double> areas(const Endpoints &e) {
  std::vector<double> out;
  for (size_t i = 0; i < e.size(); ++i) {
    if (e[i].d == GLYPHY_INFINITY) {
      out.push_back(0);
      continue;
    }
    const auto &a = e[i - 1].p, &b = e[i].p;
    double area = (a.x * b.y - a.y * b.x) / 2;
    if (e[i].d != 0) {
      double theta = 4 * std::atan(e[i].d);
      double r = std::hypot(b.x - a.x, b.y - a.y) / (2 * std::sin(std::fabs(theta) / 2));
      area += r * r / 2 * (theta - std::sin(theta));
    }
    out.back() += area;
  }
  return out;
}

TEST(OutlineTest, NestedContoursAlternateWhateverTheirInputOrientation) {
  // Outer square, a hole in it, an island in the hole; every orientation mix.
  for (int bits = 0; bits < 8; ++bits) {
    for (glyphy_bool_t inverse : {GLYPHY_FALSE, GLYPHY_TRUE}) {
      SCOPED_TRACE("orientations " + std::to_string(bits) + " inverse " + std::to_string(inverse));
      Endpoints e;
      square(e, 0, 0, 100, bits & 1);
      square(e, 20, 20, 60, bits & 2);
      square(e, 40, 40, 20, bits & 4);
      auto before = areas(e);
      glyphy_bool_t changed =
          glyphy_outline_winding_from_even_odd(e.data(), unsigned(e.size()), inverse);
      auto after = areas(e);
      ASSERT_EQ(after.size(), 3u);
      bool any = false;
      for (int c = 0; c < 3; ++c) {
        bool want_ccw = (c % 2 == 0) != bool(inverse);
        EXPECT_EQ(after[c] > 0, want_ccw) << "contour " << c;
        EXPECT_DOUBLE_EQ(std::fabs(after[c]), std::fabs(before[c]));
        any |= (after[c] > 0) != (before[c] > 0);
      }
      EXPECT_EQ(bool(changed), any);
    }
  }
}

TEST(OutlineTest, ReversedArcContourKeepsItsShape) {
  // A circle of radius 10: three clockwise arcs of 120 degrees.
  Endpoints e;
  double d = -std::tan(2 * M_PI / 3 / 4);
  e.push_back({{10, 0}, GLYPHY_INFINITY});
  e.push_back({{10 * std::cos(-2 * M_PI / 3), 10 * std::sin(-2 * M_PI / 3)}, d});
  e.push_back({{10 * std::cos(-4 * M_PI / 3), 10 * std::sin(-4 * M_PI / 3)}, d});
  e.push_back({{10, 0}, d});
  ASSERT_NEAR(areas(e)[0], -M_PI * 100, 1e-9);
  EXPECT_TRUE(glyphy_outline_winding_from_even_odd(e.data(), unsigned(e.size()), GLYPHY_FALSE));
  EXPECT_NEAR(areas(e)[0], M_PI * 100, 1e-9);
  EXPECT_EQ(e[0].d, GLYPHY_INFINITY);
  for (size_t i = 1; i < e.size(); ++i) EXPECT_DOUBLE_EQ(e[i].d, -d);
  EXPECT_EQ(e[0].p.x, 10);
  EXPECT_EQ(e[3].p.x, 10);
  // Already oriented: nothing to do.
  EXPECT_FALSE(glyphy_outline_winding_from_even_odd(e.data(), unsigned(e.size()), GLYPHY_FALSE));
}

TEST(OutlineTest, CrossingContoursGetOneOrientation) {
  // Two overlapping squares given in opposite directions: neither holds the
  // other, so both become outer contours and non-zero fills their union.
  Endpoints e;
  square(e, 0, 0, 100, false);
  square(e, 50, 30, 100, true);
  glyphy_outline_winding_from_even_odd(e.data(), unsigned(e.size()), GLYPHY_FALSE);
  auto a = areas(e);
  EXPECT_GT(a[0], 0);
  EXPECT_GT(a[1], 0);
}

TEST(OutlineTest, NoEndpointsChangeNothing) {
  EXPECT_FALSE(glyphy_outline_winding_from_even_odd(nullptr, 0, GLYPHY_FALSE));
}

}  // namespace
