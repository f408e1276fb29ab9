/* Signed-distance-field text from arc-approximated outlines.
 *
 * An outline is turned into a list of arc endpoints (the arc accumulator),
 * its contours are oriented for the non-zero rule, and the list is encoded
 * into a blob of RGBA texels that the GLSL library texts decode on the GPU.
 * All functions are deterministic: the same input gives the same output.
 */
#ifndef GLYPHY_GLYPHY_H
#define GLYPHY_GLYPHY_H

#include <math.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef int glyphy_bool_t;
#define GLYPHY_FALSE 0
#define GLYPHY_TRUE 1

/* The d of an endpoint that starts a contour (no arc leads to it). */
#define GLYPHY_INFINITY INFINITY

typedef struct {
  double x;
  double y;
} glyphy_point_t;

/* One arc endpoint.  d describes the arc from the previous endpoint to p:
 * d = tan(sweep / 4), the sweep in radians, positive counter-clockwise
 * (y upwards); 0 is a straight line, |d| < 1 for every arc the accumulator
 * makes.  d = GLYPHY_INFINITY (move to) starts a new contour at p. */
typedef struct {
  glyphy_point_t p;
  double d;
} glyphy_arc_endpoint_t;

/* One texel of a blob, as uploaded with GL_RGBA / GL_UNSIGNED_BYTE. */
typedef struct {
  unsigned char r;
  unsigned char g;
  unsigned char b;
  unsigned char a;
} glyphy_rgba_t;

/* An axis-aligned box; empty when min_x > max_x. */
typedef struct {
  double min_x;
  double min_y;
  double max_x;
  double max_y;
} glyphy_extents_t;

/* Extents */

/* Makes the box empty. */
void glyphy_extents_clear(glyphy_extents_t *extents);
glyphy_bool_t glyphy_extents_is_empty(const glyphy_extents_t *extents);
/* Grows the box to contain p. */
void glyphy_extents_add(glyphy_extents_t *extents, const glyphy_point_t *p);
/* Grows the box to contain other (an empty other changes nothing). */
void glyphy_extents_extend(glyphy_extents_t *extents, const glyphy_extents_t *other);
/* Scales both corners about the origin; an empty box stays empty, a negative
 * factor keeps min below max. */
void glyphy_extents_scale(glyphy_extents_t *extents, double x_scale, double y_scale);

/* Arc accumulator: approximates lines and Bézier curves by circular arcs
 * within a tolerance and hands each arc endpoint to a callback. */

typedef struct glyphy_arc_accumulator_t glyphy_arc_accumulator_t;

/* Receives one endpoint (valid for the call only); returning false fails the
 * accumulator, which then ignores further input until reset. */
typedef glyphy_bool_t (*glyphy_arc_endpoint_accumulator_callback_t)(
    glyphy_arc_endpoint_t *endpoint, void *user_data);

/* A new accumulator (tolerance 5e-4, no callback); free with _destroy.
 * Returns NULL when out of memory. */
glyphy_arc_accumulator_t *glyphy_arc_accumulator_create(void);
void glyphy_arc_accumulator_destroy(glyphy_arc_accumulator_t *acc);
/* Forgets the path, the endpoint count, the error and a failure; keeps the
 * tolerance and the callback. */
void glyphy_arc_accumulator_reset(glyphy_arc_accumulator_t *acc);
/* The largest allowed distance between a curve and its arcs, in outline units. */
void glyphy_arc_accumulator_set_tolerance(glyphy_arc_accumulator_t *acc, double tolerance);
void glyphy_arc_accumulator_set_callback(glyphy_arc_accumulator_t *acc,
                                         glyphy_arc_endpoint_accumulator_callback_t callback,
                                         void *user_data);
/* Endpoints handed to the callback since the last reset. */
unsigned int glyphy_arc_accumulator_get_num_endpoints(glyphy_arc_accumulator_t *acc);
/* The largest distance between an input curve and its arcs, measured by
 * sampling each curve, since the last reset. */
double glyphy_arc_accumulator_get_error(glyphy_arc_accumulator_t *acc);
/* False once the callback rejected an endpoint (or no callback was set). */
glyphy_bool_t glyphy_arc_accumulator_successful(glyphy_arc_accumulator_t *acc);

/* Starts a contour at p, closing an open one first. */
void glyphy_arc_accumulator_move_to(glyphy_arc_accumulator_t *acc, const glyphy_point_t *p);
void glyphy_arc_accumulator_line_to(glyphy_arc_accumulator_t *acc, const glyphy_point_t *p);
/* Quadratic Bézier from the current point through control p1 to p2. */
void glyphy_arc_accumulator_conic_to(glyphy_arc_accumulator_t *acc, const glyphy_point_t *p1,
                                     const glyphy_point_t *p2);
/* Cubic Bézier from the current point through controls p1, p2 to p3. */
void glyphy_arc_accumulator_cubic_to(glyphy_arc_accumulator_t *acc, const glyphy_point_t *p1,
                                     const glyphy_point_t *p2, const glyphy_point_t *p3);
/* Closes the contour with a line back to its start when it is open. */
void glyphy_arc_accumulator_close_path(glyphy_arc_accumulator_t *acc);

/* Outline */

/* Reverses contours in place so that a non-zero fill covers what an even-odd
 * fill of the input covers: contours nested at an even depth run
 * counter-clockwise (y upwards), those at an odd depth clockwise; inverse
 * swaps the two.  Nesting is decided by where most of a contour's endpoints
 * lie, so contours that cross one another keep a common orientation and fill
 * their union.  Returns whether any contour was reversed. */
glyphy_bool_t glyphy_outline_winding_from_even_odd(glyphy_arc_endpoint_t *endpoints,
                                                   unsigned int num_endpoints,
                                                   glyphy_bool_t inverse);

/* Blob encoding */

/* Encodes the contours of endpoints (filled by the non-zero rule; an open
 * contour is closed by a line) into blob.  The blob is a grid of
 * nominal_width x nominal_height square cells (1 to 63 each) whose box is
 * *extents: the outline's bounding box, centred and grown to whole cells.
 * Each cell lists the arcs that can be nearest to a point in it, or is
 * marked far inside / far outside when all of it is more than faraway from
 * the outline.  The grid is the coarsest whose average fetch count per
 * fragment (one for the cell plus its list, averaged over the cells) is at
 * most avg_fetch_desired, or the finest when none is; *avg_fetch_achieved is
 * that average.  Writes at most blob_size texels.  Returns false, with every
 * output zero and *extents empty, when the glyph does not fit in blob_size
 * (or in 65,536 texels), when faraway is not positive or a point is not
 * finite.  No arcs at all encode the empty glyph: true, length 0, empty
 * extents.  Cost: about cells x arcs for each of the few grids tried. */
glyphy_bool_t glyphy_arc_list_encode_blob(const glyphy_arc_endpoint_t *endpoints,
                                          unsigned int num_endpoints, glyphy_rgba_t *blob,
                                          unsigned int blob_size, double faraway,
                                          double avg_fetch_desired, double *avg_fetch_achieved,
                                          unsigned int *output_len, unsigned int *nominal_width,
                                          unsigned int *nominal_height,
                                          glyphy_extents_t *extents);

/* GLSL
 *
 * A fragment shader is built from: "#version 110", a text that defines
 *   vec4 glyphy_atlas_fetch(vec2 item, float offset);
 * (texel `offset` of the blob whose first texel is at atlas item `item`, as
 * texture2D returns it), glyphy_common_shader_source(), optionally
 * "#define GLYPHY_SDF_PSEUDO_DISTANCE 1", glyphy_sdf_shader_source(), and
 * the caller's main, which calls
 *   float glyphy_sdf(vec2 p, vec4 glyph);
 * glyph = (item x, item y, nominal width, nominal height); p in the glyph's
 * cells, (0, 0) at the extents' minimum corner and (width, height) at their
 * maximum; the result in cells, negative inside.  Cells are square: one cell
 * is (extents width) / (nominal width) outline units. */

/* The blob decoding and arc geometry. Static storage. */
const char *glyphy_common_shader_source(void);
/* glyphy_sdf; follows the common text. Static storage. */
const char *glyphy_sdf_shader_source(void);

#ifdef __cplusplus
}
#endif

#endif
