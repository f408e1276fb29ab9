// The GLSL 1.10 library texts.  They mirror geometry.hh in single precision
// and read the blob layout written by blob.cc.
#include <glyphy/glyphy.h>

namespace {

// GLSL 1.10 has no integer bit operations, so glyphy_endpoint_decode splits the bytes with floor.
// Bytes (128, 31, 255, 255) give g_hi 0 and b_hi 63, hence X = 1024, Y = 31 * 64 + 63 = 2047 and D
// = 3 * 256 + 255 = 1023, a chain start. Texels must arrive unfiltered, since blending neighbours
// would mix unrelated bit fields. GLYPHY_MAX_LIST_TEXELS must not be smaller than kMaxListTexels
// in blob.cc, or long lists lose their end. The 1e-4 limit avoids dividing by a zero bulge;
// decoded bulges move in steps of 1/511, so only code 511 counts as flat.
const char kCommon[] = R"glsl(
// Blob decoding and arc geometry for signed-distance-field glyphs.
//
// Needs, declared before this text:
//   vec4 glyphy_atlas_fetch(vec2 item, float offset);
// returning, as texture2D does, texel number `offset` (a whole number) of the
// blob whose first texel is at atlas item `item`.
//
// A glyph is described by vec4 glyph = (item x, item y, nominal width,
// nominal height).  Points are in the glyph's cells: (0, 0) is the lower left
// corner of its extents, (width, height) the upper right one.

#define GLYPHY_MAX_LIST_TEXELS 255

vec4 glyphy_bytes(vec4 texel)
{
  return floor(texel * 255.0 + 0.5);
}

// x: list length in texels (0: far cell), y: winding at the cell centre,
// z: first list texel, or for a far cell the faraway distance x 256.
vec3 glyphy_cell_decode(vec4 texel)
{
  vec4 b = glyphy_bytes(texel);
  return vec3(b.r, b.g - 128.0, b.b * 256.0 + b.a);
}

// xy: point in cells, z: bulge d of the arc ending here, w: 1 when the point
// starts a chain (no arc ends here).
vec4 glyphy_endpoint_decode(vec4 texel, vec2 nominal_size)
{
  vec4 b = glyphy_bytes(texel);
  float g_hi = floor(b.g / 32.0);
  float b_hi = floor(b.b / 4.0);
  vec2 q = vec2(b.r * 8.0 + g_hi, (b.g - g_hi * 32.0) * 64.0 + b_hi);
  float code = (b.b - b_hi * 4.0) * 256.0 + b.a;
  return vec4(q / 2047.0 * nominal_size, (code - 511.0) / 511.0, code > 1022.5 ? 1.0 : 0.0);
}

float glyphy_cross(vec2 a, vec2 b)
{
  return a.x * b.y - a.y * b.x;
}

vec2 glyphy_perp(vec2 a)
{
  return vec2(-a.y, a.x);
}

// Arc from a to b with bulge d = tan(sweep / 4), counter-clockwise for d > 0.
vec2 glyphy_arc_center(vec2 a, vec2 b, float d)
{
  return (a + b) * 0.5 + glyphy_perp(b - a) * ((1.0 - d * d) / (4.0 * d));
}

// Tangent directions at a and b (not normalised).
vec2 glyphy_arc_tangent_a(vec2 a, vec2 b, float d)
{
  vec2 v = b - a;
  return v * (1.0 - d * d) - glyphy_perp(v) * (2.0 * d);
}

vec2 glyphy_arc_tangent_b(vec2 a, vec2 b, float d)
{
  vec2 v = b - a;
  return v * (1.0 - d * d) + glyphy_perp(v) * (2.0 * d);
}

bool glyphy_arc_wedge_contains(vec2 a, vec2 b, float d, vec2 q)
{
  return dot(q - a, glyphy_arc_tangent_a(a, b, d)) >= 0.0 &&
         dot(q - b, glyphy_arc_tangent_b(a, b, d)) <= 0.0;
}

// |q - centre|^2 - radius^2, expanded about the chord's midpoint.
float glyphy_arc_power(vec2 a, vec2 b, float d, vec2 q)
{
  vec2 v = b - a;
  vec2 qm = q - (a + b) * 0.5;
  return dot(qm, qm) - dot(v, v) * 0.25 - (1.0 - d * d) / (2.0 * d) * dot(qm, glyphy_perp(v));
}

float glyphy_segment_distance(vec2 a, vec2 b, vec2 p)
{
  vec2 v = b - a;
  float l2 = dot(v, v);
  float t = l2 > 0.0 ? clamp(dot(p - a, v) / l2, 0.0, 1.0) : 0.0;
  return length(p - (a + v * t));
}

// Distance from p to the arc.
float glyphy_arc_distance(vec2 a, vec2 b, float d, vec2 p)
{
  if (abs(d) < 1e-4)
    return glyphy_segment_distance(a, b, p);
  if (glyphy_arc_wedge_contains(a, b, d, p)) {
    float r = length(b - a) * (1.0 + d * d) / (4.0 * abs(d));
    return abs(glyphy_arc_power(a, b, d, p)) / (length(p - glyphy_arc_center(a, b, d)) + r);
  }
  return min(length(p - a), length(p - b));
}

// Signed crossings of a -> b with from -> to (half-open at b and at to).
float glyphy_segment_crossings(vec2 a, vec2 b, vec2 from, vec2 to)
{
  vec2 u = to - from;
  vec2 v = b - a;
  float den = glyphy_cross(u, v);
  if (den == 0.0)
    return 0.0;
  vec2 w = a - from;
  float s = glyphy_cross(w, v) / den;
  float t = glyphy_cross(w, u) / den;
  if (s >= 0.0 && s < 1.0 && t >= 0.0 && t < 1.0)
    return den > 0.0 ? 1.0 : -1.0;
  return 0.0;
}

bool glyphy_arc_segment_contains(vec2 a, vec2 b, float d, vec2 q)
{
  return glyphy_cross(b - a, q - a) * d < 0.0 && glyphy_arc_power(a, b, d, q) < 0.0;
}

// Signed crossings of the arc with from -> to: the chord's crossings plus the
// change of membership of the circular segment between chord and arc.
float glyphy_arc_crossings(vec2 a, vec2 b, float d, vec2 from, vec2 to)
{
  float n = glyphy_segment_crossings(a, b, from, to);
  if (abs(d) < 1e-4)
    return n;
  float change = (glyphy_arc_segment_contains(a, b, d, from) ? 1.0 : 0.0) -
                 (glyphy_arc_segment_contains(a, b, d, to) ? 1.0 : 0.0);
  return n + (d > 0.0 ? change : -change);
}
)glsl";

// One pass over the cell's list gives both distance and sign. With p = (2.3, 1.7) and width 8 the
// cell is (2, 1), its texel 1 * 8 + 2 = 10 and its centre (2.5, 1.5). If the winding there is 1
// and the segment to p crosses an arc counting -1, p ends at 0, outside. A chain start only sets
// prev, so a list has to begin with one. When two arcs share the nearest corner their distances
// tie within 1e-5, and ortho picks the arc whose end tangent is closer to perpendicular to the
// direction towards p.
const char kSdf[] = R"glsl(
// glyphy_sdf(p, glyph): the signed distance from p to the glyph's outline,
// negative inside (non-zero rule), in cells; p in the glyph's cells (see the
// common text).  Exact within the grid; beyond it, positive and at least the
// true distance.  Beyond the encoder's faraway distance it may answer just
// +-faraway.  With GLYPHY_SDF_PSEUDO_DISTANCE defined, a point beyond an end
// of its nearest arc measures to that arc's tangent line there (keeps corners
// sharp when the field is offset).
float glyphy_sdf(vec2 p, vec4 glyph)
{
  // Whole numbers, also when they arrive as slightly perturbed varyings.
  glyph = floor(glyph + 0.5);
  vec2 size = glyph.zw;
  vec2 cell = clamp(floor(p), vec2(0.0), size - 1.0);
  vec3 info = glyphy_cell_decode(glyphy_atlas_fetch(glyph.xy, cell.y * size.x + cell.x));
  if (info.x < 0.5) {
    float far_away = info.z / 256.0;
    return info.y != 0.0 ? -far_away : far_away;
  }
  vec2 centre = cell + 0.5;
  float winding = info.y;
  float best = 1e30;
#ifdef GLYPHY_SDF_PSEUDO_DISTANCE
  float best_pseudo = 1e30;
  float best_ortho = -1.0;
#endif
  vec2 prev = vec2(0.0);
  for (int i = 0; i < GLYPHY_MAX_LIST_TEXELS; i++) {
    if (float(i) >= info.x)
      break;
    vec4 e = glyphy_endpoint_decode(glyphy_atlas_fetch(glyph.xy, info.z + float(i)), size);
    if (e.w < 0.5) {
      vec2 a = prev;
      vec2 b = e.xy;
      float d = e.z;
      float dist = glyphy_arc_distance(a, b, d, p);
      winding += glyphy_arc_crossings(a, b, d, centre, p);
#ifdef GLYPHY_SDF_PSEUDO_DISTANCE
      float pseudo = dist;
      float ortho = 1.0;
      if (abs(d) < 1e-4 ? !(dot(p - a, b - a) >= 0.0 && dot(p - b, b - a) <= 0.0)
                        : !glyphy_arc_wedge_contains(a, b, d, p)) {
        bool at_a = length(p - a) <= length(p - b);
        vec2 end = at_a ? a : b;
        vec2 t = at_a ? -glyphy_arc_tangent_a(a, b, d) : glyphy_arc_tangent_b(a, b, d);
        t = normalize(t);
        vec2 rel = p - end;
        float l = length(rel);
        ortho = l > 0.0 ? abs(glyphy_cross(rel / l, t)) : 1.0;
        if (dot(rel, t) > 0.0)
          pseudo = abs(glyphy_cross(rel, t));
      }
      if (dist < best - 1e-5 || (dist <= best + 1e-5 && ortho > best_ortho)) {
        best_pseudo = pseudo;
        best_ortho = ortho;
      }
#endif
      best = min(best, dist);
    }
    prev = e.xy;
  }
#ifdef GLYPHY_SDF_PSEUDO_DISTANCE
  best = best_pseudo;
#endif
  // Every arc lies in the grid: a point beyond it is outside, whatever the
  // crossings of the cell's list say.
  bool in_grid = all(greaterThanEqual(p, vec2(0.0))) && all(lessThanEqual(p, size));
  return winding != 0.0 && in_grid ? -best : best;
}
)glsl";

}  // namespace

// The result points to static storage, so the caller must not free it. The text has no #version
// line; one supplied by the caller has to precede it, as GLSL allows only comments and white space
// before that directive. The declaration of glyphy_atlas_fetch goes between the two. This text
// must also come before the one from glyphy_sdf_shader_source, which calls its decoding and arc
// functions.
const char *glyphy_common_shader_source(void) { return kCommon; }

// Also static storage. GLYPHY_SDF_PSEUDO_DISTANCE takes effect only if defined ahead of this text,
// as it is tested by the preprocessor. The glyph's width and height must be the nominal ones
// returned by the encoder, because both the cell index and the decoded points depend on them. To
// get outline units, multiply the result by the cell side: extents 1000 wide over 20 cells make a
// side of 50, so 0.5 means 25 units.
const char *glyphy_sdf_shader_source(void) { return kSdf; }
