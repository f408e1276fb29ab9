/*
 * Keeps axis-aligned boxes whose emptiness is encoded in the corners themselves: a box is empty
 * while a minimum exceeds its maximum. Clear a box before the first add, because adding reads the
 * old corners.
 */
#include <glyphy/glyphy.h>

#include <utility>

void glyphy_extents_clear(glyphy_extents_t *extents) {
  extents->min_x = extents->min_y = GLYPHY_INFINITY;
  extents->max_x = extents->max_y = -GLYPHY_INFINITY;
}

glyphy_bool_t glyphy_extents_is_empty(const glyphy_extents_t *extents) {
  // Also true for NaN corners, which no point can be inside of.
  return !(extents->min_x <= extents->max_x && extents->min_y <= extents->max_y);
}

void glyphy_extents_add(glyphy_extents_t *extents, const glyphy_point_t *p) {
  // The first point replaces both corners, so a single point gives a valid box of zero size.
  if (glyphy_extents_is_empty(extents)) {
    extents->min_x = extents->max_x = p->x;
    extents->min_y = extents->max_y = p->y;
    return;
  }
  if (p->x < extents->min_x) extents->min_x = p->x;
  if (p->x > extents->max_x) extents->max_x = p->x;
  if (p->y < extents->min_y) extents->min_y = p->y;
  if (p->y > extents->max_y) extents->max_y = p->y;
}

void glyphy_extents_extend(glyphy_extents_t *extents, const glyphy_extents_t *other) {
  // The infinite corners of an empty box, added as points, would stretch the result over the whole
  // plane.
  if (glyphy_extents_is_empty(other)) return;
  glyphy_point_t lo{other->min_x, other->min_y}, hi{other->max_x, other->max_y};
  glyphy_extents_add(extents, &lo);
  glyphy_extents_add(extents, &hi);
}

void glyphy_extents_scale(glyphy_extents_t *extents, double x_scale, double y_scale) {
  if (glyphy_extents_is_empty(extents)) return;
  extents->min_x *= x_scale;
  extents->max_x *= x_scale;
  extents->min_y *= y_scale;
  extents->max_y *= y_scale;
  // A negative factor reverses the order: [1, 3] times -2 gives -2 and -6, swapped to [-6, -2].
  if (extents->min_x > extents->max_x) std::swap(extents->min_x, extents->max_x);
  if (extents->min_y > extents->max_y) std::swap(extents->min_y, extents->max_y);
}
