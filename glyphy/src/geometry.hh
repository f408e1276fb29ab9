// Plane geometry of circular arcs given by two endpoints and a bulge
// d = tan(sweep / 4): centre, point-arc distance, segment-arc crossings.
#pragma once

#include <algorithm>
#include <cmath>

namespace glyphy_detail {

struct Vec {
  double x = 0, y = 0;
};
inline Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y}; }
inline Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y}; }
inline Vec operator*(Vec a, double s) { return {a.x * s, a.y * s}; }
inline double dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y; }
inline double cross(Vec a, Vec b) { return a.x * b.y - a.y * b.x; }
inline double length(Vec a) { return std::hypot(a.x, a.y); }
inline Vec perp(Vec a) { return {-a.y, a.x}; }  // left normal, same length

// Below this |d| an arc is handled as the straight segment it nearly is.
constexpr double kFlat = 1e-7;

struct Arc {
  Vec a, b;
  double d = 0;

  bool flat() const { return std::fabs(d) < kFlat; }
  // Centre of the circle; the arc bulges to the right of a->b for d > 0.
  Vec center() const { return (a + b) * 0.5 + perp(b - a) * ((1 - d * d) / (4 * d)); }
  double radius() const { return length(b - a) * (1 + d * d) / (4 * std::fabs(d)); }
  // The point halfway along the arc: sagitta d * |b - a| / 2 off the chord.
  Vec midpoint() const { return (a + b) * 0.5 - perp(b - a) * (d * 0.5); }
  // Whether the ray from the centre through q meets the arc: q lies past the
  // normal line at a and before the one at b (|d| < 1, sweep below pi).  The
  // tangents are the chord turned by -+ sweep/2; written without the centre,
  // which runs off to infinity as the arc flattens.
  bool wedge_contains(Vec q) const {
    Vec v = b - a, n = perp(v);
    Vec ta = v * (1 - d * d) - n * (2 * d), tb = v * (1 - d * d) + n * (2 * d);
    return dot(q - a, ta) >= 0 && dot(q - b, tb) <= 0;
  }
  // Power of q with respect to the circle, |q - c|^2 - r^2, expanded about the
  // chord's midpoint so that the large centre terms cancel.
  double power(Vec q) const {
    Vec m = (a + b) * 0.5, v = b - a;
    Vec qm = q - m;
    return dot(qm, qm) - dot(v, v) / 4 - (1 - d * d) / (2 * d) * dot(qm, perp(v));
  }
  // Whether q lies in the circular segment between chord and arc.
  bool segment_contains(Vec q) const {
    return cross(b - a, q - a) * d < 0 && power(q) < 0;
  }
};

inline double segment_distance(Vec p, Vec a, Vec b) {
  Vec v = b - a;
  double l2 = dot(v, v);
  double t = l2 > 0 ? std::clamp(dot(p - a, v) / l2, 0.0, 1.0) : 0.0;
  return length(p - (a + v * t));
}

// Arc-point distance: the radial distance |power| / (|p - c| + r) when p
// projects into the arc's wedge, otherwise the nearer endpoint.
inline double arc_distance(const Arc &arc, Vec p) {
  if (arc.flat()) return segment_distance(p, arc.a, arc.b);
  if (arc.wedge_contains(p))
    return std::fabs(arc.power(p)) / (length(p - arc.center()) + arc.radius());
  return std::min(length(p - arc.a), length(p - arc.b));
}

// Signed crossings of two segments, from -> to half-open at `to` and a -> b
// half-open at b; +1 when a -> b passes from the right of from -> to to its left.
inline int segment_crossings(Vec a, Vec b, Vec from, Vec to) {
  Vec u = to - from, v = b - a;
  double den = cross(u, v);
  if (den == 0) return 0;
  Vec w = a - from;
  double s = cross(w, v) / den, t = cross(w, u) / den;
  if (s >= 0 && s < 1 && t >= 0 && t < 1) return den > 0 ? 1 : -1;
  return 0;
}

// Signed crossings of the arc with the segment from -> to.  The arc and its
// chord bound a circular segment, so the arc's crossings are the chord's plus
// the change of circular-segment membership between from and to: no
// circle-line root finding, well conditioned for nearly flat arcs.
inline int arc_crossings(const Arc &arc, Vec from, Vec to) {
  int n = segment_crossings(arc.a, arc.b, from, to);
  if (arc.flat()) return n;
  int change = int(arc.segment_contains(from)) - int(arc.segment_contains(to));
  return n + (arc.d > 0 ? change : -change);
}

// Whether the arc meets the closed segment p0 p1.
inline bool arc_meets_segment(const Arc &arc, Vec p0, Vec p1) {
  Vec u = p1 - p0;
  if (arc.flat()) {
    Vec v = arc.b - arc.a;
    double den = cross(u, v);
    Vec w = arc.a - p0;
    if (den == 0) {
      // Parallel: they meet only when collinear and overlapping.
      if (cross(w, u) != 0) return false;
      return segment_distance(arc.a, p0, p1) == 0 || segment_distance(arc.b, p0, p1) == 0 ||
             segment_distance(p0, arc.a, arc.b) == 0;
    }
    double s = cross(w, v) / den, t = cross(w, u) / den;
    return s >= 0 && s <= 1 && t >= 0 && t <= 1;
  }
  Vec c = arc.center();
  double r = arc.radius();
  Vec f = p0 - c;
  double qa = dot(u, u);
  if (qa == 0) return arc_distance(arc, p0) == 0;
  double qb = dot(u, f), qc = dot(f, f) - r * r;
  double disc = qb * qb - qa * qc;
  if (disc < 0) return false;
  double sq = std::sqrt(disc);
  for (double s : {(-qb - sq) / qa, (-qb + sq) / qa}) {
    if (s < 0 || s > 1) continue;
    Vec x = p0 + u * s;
    if (cross(arc.b - arc.a, x - arc.a) * arc.d <= 0) return true;
  }
  return false;
}

// The circle's axis-extreme points that lie on the arc, written to out;
// returns how many (at most 4).
inline int arc_axis_extremes(const Arc &arc, Vec out[4]) {
  if (arc.flat()) return 0;
  Vec c = arc.center();
  double r = arc.radius();
  int n = 0;
  for (Vec q : {Vec{c.x + r, c.y}, Vec{c.x - r, c.y}, Vec{c.x, c.y + r}, Vec{c.x, c.y - r}})
    if (arc.wedge_contains(q)) out[n++] = q;
  return n;
}

inline double rect_point_distance(Vec lo, Vec hi, Vec p) {
  double dx = std::max({lo.x - p.x, 0.0, p.x - hi.x});
  double dy = std::max({lo.y - p.y, 0.0, p.y - hi.y});
  return std::hypot(dx, dy);
}

// Distance between the arc and the closed rectangle [lo, hi]: zero when they
// meet; otherwise the nearest pair has a rectangle corner, an arc endpoint or
// an arc point with an axis-parallel tangent in it.
inline double arc_rect_distance(const Arc &arc, Vec lo, Vec hi) {
  if (rect_point_distance(lo, hi, arc.a) == 0) return 0;
  Vec corners[4] = {lo, {hi.x, lo.y}, hi, {lo.x, hi.y}};
  for (int i = 0; i < 4; ++i)
    if (arc_meets_segment(arc, corners[i], corners[(i + 1) % 4])) return 0;
  double d = std::min(rect_point_distance(lo, hi, arc.a), rect_point_distance(lo, hi, arc.b));
  for (Vec k : corners) d = std::min(d, arc_distance(arc, k));
  Vec ext[4];
  int n = arc_axis_extremes(arc, ext);
  for (int i = 0; i < n; ++i) d = std::min(d, rect_point_distance(lo, hi, ext[i]));
  return d;
}

}  // namespace glyphy_detail
