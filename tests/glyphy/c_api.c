/* The headers compile as C99 and the library is callable from C. */
#include <glyphy/glyphy-freetype.h>
#include <glyphy/glyphy.h>

static glyphy_bool_t count_endpoint(glyphy_arc_endpoint_t *e, void *user) {
  (void)e;
  ++*(unsigned *)user;
  return GLYPHY_TRUE;
}

/* Endpoints of a closed unit square fed from C. */
unsigned glyphy_c_square_endpoints(void) {
  unsigned n = 0;
  glyphy_point_t p[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  glyphy_arc_accumulator_t *acc = glyphy_arc_accumulator_create();
  glyphy_arc_accumulator_set_callback(acc, count_endpoint, &n);
  glyphy_arc_accumulator_move_to(acc, &p[0]);
  for (int i = 1; i < 4; ++i) glyphy_arc_accumulator_line_to(acc, &p[i]);
  glyphy_arc_accumulator_close_path(acc);
  glyphy_arc_accumulator_destroy(acc);
  return n;
}
