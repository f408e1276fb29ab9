// Test fixtures: a FreeType face, glyph outlines turned into arcs and blobs as
// the program does it, FreeType's own rasterisation and a brute-force
// distance to the outline.
#pragma once

#include <glyphy/glyphy-freetype.h>

#include <string>
#include <vector>

#include "reference.h"

namespace glyphy_test {

inline const char *kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
inline const char *kDejaVuSansBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
inline const char *kLibertine = "/usr/share/fonts/opentype/linux-libertine/LinLibertine_R.otf";

class Face {
 public:
  explicit Face(const std::string &path);
  ~Face();
  Face(const Face &) = delete;
  Face &operator=(const Face &) = delete;
  bool ok() const { return face_ != nullptr; }
  FT_Face get() const { return face_; }
  double upem() const { return face_->units_per_EM; }
  // Loads the unscaled, unhinted outline of the character into the slot.
  FT_Outline *load(unsigned long codepoint);

 private:
  FT_Library library_ = nullptr;
  FT_Face face_ = nullptr;
};

struct Arcs {
  std::vector<glyphy_arc_endpoint_t> endpoints;
  double error = 0;
  unsigned reported = 0;  // the accumulator's endpoint count
  bool decomposed = false;
};

// The outline through the FreeType callbacks into an accumulator, then
// reoriented for the non-zero rule.
Arcs outline_to_arcs(FT_Outline *outline, double tolerance);

struct Encoded {
  bool ok = false;
  EncodedBlob blob;
  double avg_fetch = 0;
  unsigned length = 0;
};

Encoded encode_arcs(const std::vector<glyphy_arc_endpoint_t> &endpoints, double faraway,
                    double avg_fetch = 4.0, unsigned capacity = 65536);

// The program's settings: tolerance upem / 2048, faraway upem / (16 sqrt 2).
struct Glyph {
  Arcs arcs;
  Encoded encoded;
  double tolerance = 0, faraway = 0;
};
Glyph encode_glyph(Face &face, unsigned long codepoint);

// A dense polyline of the outline, for brute-force distances.
struct Polyline {
  std::vector<std::vector<std::pair<double, double>>> contours;
  double distance(double x, double y) const;
};
Polyline flatten(FT_Outline *outline);

// FreeType's anti-aliased rasterisation of the outline: pixel (i, j), j from
// the bottom, covers the outline-unit square origin + (i, j) * unit.
struct Raster {
  int width = 0, height = 0;
  double origin_x = 0, origin_y = 0, unit = 1;
  std::vector<unsigned char> coverage;  // row 0 at the bottom
  unsigned char at(int i, int j) const { return coverage[size_t(j) * width + i]; }
};
Raster rasterise(FT_Outline *outline, bool even_odd, double origin_x, double origin_y,
                 double unit, int width, int height);

// An outline written out by hand: contours of (x, y, on-curve) points, the
// off-curve points being quadratic controls as in TrueType.
struct HandOutline {
  struct Point {
    long x, y;
    bool on;
  };
  explicit HandOutline(const std::vector<std::vector<Point>> &contours);
  FT_Outline *get() { return &outline; }

 private:
  std::vector<FT_Vector> points;
  std::vector<char> tags;
  std::vector<short> ends;
  FT_Outline outline{};
};

}  // namespace glyphy_test
