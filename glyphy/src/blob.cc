// Blob encoding: a uniform grid over the glyph with per-cell candidate arc
// lists, so that the fragment shader evaluates only the arcs that can be
// nearest to its point (a cell-culled distance field).
//
// Layout (texel indices from the blob's start; the glyph is W x H cells of
// side 1, cell (i, j) covering [i, i+1] x [j, j+1], j = 0 at the bottom):
//
//   [0, W*H)   one texel per cell, row by row from the bottom:
//              r      number of list texels, 0 for a far cell
//              g      winding number at the cell centre, + 128
//              b, a   big-endian 16 bits: the list's first texel, or for a far
//                     cell the faraway distance in cells x 256
//   then       the lists: chains of endpoint texels, 32 bits big-endian
//              X (11 bits) Y (11 bits) D (10 bits); the point is
//              (X / 2047 * W, Y / 2047 * H); D = 1023 starts a chain there,
//              otherwise an arc from the previous point with bulge
//              d = (D - 511) / 511.
//
// The fill (non-zero rule) is recovered exactly in the shader: the winding at
// the cell centre plus the signed crossings of the segment from the centre to
// the point; every arc meeting the cell is in its list.  Encoder and shader
// work on the same quantised arcs, so centre windings and crossings agree.
#include <glyphy/glyphy.h>

#include <cstdint>
#include <map>
#include <vector>

#include "geometry.hh"

using namespace glyphy_detail;

namespace {

constexpr unsigned kMaxCells = 63;
constexpr unsigned kMaxListTexels = 255;
constexpr unsigned kMaxBlobTexels = 65536;
constexpr unsigned kCoordMax = 2047;
constexpr unsigned kBulgeZero = 511;
constexpr unsigned kChainStart = 1023;
constexpr double kMaxBulge = 0.99;

struct QArc {
  Arc arc;          // in cell units, after quantisation
  Vec lo, hi;       // its bounding box
  uint32_t a, b;    // endpoint texels without their D (D added when written)
  unsigned d_code;  // D of the arc
  bool continues;   // starts where the previous arc ends, same contour
};

struct Grid {
  unsigned w = 0, h = 0;
  double cell = 0;  // cell side in outline units
  Vec origin;
};

struct Encoding {
  bool viable = false;
  double avg_fetch = 0;
  std::vector<uint32_t> texels;
};

uint32_t pack_point(unsigned x, unsigned y) { return (x << 21) | (y << 10); }

double bulge_of(unsigned code) { return (double(code) - kBulgeZero) / kBulgeZero; }

unsigned code_of(double d) {
  long q = std::lround(d * kBulgeZero) + kBulgeZero;
  return unsigned(std::clamp(q, 0L, long(kChainStart - 1)));
}

void add_arc_bounds(glyphy_extents_t &e, const Arc &arc) {
  glyphy_point_t p{arc.b.x, arc.b.y};
  glyphy_extents_add(&e, &p);
  Vec ext[4];
  int n = arc_axis_extremes(arc, ext);
  for (int i = 0; i < n; ++i) {
    glyphy_point_t q{ext[i].x, ext[i].y};
    glyphy_extents_add(&e, &q);
  }
}

Grid make_grid(const glyphy_extents_t &box, unsigned n) {
  double bw = box.max_x - box.min_x, bh = box.max_y - box.min_y;
  double side = std::max(bw, bh);
  Grid g;
  g.cell = side > 0 ? side / n : 1;
  auto cells = [&](double len) {
    double c = std::ceil(len / g.cell - 1e-9);
    return unsigned(std::clamp(c, 1.0, double(kMaxCells)));
  };
  g.w = cells(bw);
  g.h = cells(bh);
  g.origin = {box.min_x - (g.w * g.cell - bw) / 2, box.min_y - (g.h * g.cell - bh) / 2};
  return g;
}

// The arcs in cell units on the quantised endpoints.  A contour that does not
// end where it started (also after quantisation) is closed by a line, so
// that windings stay well defined.
std::vector<QArc> quantise(const glyphy_arc_endpoint_t *e, unsigned n, const Grid &g) {
  std::vector<QArc> arcs;
  unsigned qx = 0, qy = 0, sx = 0, sy = 0;
  bool have = false, prev_kept = false;
  auto q = [](double v, unsigned cells, double cell) {
    double t = v / (cells * cell) * kCoordMax;
    return unsigned(std::clamp(std::lround(t), 0L, long(kCoordMax)));
  };
  auto pos = [&](unsigned x, unsigned y) {
    return Vec{double(x) / kCoordMax * g.w, double(y) / kCoordMax * g.h};
  };
  auto add = [&](unsigned x, unsigned y, unsigned d_code) {
    if (x == qx && y == qy) return;  // vanished under quantisation
    QArc a;
    a.d_code = d_code;
    a.arc = {pos(qx, qy), pos(x, y), bulge_of(d_code)};
    a.lo = {std::min(a.arc.a.x, a.arc.b.x), std::min(a.arc.a.y, a.arc.b.y)};
    a.hi = {std::max(a.arc.a.x, a.arc.b.x), std::max(a.arc.a.y, a.arc.b.y)};
    Vec ext[4];
    for (int k = 0, m = arc_axis_extremes(a.arc, ext); k < m; ++k) {
      a.lo = {std::min(a.lo.x, ext[k].x), std::min(a.lo.y, ext[k].y)};
      a.hi = {std::max(a.hi.x, ext[k].x), std::max(a.hi.y, ext[k].y)};
    }
    a.a = pack_point(qx, qy);
    a.b = pack_point(x, y);
    a.continues = prev_kept;
    arcs.push_back(a);
    prev_kept = true;
    qx = x, qy = y;
  };
  for (unsigned i = 0; i < n; ++i) {
    unsigned x = q(e[i].p.x - g.origin.x, g.w, g.cell);
    unsigned y = q(e[i].p.y - g.origin.y, g.h, g.cell);
    if (e[i].d == GLYPHY_INFINITY || !have) {
      if (have) add(sx, sy, kBulgeZero);
      qx = sx = x, qy = sy = y, have = true, prev_kept = false;
      continue;
    }
    add(x, y, code_of(e[i].d));
  }
  if (have) add(sx, sy, kBulgeZero);
  return arcs;
}

Encoding encode(const std::vector<QArc> &arcs, const Grid &g, double faraway) {
  Encoding out;
  const unsigned cells = g.w * g.h;
  out.texels.assign(cells, 0);
  const double far_cells = faraway / g.cell;
  // Rounded up: a far cell is at least faraway from the outline.
  const uint32_t far_code = uint32_t(std::clamp(std::ceil(far_cells * 256), 0.0, 65535.0));
  const double half_diagonal = std::sqrt(0.5);
  std::map<std::vector<uint32_t>, uint32_t> lists;
  std::vector<uint32_t> list;
  std::vector<double> rect_dist(arcs.size());
  double fetches = 0;

  for (unsigned j = 0; j < g.h; ++j) {
    for (unsigned i = 0; i < g.w; ++i) {
      Vec lo{double(i), double(j)}, hi{i + 1.0, j + 1.0}, c{i + 0.5, j + 0.5};
      // Bounding boxes give lower bounds that spare most exact distances.
      double nearest = GLYPHY_INFINITY;
      for (const QArc &a : arcs)
        if (rect_point_distance(a.lo, a.hi, c) < nearest)
          nearest = std::min(nearest, arc_distance(a.arc, c));
      // A point of the cell is within half a diagonal of the centre, so its
      // nearest arc is within nearest + half_diagonal of the cell.
      double limit = std::min(nearest + half_diagonal, far_cells);
      for (size_t k = 0; k < arcs.size(); ++k) {
        const QArc &a = arcs[k];
        double gap_x = std::max({a.lo.x - hi.x, 0.0, lo.x - a.hi.x});
        double gap_y = std::max({a.lo.y - hi.y, 0.0, lo.y - a.hi.y});
        rect_dist[k] = std::hypot(gap_x, gap_y) > limit ? GLYPHY_INFINITY
                                                        : arc_rect_distance(a.arc, lo, hi);
      }
      int winding = 0;
      for (const QArc &a : arcs)
        if (a.lo.y <= c.y && c.y <= a.hi.y && a.lo.x <= c.x)
          winding += arc_crossings(a.arc, {-1.0, c.y}, c);
      winding = std::clamp(winding, -128, 127);

      list.clear();
      bool chained = false;
      for (size_t k = 0; k < arcs.size(); ++k) {
        if (!(rect_dist[k] <= limit)) {
          chained = false;
          continue;
        }
        if (!(chained && arcs[k].continues)) list.push_back(arcs[k].a | kChainStart);
        list.push_back(arcs[k].b | arcs[k].d_code);
        chained = true;
      }
      uint32_t cell_texel = uint32_t(winding + 128) << 16;
      if (list.empty()) {
        cell_texel |= far_code;
      } else {
        if (list.size() > kMaxListTexels) return out;
        auto it = lists.find(list);
        uint32_t offset;
        if (it != lists.end()) {
          offset = it->second;
        } else {
          offset = uint32_t(out.texels.size());
          if (offset + list.size() > kMaxBlobTexels) return out;
          out.texels.insert(out.texels.end(), list.begin(), list.end());
          lists.emplace(list, offset);
        }
        cell_texel |= uint32_t(list.size()) << 24 | offset;
      }
      out.texels[j * g.w + i] = cell_texel;
      fetches += 1 + double(list.size());
    }
  }
  out.viable = true;
  out.avg_fetch = fetches / cells;
  return out;
}

}  // namespace

glyphy_bool_t glyphy_arc_list_encode_blob(const glyphy_arc_endpoint_t *endpoints,
                                          unsigned int num_endpoints, glyphy_rgba_t *blob,
                                          unsigned int blob_size, double faraway,
                                          double avg_fetch_desired, double *avg_fetch_achieved,
                                          unsigned int *output_len, unsigned int *nominal_width,
                                          unsigned int *nominal_height,
                                          glyphy_extents_t *extents) {
  *avg_fetch_achieved = 0;
  *output_len = *nominal_width = *nominal_height = 0;
  glyphy_extents_clear(extents);
  if (num_endpoints > 0 && !endpoints) return GLYPHY_FALSE;
  if (!(faraway > 0)) return GLYPHY_FALSE;

  // Arcs of half a circle or more are halved (bulge tan(sweep / 8)): the
  // geometry here and in the shader takes sweeps below pi.
  std::vector<glyphy_arc_endpoint_t> input;
  input.reserve(num_endpoints);
  for (unsigned i = 0; i < num_endpoints; ++i) {
    const glyphy_arc_endpoint_t &e = endpoints[i];
    if (!std::isfinite(e.p.x) || !std::isfinite(e.p.y) || std::isnan(e.d) ||
        e.d == -GLYPHY_INFINITY)
      return GLYPHY_FALSE;
    if (e.d != GLYPHY_INFINITY && !input.empty() && std::fabs(e.d) >= kMaxBulge) {
      Arc arc{{input.back().p.x, input.back().p.y}, {e.p.x, e.p.y}, e.d};
      Vec m = arc.midpoint();
      double half = e.d / (1 + std::sqrt(1 + e.d * e.d));
      input.push_back({{m.x, m.y}, half});
      input.push_back({e.p, half});
    } else {
      input.push_back(e);
    }
  }
  const unsigned count = unsigned(input.size());

  glyphy_extents_t box;
  glyphy_extents_clear(&box);
  bool has_arc = false;
  for (unsigned i = 0; i < count; ++i) {
    if (input[i].d == GLYPHY_INFINITY || i == 0) {
      glyphy_extents_add(&box, &input[i].p);
    } else {
      const auto &a = input[i - 1].p, &b = input[i].p;
      add_arc_bounds(box, {{a.x, a.y}, {b.x, b.y}, input[i].d});
      has_arc = true;
    }
  }
  if (!has_arc) return GLYPHY_TRUE;  // nothing to draw: the empty glyph

  // The coarsest grid (fewest cells along the longer side) that meets the
  // desired average fetch; the finest when none does.
  auto try_grid = [&](unsigned cells, Grid &g) {
    g = make_grid(box, cells);
    return encode(quantise(input.data(), count, g), g, faraway);
  };
  Grid grid;
  Encoding best = try_grid(kMaxCells, grid);
  if (!best.viable) return GLYPHY_FALSE;
  if (best.avg_fetch <= avg_fetch_desired) {
    unsigned lo = 0, hi = kMaxCells;  // hi meets the target, lo does not
    while (hi - lo > 1) {
      unsigned mid = (lo + hi) / 2;
      Grid g;
      Encoding e = try_grid(mid, g);
      if (e.viable && e.avg_fetch <= avg_fetch_desired) {
        hi = mid, best = std::move(e), grid = g;
      } else {
        lo = mid;
      }
    }
  }
  if (best.texels.size() > blob_size) return GLYPHY_FALSE;

  for (size_t k = 0; k < best.texels.size(); ++k) {
    uint32_t t = best.texels[k];
    blob[k] = {uint8_t(t >> 24), uint8_t(t >> 16), uint8_t(t >> 8), uint8_t(t)};
  }
  *avg_fetch_achieved = best.avg_fetch;
  *output_len = unsigned(best.texels.size());
  *nominal_width = grid.w;
  *nominal_height = grid.h;
  extents->min_x = grid.origin.x;
  extents->min_y = grid.origin.y;
  extents->max_x = grid.origin.x + grid.w * grid.cell;
  extents->max_y = grid.origin.y + grid.h * grid.cell;
  return GLYPHY_TRUE;
}
