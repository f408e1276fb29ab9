// Arc approximation: endpoints of lines, tolerance and honesty of the error
// on Bézier curves, the number of arcs, and failure through the callback.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <vector>

#include "glyph_fixture.h"

using namespace glyphy_test;

namespace {

// Records what the accumulator emits and can play a consumer that refuses endpoints after a given
// number.
struct Collector {
  std::vector<glyphy_arc_endpoint_t> endpoints;
  int accept = -1;  // endpoints accepted before rejecting; -1 accepts all
  static glyphy_bool_t sink(glyphy_arc_endpoint_t *e, void *user) {
    auto *c = static_cast<Collector *>(user);
    // The size is tested before storing: with accept = 2 the first two calls see sizes 0 and 1 and
    // store, the third sees 2 and returns GLYPHY_FALSE.
    if (c->accept >= 0 && int(c->endpoints.size()) >= c->accept) return GLYPHY_FALSE;
    c->endpoints.push_back(*e);
    return GLYPHY_TRUE;
  }
};

// Owns an accumulator wired to its own Collector. The accumulator keeps the address of out as user
// data, so an Acc has to stay where it was constructed.
struct Acc {
  glyphy_arc_accumulator_t *acc = glyphy_arc_accumulator_create();
  Collector out;
  explicit Acc(double tolerance) {
    glyphy_arc_accumulator_set_tolerance(acc, tolerance);
    glyphy_arc_accumulator_set_callback(acc, Collector::sink, &out);
  }
  ~Acc() { glyphy_arc_accumulator_destroy(acc); }
  void move(double x, double y) {
    glyphy_point_t p{x, y};
    glyphy_arc_accumulator_move_to(acc, &p);
  }
  void line(double x, double y) {
    glyphy_point_t p{x, y};
    glyphy_arc_accumulator_line_to(acc, &p);
  }
};

// Point at parameter t of an arc endpoint pair (exact circle geometry).
glyphy_point_t arc_point(const glyphy_arc_endpoint_t &a, const glyphy_arc_endpoint_t &b, double t) {
  // d is the tangent of a quarter of the sweep, positive for anticlockwise arcs, and k places the
  // centre along the chord's normal. From (1, 0) to (0, 1) with d = tan(22.5°) = 0.4142, k is 0.5,
  // the centre comes out at (0, 0) and the sweep is 90 degrees.
  double d = b.d, vx = b.p.x - a.p.x, vy = b.p.y - a.p.y;
  // A straight segment has no finite centre and k would divide by zero, so the point is
  // interpolated along the chord.
  if (std::fabs(d) < 1e-12) return {a.p.x + vx * t, a.p.y + vy * t};
  double k = (1 - d * d) / (4 * d);
  double cx = (a.p.x + b.p.x) / 2 - vy * k, cy = (a.p.y + b.p.y) / 2 + vx * k;
  double sweep = 4 * std::atan(d);
  double a0 = std::atan2(a.p.y - cy, a.p.x - cx), r = std::hypot(a.p.x - cx, a.p.y - cy);
  return {cx + r * std::cos(a0 + sweep * t), cy + r * std::sin(a0 + sweep * t)};
}

// Distance from p to the nearest segment, found by trying them all. The projection is clamped to
// the segment's ends, a zero-length segment counts as its start point, and fewer than two points
// give INFINITY.
double polyline_distance(const std::vector<glyphy_point_t> &pts, glyphy_point_t p) {
  double best = INFINITY;
  for (size_t i = 0; i + 1 < pts.size(); ++i) {
    double vx = pts[i + 1].x - pts[i].x, vy = pts[i + 1].y - pts[i].y, l2 = vx * vx + vy * vy;
    double t = l2 > 0 ? std::clamp(((p.x - pts[i].x) * vx + (p.y - pts[i].y) * vy) / l2, 0.0, 1.0) : 0;
    best = std::min(best, std::hypot(p.x - pts[i].x - t * vx, p.y - pts[i].y - t * vy));
  }
  return best;
}

TEST(AccumulatorTest, LinesGiveStraightEndpointsAndCloseContours) {
  Acc a(1.0);
  a.move(0, 0);
  a.line(10, 0);
  a.line(10, 0);  // zero length: nothing
  a.line(10, 10);
  a.move(20, 20);  // closes the open contour back to (0, 0)
  a.line(30, 20);
  glyphy_arc_accumulator_close_path(a.acc);
  glyphy_arc_accumulator_close_path(a.acc);  // already closed: nothing

  // Each row is x, y, d, where d belongs to the segment ending at that point. INFINITY marks the
  // start of a contour and 0 a straight line, so the second move accounts for two rows: the
  // closing line to (0, 0) and the new start at (20, 20).
  std::vector<std::array<double, 3>> want = {{0, 0, INFINITY}, {10, 0, 0},  {10, 10, 0},
                                             {0, 0, 0},        {20, 20, INFINITY},
                                             {30, 20, 0},      {20, 20, 0}};
  ASSERT_EQ(a.out.endpoints.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(a.out.endpoints[i].p.x, want[i][0]) << i;
    EXPECT_EQ(a.out.endpoints[i].p.y, want[i][1]) << i;
    EXPECT_EQ(a.out.endpoints[i].d, want[i][2]) << i;
  }
  EXPECT_EQ(glyphy_arc_accumulator_get_num_endpoints(a.acc), want.size());
  EXPECT_EQ(glyphy_arc_accumulator_get_error(a.acc), 0.0);
  EXPECT_TRUE(glyphy_arc_accumulator_successful(a.acc));
}

// degree is also the index of the curve's end point in p; for a quadratic the fourth point is left
// at zero and is not used.
struct CurveCase {
  const char *name;
  int degree;
  double p[4][2];
};

// The order matters: ArcCountFallsAsToleranceGrows picks the flat quadratic as entry 1 and the
// quarter circle as entry 5. The zero-tolerance test recognises the flat curve by its second point
// having y = 0, so any other curve added here needs a nonzero value there.
const CurveCase kCurves[] = {
    {"quadratic bowl", 2, {{0, 0}, {500, 900}, {1000, 0}}},
    {"flat quadratic", 2, {{0, 0}, {500, 0}, {1000, 0}}},
    {"cubic S", 3, {{0, 0}, {600, 600}, {400, -600}, {1000, 0}}},
    {"cubic cusp", 3, {{0, 0}, {1000, 800}, {0, 800}, {1000, 0}}},
    {"cubic loop", 3, {{0, 0}, {1400, 900}, {-400, 900}, {1000, 0}}},
    {"quarter circle", 3, {{1000, 0}, {1000, 552.2847}, {552.2847, 1000}, {0, 1000}}},
};

// Evaluates the curve with Bernstein weights. For the quadratic bowl at t = 0.5 the weights are
// 0.25, 0.5 and 0.25, which gives (500, 450).
glyphy_point_t curve_at(const CurveCase &c, double t) {
  double s = 1 - t;
  double w2[3] = {s * s, 2 * s * t, t * t};
  double w3[4] = {s * s * s, 3 * s * s * t, 3 * s * t * t, t * t * t};
  glyphy_point_t p{0, 0};
  for (int i = 0; i <= c.degree; ++i) {
    double w = c.degree == 2 ? w2[i] : w3[i];
    p.x += w * c.p[i][0];
    p.y += w * c.p[i][1];
  }
  return p;
}

// Runs one curve through an accumulator; returns the endpoints and error.
std::vector<glyphy_arc_endpoint_t> approximate(const CurveCase &c, double tolerance,
                                               double *error) {
  Acc a(tolerance);
  a.move(c.p[0][0], c.p[0][1]);
  glyphy_point_t p1{c.p[1][0], c.p[1][1]}, p2{c.p[2][0], c.p[2][1]}, p3{c.p[3][0], c.p[3][1]};
  if (c.degree == 2) glyphy_arc_accumulator_conic_to(a.acc, &p1, &p2);
  else glyphy_arc_accumulator_cubic_to(a.acc, &p1, &p2, &p3);
  *error = glyphy_arc_accumulator_get_error(a.acc);
  EXPECT_EQ(glyphy_arc_accumulator_get_num_endpoints(a.acc), a.out.endpoints.size());
  // The endpoints are copied out, so they remain valid after the local accumulator is destroyed.
  return a.out.endpoints;
}

TEST(AccumulatorTest, CurvesStayWithinToleranceAndReportTheirError) {
  for (const CurveCase &c : kCurves) {
    for (double tol : {4.0, 1.0, 0.1}) {
      SCOPED_TRACE(std::string(c.name) + " tolerance " + std::to_string(tol));
      double reported;
      auto e = approximate(c, tol, &reported);
      ASSERT_GE(e.size(), 2u);
      const auto &last = e.back().p;
      EXPECT_EQ(last.x, c.p[c.degree][0]);
      EXPECT_EQ(last.y, c.p[c.degree][1]);
      // Dense samples both ways: curve to arcs, arcs to curve.
      std::vector<glyphy_point_t> curve, arcs;
      // Both directions are needed: curve to arcs catches a stretch of curve the arcs miss, arcs
      // to curve catches an arc that bulges away from it.
      for (int i = 0; i <= 4000; ++i) curve.push_back(curve_at(c, i / 4000.0));
      // Starts at 1 because the first endpoint only opens the contour; arc k runs from endpoint k
      // - 1 to endpoint k.
      for (size_t k = 1; k < e.size(); ++k) {
        // |d| below 1 means that each arc covers less than half a circle.
        EXPECT_LT(std::fabs(e[k].d), 1.0);
        for (int i = 0; i <= 200; ++i) arcs.push_back(arc_point(e[k - 1], e[k], i / 200.0));
      }
      double measured = 0;
      for (const auto &p : curve) measured = std::max(measured, polyline_distance(arcs, p));
      for (const auto &p : arcs) measured = std::max(measured, polyline_distance(curve, p));
      EXPECT_LE(reported, tol);
      // The 5 percent allows for sampling: at tolerance 4 the measured distance may reach 4.2,
      // while the reported error may not exceed 4.
      EXPECT_LE(measured, tol * 1.05);
      // Honest: what was reported is what is there (sampling aside).
      EXPECT_NEAR(reported, measured, 0.05 * tol + 1e-9);
    }
  }
}

TEST(AccumulatorTest, ArcCountFallsAsToleranceGrows) {
  for (const CurveCase &c : kCurves) {
    SCOPED_TRACE(c.name);
    double e;
    size_t tight = approximate(c, 0.01, &e).size();
    size_t middle = approximate(c, 1.0, &e).size();
    size_t loose = approximate(c, 20.0, &e).size();
    EXPECT_GE(tight, middle);
    EXPECT_GE(middle, loose);
  }
  // A cubic quarter circle strays 0.27 from the circle of radius 1000: one
  // arc at tolerance 1, and one segment for a flat quadratic.
  double e;
  // Two endpoints are the start and the end of a single arc, so the sizes compared here are one
  // more than the number of arcs.
  EXPECT_EQ(approximate(kCurves[5], 1.0, &e).size(), 2u);
  EXPECT_EQ(approximate(kCurves[1], 0.01, &e).size(), 2u);
  EXPECT_GT(approximate(kCurves[5], 0.01, &e).size(), 2u);
}

TEST(AccumulatorTest, RejectedEndpointFailsUntilReset) {
  Acc a(1.0);
  a.out.accept = 2;
  a.move(0, 0);
  a.line(10, 0);
  a.line(10, 10);  // rejected
  a.line(0, 10);   // ignored
  EXPECT_FALSE(glyphy_arc_accumulator_successful(a.acc));
  EXPECT_EQ(glyphy_arc_accumulator_get_num_endpoints(a.acc), 2u);
  EXPECT_EQ(a.out.endpoints.size(), 2u);

  // Resetting clears the accumulator's failure and count but knows nothing of the Collector, whose
  // limit and list the test has to restore itself.
  glyphy_arc_accumulator_reset(a.acc);
  a.out.accept = -1;
  a.out.endpoints.clear();
  EXPECT_TRUE(glyphy_arc_accumulator_successful(a.acc));
  EXPECT_EQ(glyphy_arc_accumulator_get_num_endpoints(a.acc), 0u);
  // The callback survives the reset.
  a.move(5, 5);
  a.line(6, 5);
  EXPECT_EQ(a.out.endpoints.size(), 2u);
}

TEST(AccumulatorTest, FreeTypeWalkStopsWithAnErrorOnceTheAccumulatorFailed) {
  Face face(kDejaVuSans);
  ASSERT_TRUE(face.ok());
  FT_Outline *outline = face.load('8');
  ASSERT_NE(outline, nullptr);
  // The two trailing zeros are FreeType's shift and delta, so the outline coordinates reach the
  // callbacks unscaled.
  FT_Outline_Funcs funcs{glyphy_freetype_outline_move_to, glyphy_freetype_outline_line_to,
                         glyphy_freetype_outline_conic_to, glyphy_freetype_outline_cubic_to, 0,
                         0};
  // Covers a consumer that takes everything, one that refuses the very first endpoint, and one
  // that stops part-way through the glyph.
  for (int accept : {-1, 0, 5}) {
    SCOPED_TRACE(accept);
    Acc a(face.upem() / 2048);
    a.out.accept = accept;
    // FT_Outline_Decompose stops at the first callback that returns nonzero and passes that value
    // on, which is how the accumulator's failure ends the walk.
    FT_Error err = FT_Outline_Decompose(outline, &funcs, a.acc);
    if (accept < 0) {
      EXPECT_EQ(err, 0);
      EXPECT_GT(a.out.endpoints.size(), 20u);
    } else {
      EXPECT_NE(err, 0);
      EXPECT_EQ(a.out.endpoints.size(), size_t(accept));
    }
  }
}

}  // namespace

namespace {

// A tolerance nothing can meet still ends, with a bounded number of arcs
// and the error it could not avoid.
TEST(AccumulatorLimitTest, ZeroToleranceTerminates) {
  for (const CurveCase &c : kCurves) {
    if (c.p[1][1] == 0) continue;  // the flat quadratic is met exactly
    SCOPED_TRACE(c.name);
    double err;
    auto e = approximate(c, 0.0, &err);
    // The start point plus at most 1024 arcs.
    EXPECT_LE(e.size(), 1025u);
    EXPECT_GT(err, 0.0);
    // The curves span about 1000 units, so even when the subdivision gives up, the remaining error
    // has to stay under one unit.
    EXPECT_LT(err, 1.0);
  }
}

}  // namespace
