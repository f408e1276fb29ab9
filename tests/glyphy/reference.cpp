/*
 * Computes the signed distance from a point to an encoded glyph on the CPU. The point selects a
 * grid cell, whose texel either holds a far distance or leads to a list of arc endpoints. Walking
 * that list finds the nearest arc while the winding at the cell's centre is carried along the line
 * to the point. The final winding sets the sign. An arc runs from a to b, with d the tangent of a
 * quarter of its sweep.
 */
#include "reference.h"

#include <algorithm>
#include <cmath>

namespace glyphy_test {

namespace {

struct V {
  double x, y;
};
V operator+(V a, V b) { return {a.x + b.x, a.y + b.y}; }
V operator-(V a, V b) { return {a.x - b.x, a.y - b.y}; }
V operator*(V a, double s) { return {a.x * s, a.y * s}; }
double dot(V a, V b) { return a.x * b.x + a.y * b.y; }
double crs(V a, V b) { return a.x * b.y - a.y * b.x; }
double len(V a) { return std::hypot(a.x, a.y); }
V perp(V a) { return {-a.y, a.x}; }

// The chord turned by half the sweep, right at a and left at b for positive d. At d = 1, a half
// circle, both are perpendicular to the chord. Neither is a unit vector: the length is the chord's
// times 1 + d * d.
V tangent_a(V a, V b, double d) { return (b - a) * (1 - d * d) - perp(b - a) * (2 * d); }
V tangent_b(V a, V b, double d) { return (b - a) * (1 - d * d) + perp(b - a) * (2 * d); }

// True between the normals at the two ends, where the nearest point of the arc is not an end.
bool wedge(V a, V b, double d, V q) {
  return dot(q - a, tangent_a(a, b, d)) >= 0 && dot(q - b, tangent_b(a, b, d)) <= 0;
}

// Squared distance to the circle's centre minus the squared radius, negative inside. It divides by
// d, so d must not be zero. With d = 1 and a chord of 2, the chord's midpoint gives -1.
double power(V a, V b, double d, V q) {
  V v = b - a, qm = q - (a + b) * 0.5;
  return dot(qm, qm) - dot(v, v) * 0.25 - (1 - d * d) / (2 * d) * dot(qm, perp(v));
}

double arc_distance(V a, V b, double d, V p) {
  // Nearly flat arcs count as straight segments, which avoids dividing by a tiny d.
  if (std::fabs(d) < 1e-4) {
    V v = b - a;
    double l2 = dot(v, v);
    double t = l2 > 0 ? std::clamp(dot(p - a, v) / l2, 0.0, 1.0) : 0.0;
    return len(p - (a + v * t));
  }
  if (wedge(a, b, d, p)) {
    double r = len(b - a) * (1 + d * d) / (4 * std::fabs(d));
    V c = (a + b) * 0.5 + perp(b - a) * ((1 - d * d) / (4 * d));
    // Dividing the power by the sum avoids subtracting two large, nearly equal lengths on flat
    // arcs. With radius 10 and a point 12 from the centre, 44 / 22 gives 2.
    return std::fabs(power(a, b, d, p)) / (len(p - c) + r);
  }
  return std::min(len(p - a), len(p - b));
}

double segment_crossings(V a, V b, V from, V to) {
  V u = to - from, v = b - a;
  double den = crs(u, v);
  if (den == 0) return 0;
  V w = a - from;
  double s = crs(w, v) / den, t = crs(w, u) / den;
  // The half-open ranges count a crossing at a shared endpoint for one edge, not both. The sign is
  // +1 when the edge passes from right to left as seen along the path.
  if (s >= 0 && s < 1 && t >= 0 && t < 1) return den > 0 ? 1 : -1;
  return 0;
}

// True in the region between chord and arc; the sign of d tells on which side of the chord it
// lies.
bool segment_contains(V a, V b, double d, V q) {
  return crs(b - a, q - a) * d < 0 && power(a, b, d, q) < 0;
}

double arc_crossings(V a, V b, double d, V from, V to) {
  double n = segment_crossings(a, b, from, to);
  if (std::fabs(d) < 1e-4) return n;
  // The chord's crossing is corrected when just one end of the path lies between chord and arc.
  double change = double(segment_contains(a, b, d, from)) - double(segment_contains(a, b, d, to));
  return n + (d > 0 ? change : -change);
}

}  // namespace

Cell decode_cell(glyphy_rgba_t t) {
  // The winding is stored with a bias of 128, so 127 means -1.
  return {t.r, int(t.g) - 128, unsigned(t.b) * 256 + t.a};
}

Endpoint decode_endpoint(glyphy_rgba_t t, unsigned width, unsigned height) {
  // Unpacks 11 bits of x, 11 of y and 10 of d across byte borders. A green of 100 gives 3 low bits
  // for x and leaves 4 as the high bits of y. Code 511 is d = 0, 1022 is d = 1, and 1023 marks a
  // contour start.
  unsigned g_hi = t.g / 32, b_hi = t.b / 4;
  unsigned qx = t.r * 8u + g_hi;
  unsigned qy = (t.g - g_hi * 32) * 64 + b_hi;
  unsigned code = (t.b - b_hi * 4) * 256 + t.a;
  return {qx / 2047.0 * width, qy / 2047.0 * height, (double(code) - 511) / 511, code == 1023};
}

double reference_sdf(const EncodedBlob &blob, double px, double py, bool pseudo) {
  V p{px, py};
  // Points outside the grid read the nearest edge cell.
  double cx = std::clamp(std::floor(px), 0.0, blob.width - 1.0);
  double cy = std::clamp(std::floor(py), 0.0, blob.height - 1.0);
  Cell cell = decode_cell(blob.texels.at(size_t(cy * blob.width + cx)));
  if (cell.count == 0) {
    double far = cell.value / 256.0;
    return cell.winding != 0 ? -far : far;
  }
  V centre{cx + 0.5, cy + 0.5};
  // Starting best_ortho below zero lets any arc win its first comparison.
  double winding = cell.winding, best = 1e30, best_pseudo = 1e30, best_ortho = -1;
  V prev{0, 0};
  for (unsigned i = 0; i < cell.count; ++i) {
    Endpoint e = decode_endpoint(blob.texels.at(cell.value + i), blob.width, blob.height);
    V b{e.x, e.y};
    if (!e.start) {
      V a = prev;
      double d = e.d;
      double dist = arc_distance(a, b, d, p);
      winding += arc_crossings(a, b, d, centre, p);
      double ps = dist, ortho = 1;
      bool inside_span = std::fabs(d) < 1e-4
                             ? dot(p - a, b - a) >= 0 && dot(p - b, b - a) <= 0
                             : wedge(a, b, d, p);
      // Past an end, the pseudo distance is measured to the tangent line extended outwards from
      // the nearer end, so t is turned to point away from the arc.
      if (!inside_span) {
        bool at_a = len(p - a) <= len(p - b);
        V end = at_a ? a : b;
        V t = at_a ? tangent_a(a, b, d) * -1.0 : tangent_b(a, b, d);
        t = t * (1 / len(t));
        V rel = p - end;
        double l = len(rel);
        ortho = l > 0 ? std::fabs(crs(rel * (1 / l), t)) : 1;
        if (dot(rel, t) > 0) ps = std::fabs(crs(rel, t));
      }
      // Two arcs meeting at a corner can be equally near. Within the 1e-5 margin, the one whose
      // tangent is closer to perpendicular to the offset supplies the pseudo distance.
      if (dist < best - 1e-5 || (dist <= best + 1e-5 && ortho > best_ortho)) {
        best_pseudo = ps;
        best_ortho = ortho;
      }
      best = std::min(best, dist);
    }
    prev = b;
  }
  if (pseudo) best = best_pseudo;
  // Points off the grid are reported as outside, whatever the winding says.
  bool in_grid = px >= 0 && py >= 0 && px <= blob.width && py <= blob.height;
  return winding != 0 && in_grid ? -best : best;
}

double reference_sdf_units(const EncodedBlob &blob, double x, double y, bool pseudo) {
  // One cell size serves both axes. A box 600 units wide with 12 cells gives 50, so a distance of
  // 0.5 cells returns 25 units.
  double cell = (blob.extents.max_x - blob.extents.min_x) / blob.width;
  return reference_sdf(blob, (x - blob.extents.min_x) / cell, (y - blob.extents.min_y) / cell,
                       pseudo) *
         cell;
}

}  // namespace glyphy_test
