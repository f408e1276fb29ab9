/* FreeType outline callbacks feeding an arc accumulator.
 *
 * Put them in an FT_Outline_Funcs (shift 0, delta 0) and call
 * FT_Outline_Decompose with the glyphy_arc_accumulator_t* as user data; the
 * outline's coordinates reach the accumulator unchanged.  Each callback
 * returns 0 while the accumulator is successful and FT_Err_Invalid_Outline
 * once it has failed, which stops the walk.
 */
#ifndef GLYPHY_GLYPHY_FREETYPE_H
#define GLYPHY_GLYPHY_FREETYPE_H

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <glyphy/glyphy.h>

#ifdef __cplusplus
extern "C" {
#endif

int glyphy_freetype_outline_move_to(const FT_Vector *to, void *user);
int glyphy_freetype_outline_line_to(const FT_Vector *to, void *user);
int glyphy_freetype_outline_conic_to(const FT_Vector *control, const FT_Vector *to, void *user);
int glyphy_freetype_outline_cubic_to(const FT_Vector *control1, const FT_Vector *control2,
                                     const FT_Vector *to, void *user);

#ifdef __cplusplus
}
#endif

#endif
