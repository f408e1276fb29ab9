/*
 * Feeds a FreeType outline walk into an arc accumulator, passed as the user pointer, which must be
 * a valid glyphy_arc_accumulator_t. Each callback converts its points, forwards one segment and
 * reports the accumulator's state.
 */
#include <glyphy/glyphy-freetype.h>

namespace {

// Coordinates are not rescaled: a 26.6 value of 64 becomes 64.0, not 1.0.
glyphy_point_t point(const FT_Vector *v) { return {double(v->x), double(v->y)}; }

// FT_Outline_Decompose stops at the first nonzero return, so a failed accumulator ends the walk
// early.
int status(glyphy_arc_accumulator_t *acc) {
  return glyphy_arc_accumulator_successful(acc) ? 0 : FT_Err_Invalid_Outline;
}

}  // namespace

int glyphy_freetype_outline_move_to(const FT_Vector *to, void *user) {
  auto *acc = static_cast<glyphy_arc_accumulator_t *>(user);
  glyphy_point_t p = point(to);
  glyphy_arc_accumulator_move_to(acc, &p);
  return status(acc);
}

int glyphy_freetype_outline_line_to(const FT_Vector *to, void *user) {
  auto *acc = static_cast<glyphy_arc_accumulator_t *>(user);
  glyphy_point_t p = point(to);
  glyphy_arc_accumulator_line_to(acc, &p);
  return status(acc);
}

int glyphy_freetype_outline_conic_to(const FT_Vector *control, const FT_Vector *to, void *user) {
  auto *acc = static_cast<glyphy_arc_accumulator_t *>(user);
  glyphy_point_t p1 = point(control), p2 = point(to);
  glyphy_arc_accumulator_conic_to(acc, &p1, &p2);
  return status(acc);
}

int glyphy_freetype_outline_cubic_to(const FT_Vector *control1, const FT_Vector *control2,
                                     const FT_Vector *to, void *user) {
  auto *acc = static_cast<glyphy_arc_accumulator_t *>(user);
  glyphy_point_t p1 = point(control1), p2 = point(control2), p3 = point(to);
  glyphy_arc_accumulator_cubic_to(acc, &p1, &p2, &p3);
  return status(acc);
}
