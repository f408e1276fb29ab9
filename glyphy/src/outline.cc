// Contour orientation for the non-zero fill rule.
//
// Each contour's nesting depth is the number of other contours that hold the
// majority of its endpoints (even-odd point-in-contour test by ray crossings);
// its orientation follows from the depth's parity and its signed area (the
// shoelace formula plus each arc's circular-segment area).
#include <glyphy/glyphy.h>

#include <vector>

#include "geometry.hh"

using namespace glyphy_detail;

namespace {

struct Contour {
  unsigned begin, end;  // endpoints [begin, end), begin being the move to
};

std::vector<Contour> split_contours(const glyphy_arc_endpoint_t *e, unsigned n) {
  std::vector<Contour> out;
  for (unsigned i = 0; i < n;) {
    unsigned j = i + 1;
    while (j < n && e[j].d != GLYPHY_INFINITY) ++j;
    out.push_back({i, j});
    i = j;
  }
  return out;
}

Arc arc_of(const glyphy_arc_endpoint_t *e, unsigned i) {
  return {{e[i - 1].p.x, e[i - 1].p.y}, {e[i].p.x, e[i].p.y}, e[i].d};
}

double signed_area(const glyphy_arc_endpoint_t *e, const Contour &c) {
  double area = 0;
  for (unsigned i = c.begin + 1; i < c.end; ++i) {
    Arc arc = arc_of(e, i);
    area += cross(arc.a, arc.b) / 2;
    if (!arc.flat()) {
      // Circular segment between chord and arc, r^2 / 2 (theta - sin theta):
      // a counter-clockwise arc bulges to the chord's right, outwards.
      double theta = 4 * std::atan(arc.d), r = arc.radius();
      area += r * r / 2 * (theta - std::sin(theta));
    }
  }
  // An unclosed contour counts as closed by a line.
  const auto &first = e[c.begin].p, &last = e[c.end - 1].p;
  area += (last.x * first.y - last.y * first.x) / 2;
  return area;
}

bool inside_even_odd(const glyphy_arc_endpoint_t *e, const Contour &c, Vec p, Vec far) {
  int n = 0;
  for (unsigned i = c.begin + 1; i < c.end; ++i) n += std::abs(arc_crossings(arc_of(e, i), far, p));
  const auto &first = e[c.begin].p, &last = e[c.end - 1].p;
  n += std::abs(arc_crossings({{last.x, last.y}, {first.x, first.y}, 0}, far, p));
  return n % 2 == 1;
}

void reverse(glyphy_arc_endpoint_t *e, const Contour &c) {
  std::vector<glyphy_arc_endpoint_t> r;
  r.reserve(c.end - c.begin);
  r.push_back({e[c.end - 1].p, GLYPHY_INFINITY});
  for (unsigned i = c.end - 1; i > c.begin; --i) r.push_back({e[i - 1].p, -e[i].d});
  std::copy(r.begin(), r.end(), e + c.begin);
}

}  // namespace

glyphy_bool_t glyphy_outline_winding_from_even_odd(glyphy_arc_endpoint_t *endpoints,
                                                   unsigned int num_endpoints,
                                                   glyphy_bool_t inverse) {
  if (!endpoints || num_endpoints == 0) return GLYPHY_FALSE;
  auto contours = split_contours(endpoints, num_endpoints);

  // A ray start left of everything, level with the test point.
  double min_x = endpoints[0].p.x, max_x = min_x;
  for (unsigned i = 0; i < num_endpoints; ++i) {
    min_x = std::min(min_x, endpoints[i].p.x);
    max_x = std::max(max_x, endpoints[i].p.x);
  }
  double far_x = min_x - (max_x - min_x) - 1;

  std::vector<bool> flip(contours.size());
  for (size_t ci = 0; ci < contours.size(); ++ci) {
    const Contour &c = contours[ci];
    unsigned depth = 0;
    for (size_t di = 0; di < contours.size(); ++di) {
      if (di == ci) continue;
      unsigned in = 0, total = 0;
      for (unsigned i = c.begin; i < c.end; ++i) {
        Vec p{endpoints[i].p.x, endpoints[i].p.y};
        ++total;
        if (inside_even_odd(endpoints, contours[di], p, {far_x, p.y})) ++in;
      }
      if (2 * in > total) ++depth;
    }
    bool want_ccw = (depth % 2 == 0) != (inverse != GLYPHY_FALSE);
    double area = signed_area(endpoints, c);
    flip[ci] = area != 0 && (area > 0) != want_ccw;
  }
  bool any = false;
  for (size_t ci = 0; ci < contours.size(); ++ci)
    if (flip[ci]) reverse(endpoints, contours[ci]), any = true;
  return any ? GLYPHY_TRUE : GLYPHY_FALSE;
}
