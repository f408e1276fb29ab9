#version 330
// The board raised but simplified: the camera and the block of the 3D mode,
// stones as smooth ellipsoids of their own width and height, plain wood, one
// light and no shadows.

in vec3 vRay;
flat in vec3 vEye;
out vec4 fragColor;

#include "board.glsl"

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

// Distance to a stone's bounding ellipsoid (radii r1, h/2, r1), which holds
// the stone closely; -1 when the ray misses it.
float iStoneBound(vec3 o, vec3 rd)
{
    vec3 sc = vec3(1.0, r1 / (0.5 * h), 1.0);
    vec3 oe = o * sc;
    vec3 de = rd * sc;
    float A = dot(de, de);
    float B = dot(oe, de);
    float disc = B * B - A * (dot(oe, oe) - r1 * r1);
    float t = (-B - sqrt(max(disc, 0.0))) / A;
    return disc > 0.0 ? t : -1.0;
}

// ---- lighting helpers
vec3 sky(vec3 dir)
{
    vec3 room = mix(vec3(0.045, 0.035, 0.028), vec3(0.34, 0.36, 0.42), smoothstep(-0.15, 0.8, dir.y));
    float box = smoothstep(0.90, 0.975, dot(dir, lightDir));
    return room + box * vec3(3.2, 3.0, 2.7);
}

void main()
{
    float k = clamp(iTime / max(iAnimT, 1e-3), 0.0, 1.0);
    float lift = 6.0 * h * (1.0 - k) * (1.0 - k);
    vec3 ro = vEye;
    vec3 rd = normalize(vRay);

    // Table, board block and the bowls as plain drums.
    float t = 1e9;
    vec3 n = vec3(0.0, 1.0, 0.0);
    vec3 albedo = vec3(0.0);
    float tt = (floorY - ro.y) / rd.y;
    if (tt > 0.0) {
        t = tt;
        albedo = vec3(0.06, 0.035, 0.02);
    }
    vec3 bn;
    float tb = iBoard(ro, rd, bn);
    if (tb > 0.0 && tb < t) {
        t = tb;
        n = bn;
        albedo = vec3(0.62, 0.36, 0.12) * (bn.y > 0.5 ? 1.0 : 0.8);
    }
    int hollowBowl = -1;
    for (int b2 = 0; b2 < 2; ++b2) {
        vec2 s2 = iSphere(ro - cc[b2], rd, bowlRadius2 * bowlRadius2);
        float tr = (rimY - ro.y) / rd.y;
        vec3 q = ro + tr * rd;
        bool top = s2.x < s2.y && tr > 0.0 && tr >= s2.x && tr <= s2.y;
        vec3 pw = ro + s2.x * rd;
        bool wall = s2.x < s2.y && s2.x > 0.0 && pw.y <= rimY;
        float tw = wall ? s2.x : tr;
        if ((wall || top) && tw < t) {
            t = tw;
            n = wall ? normalize(pw - cc[b2]) : vec3(0.0, 1.0, 0.0);
            bool inside = !wall && length(q.xz - cc[b2].xz) < bowlRadius;
            albedo = inside ? vec3(0.10, 0.035, 0.015) : vec3(0.22, 0.08, 0.03);
            hollowBowl = inside ? b2 : -1;
        }
    }
    vec3 p = ro + t * rd;
    vec2 uv = toPoints(p);
    float pix = footprint(t, rd, n);
    bool board = tb > 0.0 && t == tb && n.y > 0.5;
    albedo = board ? mix(albedo, vec3(0.03, 0.02, 0.01), gridInk(uv, pix)) : albedo;
    ivec2 pt = ivec2(clamp(floor(uv + 0.5), 0.0, float(NDIM - 1)));
    vec4 mark = stones[pt.y * NDIM + pt.x];
    bool marked = board && mark.z > 1.5 && mark.z < 3.5;
    float square = markerCoverage(rotation(mark.w) * (p.xz - mark.xy * ww), pix);
    albedo = marked ? mix(albedo, mark.z < 2.5 ? vec3(0.02) : vec3(0.86, 0.85, 0.8), square) : albedo;

    // Stones: board stones near the ray and, in a bowl's hollow, its stones
    // resting on the hollow's floor plane.
    float s0 = (lift - ro.y) / rd.y;
    float s1 = (lift + h - ro.y) / rd.y;
    float ta = max(min(s0, s1), 0.0);
    float tz = min(max(s0, s1), t);
    ivec4 block = pointsNear(ro + ta * rd, ro + tz * rd, r1 * iww + 0.3, tz > ta);
    int boardCount = block.z * block.w;
    int bowlCount = hollowBowl < 0 ? 0 : min(hollowBowl == 0 ? iBlackCapturedCount : iWhiteCapturedCount, 32);
    float columns = float(max(block.z, 1));
    float bestT = t;
    vec3 bestCentre = vec3(0.0);
    float bestKind = 0.0;
    for (int i = 0; i < boardCount + bowlCount; ++i) {
        bool onBoard = i < boardCount;
        float row = floor((float(i) + 0.5) / columns);
        int idx = (block.y + int(row)) * NDIM + block.x + (i - int(row * columns));
        vec4 s = stones[onBoard ? idx : 0];
        int m = clamp(i - boardCount, 0, 31) + max(hollowBowl, 0) * 32;
        vec3 c = onBoard ? vec3(s.x * ww, lift + 0.5 * h, s.y * ww) : vec3(ddc[m].x, rimY + 0.5 * h, ddc[m].z);
        float kind = onBoard ? s.z : (hollowBowl == 0 ? 5.0 : 6.0);
        float ts = iStoneBound(ro - c, rd);
        if (kind > 4.5 && ts > 0.0 && ts < bestT) {
            bestT = ts;
            bestCentre = c;
            bestKind = kind;
        }
    }
    bool isStone = bestKind > 4.5;
    bool white = bestKind > 5.75;
    bool dead = abs(fract(bestKind) - 0.5) < 0.1;
    vec3 ps = ro + bestT * rd;
    vec3 ns = normalize((ps - bestCentre) * vec3(1.0, (r1 * r1) / (0.25 * h * h), 1.0));
    vec3 stone = white ? vec3(0.78, 0.77, 0.72) : vec3(0.015);
    stone = dead ? mix(stone, vec3(0.42, 0.34, 0.24), 0.55) : stone;
    n = isStone ? ns : n;
    albedo = isStone ? stone : albedo;
    t = isStone ? bestT : t;
    p = ro + t * rd;

    float ndl = max(dot(n, lightDir), 0.0);
    vec3 hv = normalize(lightDir - rd);
    vec3 col = albedo * (keyColour * ndl + vec3(0.25, 0.26, 0.3));
    col += keyColour * (isStone ? (white ? 0.25 : 0.07) : 0.04) * pow(max(dot(n, hv), 0.0), 40.0);
    col = t < 1e8 ? col : sky(rd);
    fragColor = vec4(finish(col, mix(0.3, 1.0, k)), 1.0);
}
