/*
 * Turns FreeType outlines into the data the tests compare. One path runs an outline through
 * glyphy's accumulator, fixes the winding and encodes the arcs into a blob. Two others give
 * independent answers: a fine polyline for distances, and FreeType's own bitmap for coverage. The
 * outline from a Face lives in that face's glyph slot, so it must be used before the next load.
 */
#include "glyph_fixture.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace glyphy_test {

Face::Face(const std::string &path) {
  // FreeType returns nonzero on failure. Stopping here leaves face_ null, which is what ok()
  // tests.
  if (FT_Init_FreeType(&library_)) return;
  if (FT_New_Face(library_, path.c_str(), 0, &face_)) face_ = nullptr;
}

Face::~Face() {
  // The face goes before the library that owns it, and each handle is tested because the
  // constructor may have stopped halfway.
  if (face_) FT_Done_Face(face_);
  if (library_) FT_Done_FreeType(library_);
}

FT_Outline *Face::load(unsigned long codepoint) {
  FT_UInt gid = FT_Get_Char_Index(face_, codepoint);
  // FT_LOAD_NO_SCALE keeps coordinates in font units, the same units as the tolerance and faraway
  // derived from upem().
  const FT_Int32 flags = FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP |
                         FT_LOAD_IGNORE_TRANSFORM | FT_LOAD_LINEAR_DESIGN |
                         FT_LOAD_NO_AUTOHINT;
  if (FT_Load_Glyph(face_, gid, flags)) return nullptr;
  if (face_->glyph->format != FT_GLYPH_FORMAT_OUTLINE) return nullptr;
  return &face_->glyph->outline;
}

namespace {

glyphy_bool_t collect(glyphy_arc_endpoint_t *e, void *user) {
  static_cast<std::vector<glyphy_arc_endpoint_t> *>(user)->push_back(*e);
  return GLYPHY_TRUE;
}

}  // namespace

Arcs outline_to_arcs(FT_Outline *outline, double tolerance) {
  Arcs out;
  glyphy_arc_accumulator_t *acc = glyphy_arc_accumulator_create();
  glyphy_arc_accumulator_set_tolerance(acc, tolerance);
  // Decomposition below fills out.endpoints through this pointer, so out must stay in place until
  // it ends.
  glyphy_arc_accumulator_set_callback(acc, collect, &out.endpoints);
  FT_Outline_Funcs funcs{glyphy_freetype_outline_move_to, glyphy_freetype_outline_line_to,
                         glyphy_freetype_outline_conic_to, glyphy_freetype_outline_cubic_to, 0,
                         0};
  out.decomposed = FT_Outline_Decompose(outline, &funcs, acc) == 0;
  // The error and the count are read before the accumulator is destroyed.
  out.error = glyphy_arc_accumulator_get_error(acc);
  out.reported = glyphy_arc_accumulator_get_num_endpoints(acc);
  glyphy_arc_accumulator_destroy(acc);
  if (!out.endpoints.empty())
    glyphy_outline_winding_from_even_odd(out.endpoints.data(), unsigned(out.endpoints.size()),
                                         GLYPHY_FALSE);
  return out;
}

Encoded encode_arcs(const std::vector<glyphy_arc_endpoint_t> &endpoints, double faraway,
                    double avg_fetch, unsigned capacity) {
  Encoded out;
  // The encoder writes through a raw pointer, so the vector first gets its full capacity and is
  // cut to the reported length afterwards.
  out.blob.texels.resize(capacity);
  out.ok = glyphy_arc_list_encode_blob(endpoints.empty() ? nullptr : endpoints.data(),
                                       unsigned(endpoints.size()), out.blob.texels.data(),
                                       capacity, faraway, avg_fetch, &out.avg_fetch, &out.length,
                                       &out.blob.width, &out.blob.height, &out.blob.extents);
  out.blob.texels.resize(out.length);
  return out;
}

Glyph encode_glyph(Face &face, unsigned long codepoint) {
  Glyph g;
  // For 1000 units per em this gives a tolerance of about 0.49 and a faraway of about 44.2.
  g.tolerance = face.upem() / 2048;
  g.faraway = face.upem() / (16 * std::sqrt(2.0));
  FT_Outline *outline = face.load(codepoint);
  // Without an outline the result keeps its defaults, so encoded.ok is false.
  if (!outline) return g;
  g.arcs = outline_to_arcs(outline, g.tolerance);
  g.encoded = encode_arcs(g.arcs.endpoints, g.faraway);
  return g;
}

namespace {

// Remembers the current point, because the curve callbacks receive just the controls and the end.
// A move must come first, since to() appends to the last contour.
struct Flattener {
  Polyline *out;
  double x = 0, y = 0;
  static constexpr int kSteps = 64;
  void to(double nx, double ny) {
    out->contours.back().push_back({nx, ny});
    x = nx, y = ny;
  }
};

int f_move(const FT_Vector *to, void *u) {
  auto *f = static_cast<Flattener *>(u);
  f->out->contours.emplace_back();
  f->to(to->x, to->y);
  return 0;
}
int f_line(const FT_Vector *to, void *u) {
  static_cast<Flattener *>(u)->to(to->x, to->y);
  return 0;
}
int f_conic(const FT_Vector *c, const FT_Vector *to, void *u) {
  auto *f = static_cast<Flattener *>(u);
  // The start is copied because to() overwrites x and y at every step.
  double x0 = f->x, y0 = f->y;
  // Starting at 1 avoids repeating the point already stored; at 64, t is exactly 1 and the curve
  // ends on its end point.
  for (int i = 1; i <= Flattener::kSteps; ++i) {
    double t = double(i) / Flattener::kSteps, s = 1 - t;
    f->to(s * s * x0 + 2 * s * t * c->x + t * t * to->x, s * s * y0 + 2 * s * t * c->y + t * t * to->y);
  }
  return 0;
}
int f_cubic(const FT_Vector *c1, const FT_Vector *c2, const FT_Vector *to, void *u) {
  auto *f = static_cast<Flattener *>(u);
  double x0 = f->x, y0 = f->y;
  for (int i = 1; i <= Flattener::kSteps; ++i) {
    double t = double(i) / Flattener::kSteps, s = 1 - t;
    // The cubic Bernstein weights sum to 1; at t = 0.5 they are 1/8, 3/8, 3/8 and 1/8.
    double a = s * s * s, b = 3 * s * s * t, c = 3 * s * t * t, d = t * t * t;
    f->to(a * x0 + b * c1->x + c * c2->x + d * to->x, a * y0 + b * c1->y + c * c2->y + d * to->y);
  }
  return 0;
}

double seg_dist(double px, double py, double ax, double ay, double bx, double by) {
  double vx = bx - ax, vy = by - ay, l2 = vx * vx + vy * vy;
  // Projects the point on the segment and clamps to its ends. From (0,0) to (10,0), a point at x =
  // 13 gives t = 1.3, cut to 1. A zero-length segment uses t = 0, the distance to a.
  double t = l2 > 0 ? std::clamp(((px - ax) * vx + (py - ay) * vy) / l2, 0.0, 1.0) : 0.0;
  return std::hypot(px - ax - t * vx, py - ay - t * vy);
}

}  // namespace

Polyline flatten(FT_Outline *outline) {
  Polyline p;
  Flattener f{&p};
  FT_Outline_Funcs funcs{f_move, f_line, f_conic, f_cubic, 0, 0};
  FT_Outline_Decompose(outline, &funcs, &f);
  return p;
}

double Polyline::distance(double x, double y) const {
  // Stays infinite when there are no points at all.
  double best = INFINITY;
  for (const auto &c : contours) {
    for (size_t i = 0; i < c.size(); ++i) {
      // The modulo joins the last point to the first, closing the contour.
      const auto &a = c[i], &b = c[(i + 1) % c.size()];
      best = std::min(best, seg_dist(x, y, a.first, a.second, b.first, b.second));
    }
  }
  return best;
}

Raster rasterise(FT_Outline *source, bool even_odd, double origin_x, double origin_y,
                 double unit, int width, int height) {
  Raster r;
  r.width = width, r.height = height, r.origin_x = origin_x, r.origin_y = origin_y, r.unit = unit;
  FT_Library lib;
  FT_Init_FreeType(&lib);
  FT_Outline outline;
  // Works on a copy, because the scaling below would otherwise change the caller's outline, which
  // may be a face's glyph slot.
  FT_Outline_New(lib, source->n_points, source->n_contours, &outline);
  FT_Outline_Copy(source, &outline);
  // Outline units to 26.6 pixels.
  for (int i = 0; i < outline.n_points; ++i) {
    // FreeType counts 64 steps to a pixel: with origin 0 and unit 32, x = 80 is 2.5 pixels and
    // becomes 160.
    outline.points[i].x = FT_Pos(std::lround((source->points[i].x - origin_x) / unit * 64));
    outline.points[i].y = FT_Pos(std::lround((source->points[i].y - origin_y) / unit * 64));
  }
  if (even_odd) outline.flags |= FT_OUTLINE_EVEN_ODD_FILL;
  else outline.flags &= ~FT_OUTLINE_EVEN_ODD_FILL;
  std::vector<unsigned char> rows(size_t(width) * height);
  FT_Bitmap bitmap;
  std::memset(&bitmap, 0, sizeof bitmap);
  bitmap.rows = unsigned(height);
  bitmap.width = unsigned(width);
  bitmap.pitch = width;
  bitmap.buffer = rows.data();
  bitmap.num_grays = 256;
  bitmap.pixel_mode = FT_PIXEL_MODE_GRAY;
  FT_Outline_Get_Bitmap(lib, &outline, &bitmap);
  FT_Outline_Done(lib, &outline);
  FT_Done_FreeType(lib);
  // The bitmap's first row is its top.
  r.coverage.resize(rows.size());
  // Reverses the rows to match Raster: at height 64, row 0 is copied from bitmap row 63.
  for (int j = 0; j < height; ++j)
    std::copy_n(&rows[size_t(height - 1 - j) * width], width, &r.coverage[size_t(j) * width]);
  return r;
}

HandOutline::HandOutline(const std::vector<std::vector<Point>> &contours) {
  for (const auto &c : contours) {
    for (const Point &p : c) {
      points.push_back({p.x, p.y});
      tags.push_back(p.on ? FT_CURVE_TAG_ON : FT_CURVE_TAG_CONIC);
    }
    // FreeType wants the index of each contour's last point: two contours of four points store 3
    // and 7.
    ends.push_back(short(points.size() - 1));
  }
  outline.n_points = short(points.size());
  outline.n_contours = short(ends.size());
  // These pointers are taken once the vectors are full, since a push_back could move their
  // storage.
  outline.points = points.data();
  outline.tags = tags.data();
  outline.contours = ends.data();
  outline.flags = FT_OUTLINE_NONE;
}

}  // namespace glyphy_test
