// The scene's fixed geometry and the intersections both ray-traced modes
// share: table, rim and light, the board block, spheres, and the stones that
// lie near a ray. Included after board.glsl.

// ---- scene constants
const float floorY = -0.35;   // table top; the board is a solid block down to it
const float rimY = 0.1;       // bowl rim plane, through the floor sphere's centre
const vec3 lightDir = vec3(-0.5219, 0.6785, 0.5167);
const vec3 keyColour = vec3(1.85, 1.72, 1.50);
const float penumbra = 0.07;  // angular size of the key light

const int matNone = 0, matBoard = 1, matBoardSide = 2, matStone = 3, matBowl = 4,
          matBowlInside = 5, matBowlStone = 6, matTable = 7;

// Entry and exit distances of a ray through a sphere; x > y when missed.
vec2 iSphere(vec3 o, vec3 rd, float r2s)
{
    float bq = dot(o, rd);
    float disc = bq * bq - (dot(o, o) - r2s);
    float sq = sqrt(max(disc, 0.0));
    return disc < 0.0 ? vec2(1e9, -1e9) : vec2(-bq - sq, -bq + sq);
}

// Board block: x, z in [-1, 1], y from the table up to 0.
float iBoard(vec3 ro, vec3 rd, out vec3 nor)
{
    vec3 lo = vec3(-1.0, floorY, -1.0);
    vec3 hi = vec3(1.0, 0.0, 1.0);
    vec3 inv = 1.0 / rd;
    vec3 ta = (lo - ro) * inv;
    vec3 tb = (hi - ro) * inv;
    vec3 tn = min(ta, tb);
    vec3 tf = max(ta, tb);
    float t0 = max(max(tn.x, tn.y), tn.z);
    float t1 = min(min(tf.x, tf.y), tf.z);
    nor = -sign(rd) * step(tn.yzx, tn.xyz) * step(tn.zxy, tn.xyz);
    return t0 <= t1 && t0 > 0.0 ? t0 : -1.0;
}

// The smallest block of board points whose stones can reach the ray segment
// from a to b: (first column, first row, columns, rows). A segment that
// grazes the board is cut to 8 x 8 points from its near end a.
ivec4 pointsNear(vec3 a, vec3 e, float reach, bool any)
{
    vec2 pa = toPoints(a);
    vec2 pb = toPoints(e);
    vec2 lo = max(ceil(min(pa, pb) - reach), 0.0);
    vec2 hi = min(floor(max(pa, pb) + reach), float(NDIM - 1));
    const float most = 8.0;
    lo = mix(lo, max(lo, hi - most + 1.0), step(pb, pa));
    ivec2 n = ivec2(clamp(hi - lo + 1.0, 0.0, most));
    return any ? ivec4(ivec2(lo), n) : ivec4(0);
}

// A ray through stones' bounding ellipsoids (radii r1, h/2, r1), which hold
// the stones closely: the scaled direction in which they are spheres, and
// what does not depend on the stone, worked out once for all candidates.
struct BoundRay {
    vec3 sc;   // the scale that makes the ellipsoids spheres of radius r1
    vec3 de;   // the ray's direction, scaled
    float A;   // dot(de, de)
    float invA;
};

BoundRay boundRay(vec3 rd)
{
    BoundRay b;
    b.sc = vec3(1.0, r1 / (0.5 * h), 1.0);
    b.de = rd * b.sc;
    b.A = dot(b.de, b.de);
    b.invA = 1.0 / b.A;
    return b;
}

// Distance to the bounding ellipsoid of the stone at -o from the ray's
// origin; -1 when the ray misses it.
float iStoneBound(vec3 o, BoundRay br)
{
    vec3 oe = o * br.sc;
    float B = dot(oe, br.de);
    float disc = B * B - br.A * (dot(oe, oe) - r1 * r1);
    float t = (-B - sqrt(max(disc, 0.0))) * br.invA;
    return disc > 0.0 ? t : -1.0;
}

// The nearest stone found so far along a ray, by its bound.
struct StoneCandidate {
    float t;
    vec3 centre;
    float kind;
    float angle;
    int index; // into stones[], -1 for a stone of a bowl
};

// The index in stones[] of cell, a point of block, and cell stepped on to the
// block's next point: row by row, without a division.
int stepThrough(ivec4 block, inout ivec2 cell)
{
    int idx = cell.y * NDIM + cell.x;
    bool wrap = cell.x + 1 >= block.x + block.z;
    cell = ivec2(wrap ? block.x : cell.x + 1, cell.y + int(wrap));
    return idx;
}

// The centre of a board stone's bound, stones[] entry s.
vec3 boardStoneCentre(vec4 s, float lift) { return vec3(s.x * ww, lift + 0.5 * h, s.y * ww); }

// The board stones of block whose bound the ray meets before best.t, the
// nearest kept in best.
void nearestBoardStone(vec3 ro, BoundRay br, ivec4 block, float lift, inout StoneCandidate best)
{
    ivec2 cell = block.xy;
    for (int n = 0; n < block.z * block.w; ++n) {
        int idx = stepThrough(block, cell);
        vec4 s = stones[idx];
        vec3 c = boardStoneCentre(s, lift);
        float t = iStoneBound(ro - c, br);
        if (isStoneKind(s.z) && t > 0.0 && t < best.t) {
            best.t = t;
            best.centre = c;
            best.kind = s.z;
            best.angle = s.w;
            best.index = idx;
        }
    }
}

// How much of the pixel lies inside a stone's outline, from the ray's closest
// approach to the stone seen as its bounding ellipsoid (centre at -o from the
// ray's origin). The ramp lies inside the outline: the pixel outside it never
// saw the stone.
float stoneCoverage(vec3 o, BoundRay br, float pix)
{
    vec3 oe = o * br.sc;
    float B = dot(oe, br.de);
    float miss = sqrt(max(dot(oe, oe) - B * B * br.invA, 0.0));
    return clamp((r1 - miss) / pix, 0.0, 1.0);
}

// Coverage of the board block at a point p of it (normal n) seen from ro:
// near an edge whose other face looks away from the eye, the pixel is partly
// the table behind; where the other face is seen, the edge is no outline.
float boardCoverage(vec3 p, vec3 n, vec3 ro, float pix)
{
    vec2 toEdge = 1.0 - abs(p.xz);
    bvec2 outline = lessThanEqual(sign(p.xz) * ro.xz, vec2(1.0));
    vec2 c = clamp(toEdge / pix, 0.0, 1.0);
    float cx = outline.x && abs(n.x) < 0.5 ? c.x : 1.0;
    float cz = outline.y && abs(n.z) < 0.5 ? c.y : 1.0;
    return min(cx, cz);
}

// Coverage of a sphere of radius r (centre at -o from the eye) near its outline.
float sphereCoverage(vec3 o, vec3 rd, float r, float pix)
{
    vec3 closest = o - dot(o, rd) * rd;
    return clamp((r - length(closest)) / pix, 0.0, 1.0);
}

// ---- lighting helpers
// The room around the board, dim and warm below, and the key light's bright window.
vec3 room(vec3 dir) { return mix(vec3(0.045, 0.035, 0.028), vec3(0.34, 0.36, 0.42), smoothstep(-0.15, 0.8, dir.y)); }
vec3 window(vec3 dir) { return smoothstep(0.90, 0.975, dot(dir, lightDir)) * vec3(3.2, 3.0, 2.7); }
vec3 sky(vec3 dir) { return room(dir) + window(dir); }
