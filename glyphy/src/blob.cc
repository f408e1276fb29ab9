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

struct QArc {
  Arc arc;          // in cell units, after quantisation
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

std::vector<QArc> quantise(const glyphy_arc_endpoint_t *e, unsigned n, const Grid &g) {
  std::vector<QArc> arcs;
  unsigned qx = 0, qy = 0;
  bool have = false, prev_kept = false;
  auto q = [](double v, unsigned cells, double cell) {
    double t = v / (cells * cell) * kCoordMax;
    return unsigned(std::clamp(std::lround(t), 0L, long(kCoordMax)));
  };
  auto pos = [&](unsigned x, unsigned y) {
    return Vec{double(x) / kCoordMax * g.w, double(y) / kCoordMax * g.h};
  };
  for (unsigned i = 0; i < n; ++i) {
    unsigned x = q(e[i].p.x - g.origin.x, g.w, g.cell);
    unsigned y = q(e[i].p.y - g.origin.y, g.h, g.cell);
    if (e[i].d == GLYPHY_INFINITY || !have) {
      qx = x, qy = y, have = true, prev_kept = false;
      continue;
    }
    if (x == qx && y == qy) continue;  // vanished under quantisation
    QArc a;
    a.d_code = code_of(e[i].d);
    a.arc = {pos(qx, qy), pos(x, y), bulge_of(a.d_code)};
    a.a = pack_point(qx, qy);
    a.b = pack_point(x, y);
    a.continues = prev_kept;
    arcs.push_back(a);
    prev_kept = true;
    qx = x, qy = y;
  }
  return arcs;
}

Encoding encode(const std::vector<QArc> &arcs, const Grid &g, double faraway) {
  Encoding out;
  const unsigned cells = g.w * g.h;
  out.texels.assign(cells, 0);
  const double far_cells = faraway / g.cell;
  const uint32_t far_code = uint32_t(std::clamp(far_cells * 256, 0.0, 65535.0));
  const double half_diagonal = std::sqrt(0.5);
  std::map<std::vector<uint32_t>, uint32_t> lists;
  std::vector<uint32_t> list;
  std::vector<double> rect_dist(arcs.size());
  double fetches = 0;

  for (unsigned j = 0; j < g.h; ++j) {
    for (unsigned i = 0; i < g.w; ++i) {
      Vec lo{double(i), double(j)}, hi{i + 1.0, j + 1.0}, c{i + 0.5, j + 0.5};
      double nearest = GLYPHY_INFINITY;
      for (size_t k = 0; k < arcs.size(); ++k) {
        nearest = std::min(nearest, arc_distance(arcs[k].arc, c));
        rect_dist[k] = arc_rect_distance(arcs[k].arc, lo, hi);
      }
      // A point of the cell is within half a diagonal of the centre, so its
      // nearest arc is within nearest + half_diagonal of the cell.
      double limit = std::min(nearest + half_diagonal, far_cells);
      int winding = 0;
      for (const QArc &a : arcs) winding += arc_crossings(a.arc, {-1.0, c.y}, c);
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

  glyphy_extents_t box;
  glyphy_extents_clear(&box);
  for (unsigned i = 0; i < num_endpoints; ++i) {
    if (!std::isfinite(endpoints[i].p.x) || !std::isfinite(endpoints[i].p.y) ||
        std::isnan(endpoints[i].d))
      return GLYPHY_FALSE;
    if (endpoints[i].d == GLYPHY_INFINITY || i == 0) {
      glyphy_extents_add(&box, &endpoints[i].p);
    } else {
      const auto &a = endpoints[i - 1].p, &b = endpoints[i].p;
      add_arc_bounds(box, {{a.x, a.y}, {b.x, b.y}, endpoints[i].d});
    }
  }
  bool has_arc = false;
  for (unsigned i = 1; i < num_endpoints; ++i) has_arc |= endpoints[i].d != GLYPHY_INFINITY;
  if (!has_arc) return GLYPHY_TRUE;  // nothing to draw: the empty glyph

  // The coarsest grid (fewest cells along the longer side) that meets the
  // desired average fetch; the finest when none does.
  auto try_grid = [&](unsigned n, Grid &g) {
    g = make_grid(box, n);
    return encode(quantise(endpoints, num_endpoints, g), g, faraway);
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
