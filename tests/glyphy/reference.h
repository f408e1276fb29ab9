// CPU reference of the GLSL library: the same blob decoding and the same
// distance and winding computation as glyphy_sdf, in double precision.
#pragma once

#include <glyphy/glyphy.h>

#include <vector>

namespace glyphy_test {

struct EncodedBlob {
  std::vector<glyphy_rgba_t> texels;
  unsigned width = 0, height = 0;  // nominal size in cells
  glyphy_extents_t extents{};      // the grid's box in outline units
};

struct Cell {
  unsigned count;  // list texels, 0 for a far cell
  int winding;     // at the cell centre
  unsigned value;  // list offset, or faraway x 256 for a far cell
};

struct Endpoint {
  double x, y, d;
  bool start;
};

Cell decode_cell(glyphy_rgba_t t);
Endpoint decode_endpoint(glyphy_rgba_t t, unsigned width, unsigned height);

// glyphy_sdf at p (in cells); pseudo mirrors GLYPHY_SDF_PSEUDO_DISTANCE.
double reference_sdf(const EncodedBlob &blob, double px, double py, bool pseudo = false);

// The same at a point in outline units, the result in outline units.
double reference_sdf_units(const EncodedBlob &blob, double x, double y, bool pseudo = false);

}  // namespace glyphy_test
