// The board scene, ray traced per pixel: a wooden board with its grid, the
// stones as lenses with rounded edges, two wooden bowls holding the captured
// stones, all on a wooden table under one soft key light and a sky fill.
// Everything is intersected analytically. Only the stones whose points lie
// near the ray's passage through the stone layer are tested, and shadows and
// occlusion look only at the stones near the shadow ray.
// Cost on a software rasteriser: pixels run in groups, every line of straight
// code runs for the whole group whichever way an `if` goes, and a loop body
// runs at least once, until every pixel of the group is done. So work that
// varies per pixel sits in loops sized to what each pixel needs, candidates
// are sorted by cheap bounding tests inside the loops with one exact test
// after them, and each material's code appears once.
//
// Included by the 3D and anaglyph modes after their inputs (vRay/vEye or the
// two eyes' rays) are declared; each of them supplies main().
out vec4 fragColor;

#include "board.glsl"

#include "geometry.glsl"

struct Hit {
    float t;
    int mat;
    vec3 n;
    vec3 centre;  // stone centre (mid-plane)
    float kind;   // stone kind
    float angle;  // stone rotation
    int index;    // stone block index of a board stone, -1 otherwise
    float edge;   // stone silhouette coverage, 1 inside
    // What the ray met before any stone: shown through a stone's outline.
    float tBack;
    int matBack;
    vec3 nBack;
    vec3 centreBack; // bowl centre of a bowl behind
};

// ---- hashing and value noise
// Integer avalanche of a seed into [0, 1): 24 bits of the mixed word.
float mixBits(uint k)
{
    k ^= k >> 15u;
    k *= 0x2c1b3c6du;
    k ^= k >> 12u;
    return float(k >> 8u) * (1.0 / 16777216.0);
}

float hash(vec2 q)
{
    uvec2 u = uvec2(ivec2(q));
    return mixBits(u.x * 0x9e3779b1u ^ (u.y * 0x85ebca77u + 0x632be5abu));
}

float vnoise(vec2 q)
{
    vec2 i = floor(q);
    vec2 f = q - i;
    f = f * f * (3.0 - 2.0 * f);
    float a = hash(i);
    float e = hash(i + vec2(1.0, 0.0));
    float c = hash(i + vec2(0.0, 1.0));
    float g = hash(i + vec2(1.0, 1.0));
    return mix(mix(a, e, f.x), mix(c, g, f.x), f.y);
}

float hash1(float q) { return mixBits(uint(int(q)) * 0x9e3779b1u + 0x632be5abu); }

// Value noise along one axis.
float vnoise1(float x)
{
    float i = floor(x);
    float f = x - i;
    return mix(hash1(i), hash1(i + 1.0), f * f * (3.0 - 2.0 * f));
}

// ---- primitives

// One stone lying flat, mid-plane centre at the origin of o: the lens of two
// face spheres, its edge rounded by an ellipsoid of radii (r1, r2, r1) within
// the band |y| < b/2. Returns the distance (< 0: miss) and the normal.
float iStone(vec3 o, vec3 rd, out vec3 nor)
{
    vec3 up = vec3(0.0, d, 0.0);
    vec2 top = iSphere(o + up, rd, stoneRadius2);   // sphere below: the top face
    vec2 bottom = iSphere(o - up, rd, stoneRadius2); // sphere above: the bottom face
    float t0 = max(top.x, bottom.x);
    float t1 = min(top.y, bottom.y);
    vec3 p = o + t0 * rd;
    nor = normalize(p + (top.x > bottom.x ? up : -up));
    float halfBand = 0.5 * b;
    // The edge ellipsoid, as a sphere in space scaled vertically.
    vec3 sc = vec3(1.0, r1 / r2, 1.0);
    vec3 oe = o * sc;
    vec3 de = rd * sc;
    float A = dot(de, de);
    float B = dot(oe, de);
    float disc = B * B - A * (dot(oe, oe) - r1 * r1);
    float sq = sqrt(max(disc, 0.0));
    float e0 = (-B - sq) / A;
    float e1 = (-B + sq) / A;
    bool lens = t0 <= t1 && t1 > 0.0;
    bool onCap = abs(p.y) > halfBand;
    bool insideEdge = disc >= 0.0 && e0 <= t0 && t0 <= e1;
    float ye = o.y + e0 * rd.y;
    bool onEdge = disc >= 0.0 && e0 > t0 && e0 < t1 && abs(ye) <= halfBand;
    if (lens && !onCap && !insideEdge && onEdge) {
        vec3 pe = o + e0 * rd;
        // Towards the band's ends the edge's normal turns into the face's, so
        // that the rounded edge runs into the face without a crease.
        vec3 ne = normalize(pe * vec3(1.0, (r1 * r1) / (r2 * r2), 1.0));
        vec3 nf = normalize(pe + (ye > 0.0 ? up : -up));
        nor = normalize(mix(ne, nf, smoothstep(0.45 * halfBand, halfBand, abs(ye))));
        return e0;
    }
    return lens && (onCap || insideEdge) ? t0 : -1.0;
}

vec3 ambient(vec3 n) { return mix(vec3(0.09, 0.07, 0.05), vec3(0.21, 0.23, 0.28), 0.5 + 0.5 * n.y); }

// ---- materials
// Wood in its own frame, the log's axis near z: growth rings around the axis
// of uneven width from year to year and of their own darkness, warped by slow
// noise, with fine fibres along the grain and a gentle change of colour. Each
// detail fades to its mean as its period nears the pixel footprint (the
// screen derivative of its phase), so no pattern beats into moire. Call in
// uniform control flow.
vec3 wood(vec3 q, vec3 early, vec3 late, float rings)
{
    float r = length(q.xy);
    float fr = fwidth(r);
    float slow = vnoise(vec2(q.z * 1.7, r * 6.0));
    float years = r * rings;
    float growth = vnoise1(years * 0.21);
    float g = years + 2.2 * growth + 0.8 * slow;
    float ring = fract(g);
    // Late wood darkest in the years of slow growth.
    float late0 = smoothstep(0.5, 0.86, ring) * (1.0 - smoothstep(0.88, 1.0, ring)) * mix(1.0, 0.35, growth);
    float band = mix(0.16, late0, clamp(1.6 - 2.2 * fr * rings, 0.0, 1.0));
    // Fibres run along the grain: noise across it, bent by the slow warp.
    float fibrePhase = r * 190.0 + 4.0 * slow;
    float fibre = (vnoise1(fibrePhase) - 0.5) * clamp(1.4 - fr * 190.0, 0.0, 1.0);
    vec3 c = mix(early, late, 0.8 * band + 0.12 * fibre + 0.2 * (slow - 0.5));
    return c * (1.0 + 0.12 * fibre);
}

// ---- the scene

// The bowls: outer wall, flat rim, or the hollow seen through the opening,
// when nearer than what hit holds. Returns the bowl whose hollow the ray
// enters there, or -1.
int hitBowls(vec3 ro, vec3 rd, inout Hit hit)
{
    // A loop body runs at least once for every pixel, so the loop walks only
    // the bowls whose bounding sphere the ray meets: one pass for most pixels.
    vec2 outer0 = iSphere(ro - cc[0], rd, bowlRadius2 * bowlRadius2);
    vec2 outer1 = iSphere(ro - cc[1], rd, bowlRadius2 * bowlRadius2);
    bool meets0 = outer0.x < outer0.y && outer0.y > 0.0 && outer0.x < hit.t;
    bool meets1 = outer1.x < outer1.y && outer1.y > 0.0 && outer1.x < hit.t;
    int hollowBowl = -1;
    for (int pass = 0; pass < int(meets0) + int(meets1); ++pass) {
        int k = meets0 && pass == 0 ? 0 : 1;
        vec3 bc = cc[k];
        vec2 outer = k == 0 ? outer0 : outer1;
        vec3 p = ro + outer.x * rd;
        float tr = (rimY - ro.y) / rd.y;
        vec3 q = ro + tr * rd;
        float rq = length(q.xz - bc.xz);
        bool wall = p.y <= rimY && outer.x > 0.0;
        bool throughTop = !wall && tr > 0.0 && tr >= outer.x && tr <= outer.y;
        bool rim = throughTop && rq > bowlRadius;
        bool hollow = throughTop && rq <= bowlRadius;
        vec3 floorCentre = vec3(bc.x, rimY, bc.z);
        vec2 inner = iSphere(ro - floorCentre, rd, bowlRadius * bowlRadius);
        float t = wall ? outer.x : (rim ? tr : inner.y);
        if ((wall || rim || hollow) && t < hit.t) {
            hit.t = t;
            hit.n = wall ? normalize(p - bc) : (rim ? vec3(0.0, 1.0, 0.0) : normalize(floorCentre - (ro + t * rd)));
            hit.mat = hollow ? matBowlInside : matBowl;
            hit.centre = bc;
            hollowBowl = hollow ? k : -1;
        }
    }
    return hollowBowl;
}

Hit trace(vec3 ro, vec3 rd, float lift, float pix0)
{
    Hit hit;
    hit.t = 1e9;
    hit.mat = matNone;
    hit.n = vec3(0.0, 1.0, 0.0);
    hit.centre = vec3(0.0);
    hit.kind = kindNone;
    hit.angle = 0.0;
    hit.index = -1;
    hit.edge = 1.0;
    hit.tBack = 1e9;
    hit.matBack = matNone;
    hit.nBack = hit.n;
    hit.centreBack = vec3(0.0);

    // Table.
    float tt = (floorY - ro.y) / rd.y;
    if (tt > 0.0) {
        hit.t = tt;
        hit.mat = matTable;
    }

    // Board.
    vec3 bn;
    float tb = iBoard(ro, rd, bn);
    if (tb > 0.0 && tb < hit.t) {
        hit.t = tb;
        hit.n = bn;
        hit.mat = bn.y > 0.5 ? matBoard : matBoardSide;
    }

    int hollowBowl = hitBowls(ro, rd, hit);

    hit.tBack = hit.t;
    hit.matBack = hit.mat;
    hit.nBack = hit.n;
    hit.centreBack = hit.centre;

    // Stone candidates: the board points near the ray's passage through the
    // stone layer, then the stones of the bowl whose hollow the ray enters.
    // The loops test only bounding ellipsoids; the nearest gets the exact test.
    float s0 = (lift - ro.y) / rd.y;
    float s1 = (lift + h - ro.y) / rd.y;
    float ta = max(min(s0, s1), 0.0);
    float tz = min(max(s0, s1), hit.t);
    ivec4 block = pointsNear(ro + ta * rd, ro + tz * rd, r1 * iww + 0.25, tz > ta);
    BoundRay br = boundRay(rd);
    StoneCandidate best = StoneCandidate(hit.t, vec3(0.0), kindNone, 0.0, -1);
    nearestBoardStone(ro, br, block, lift, best);
    int bowlCount = hollowBowl < 0 ? 0 : min(hollowBowl == 0 ? iBlackCapturedCount : iWhiteCapturedCount, 32);
    for (int n = 0; n < bowlCount; ++n) {
        int m = n + hollowBowl * 32;
        vec3 c = ddc[m];
        float t = iStoneBound(ro - c, br);
        if (t > 0.0 && t < best.t)
            best = StoneCandidate(t, c, hollowBowl == 0 ? kindBlack : kindWhite, float(m) * 2.4, -1);
    }
    vec3 nor;
    float t = iStone(ro - best.centre, rd, nor);
    // A ray that only grazes the thin gap between bound and stone takes the
    // bound, so that no hole opens where a farther stone was never tested.
    vec3 onBound = (ro + best.t * rd - best.centre) * vec3(1.0, (r1 * r1) / (0.25 * h * h), 1.0);
    nor = t > 0.0 ? nor : normalize(onBound);
    t = t > 0.0 ? t : best.t;
    if (best.kind > kindNone && t > 0.0 && t < hit.t) {
        hit.t = t;
        hit.n = nor;
        hit.mat = best.index >= 0 ? matStone : matBowlStone;
        hit.centre = best.centre;
        hit.kind = best.kind;
        hit.angle = best.angle;
        hit.index = best.index;
        hit.edge = stoneCoverage(ro - best.centre, br, pix0 * t);
    }
    return hit;
}

// Soft shadow and contact occlusion from the board stones near the shadow
// ray of p; each stone is an ellipsoid occluder of its own size.
vec2 stoneShadow(vec3 p, int self, float lift, bool onBoard, bool any)
{
    float vis = 1.0;
    float ao = 1.0;
    float ts = max(lift + h - p.y, 0.0) / lightDir.y;
    ivec4 block = pointsNear(p, p + ts * lightDir, r1 * iww + 0.25, any);
    vec3 sc = vec3(1.0, r1 / (0.5 * h), 1.0);
    vec3 ls = normalize(lightDir * sc);
    ivec2 cell = block.xy;
    float low = onBoard ? 1.0 : 0.35 * clamp(1.0 - (p.y - lift) / h, 0.0, 1.0);
    for (int n = 0; n < block.z * block.w; ++n) {
        int idx = stepThrough(block, cell);
        vec4 s = stones[idx];
        vec3 c = boardStoneCentre(s, lift);
        vec3 o = (c - p) * sc;
        float along = dot(o, ls);
        float miss = length(o - along * ls) - r1;
        float soft = penumbra * max(along, 0.0) + 0.15 * r1;
        float occluder = isStoneKind(s.z) && idx != self && fract(s.z) != kindPreviewOffset ? 1.0 : 0.0; // previews cast nothing
        vis *= 1.0 - occluder * (along > 0.0 ? 1.0 - smoothstep(-1.0, 1.0, miss / soft) : 0.0);
        // Contact darkening around the stone's foot.
        vec2 toFoot = p.xz - c.xz;
        float near = 1.0 - smoothstep(0.72 * r1 * r1, 1.82 * r1 * r1, dot(toFoot, toFoot)); // squared: no root
        ao *= 1.0 - 0.7 * near * low * occluder;
    }
    return vec2(vis, ao);
}

// The table's light at p: the board's and the bowls' soft shadows on it (x)
// and their contact darkening (y), all analytic.
vec2 tableLight(vec3 p)
{
    vec3 qs = p + lightDir * ((0.5 * floorY - p.y) / lightDir.y);
    vec2 e2 = abs(qs.xz) - vec2(1.0);
    vec2 e3 = abs(p.xz) - vec2(1.0);
    float boardShadow = smoothstep(-0.06, 0.12, length(max(e2, 0.0)) + min(max(e2.x, e2.y), 0.0));
    float boardAo = 0.45 + 0.55 * smoothstep(0.0, 0.25, length(max(e3, 0.0)) + min(max(e3.x, e3.y), 0.0));
    vec2 toBowl = vec2(length(qs.xz - cc[0].xz), length(qs.xz - cc[1].xz)) - bowlRadius2;
    vec2 nearBowl = vec2(length(p.xz - cc[0].xz), length(p.xz - cc[1].xz)) - 0.85 * bowlRadius2;
    vec2 bowlShadow = smoothstep(-0.05, 0.12, toBowl);
    vec2 bowlAo = 0.5 + 0.5 * smoothstep(-0.05, 0.2, nearBowl);
    return vec2(boardShadow * bowlShadow.x * bowlShadow.y, boardAo * bowlAo.x * bowlAo.y);
}

// The key light is a broad soft spot on the board; the room beyond falls dark.
// Across the board it falls off gently from its centre, up and to the left.
float spotAt(vec3 p)
{
    float r = length(p.xz - vec2(-0.2, 0.15));
    return (1.0 - 0.14 * smoothstep(0.0, 1.7, r)) * (1.0 - 0.6 * smoothstep(1.3, 3.6, r));
}

// The wood of a surface: one evaluation, its frame and colours chosen by the surface.
vec3 woodAlbedo(int mat, vec3 pw, vec3 centre)
{
    bool bowl = mat == matBowl || mat == matBowlInside;
    bool table = mat == matTable;
    vec3 q = bowl ? (pw - centre).xzy + vec3(0.0, 0.9, 0.0)
                  : (table ? pw.zyx * 0.8 + vec3(0.0, 2.6, 0.0) : vec3(pw.x + 3.1 + 0.03 * pw.z, pw.y + 0.45 + 0.05 * pw.z, pw.z));
    vec3 early = bowl ? vec3(0.20, 0.07, 0.028) : (table ? vec3(0.10, 0.052, 0.026) : vec3(0.64, 0.37, 0.12));
    vec3 late = bowl ? vec3(0.10, 0.035, 0.014) : (table ? vec3(0.058, 0.028, 0.013) : vec3(0.50, 0.25, 0.07));
    return wood(q, early, late, bowl ? 55.0 : (table ? 26.0 : 48.0));
}

// A slight chamfer on the board's top edges; the bowl's rim turned round
// where it meets the hollow and the wall. One bend of the normal serves both.
vec3 bentNormal(int mat, vec3 pw, vec3 nw, vec3 centre)
{
    float edge = 1.0 - max(abs(pw.x), abs(pw.z));
    float chamfer = 1.0 - smoothstep(0.0, 0.01, edge);
    vec2 fromAxis = pw.xz - centre.xz;
    // Ramps on squared radii, r^2 - R^2 ~ 2R (r - R): no roots.
    float rimOuter2 = bowlRadius2 * bowlRadius2 - (rimY - centre.y) * (rimY - centre.y);
    float rq2 = dot(fromAxis, fromAxis);
    float lip = clamp(1.0 - (rq2 - bowlRadius * bowlRadius) * (1.0 / (2.0 * 0.015 * 0.283)), 0.0, 1.0)
              - clamp(1.0 - (rimOuter2 - rq2) * (1.0 / (2.0 * 0.012 * 0.36)), 0.0, 1.0);
    vec2 bend = mat == matBoard ? pw.xz * (chamfer * 1.2) : (mat == matBowl && nw.y > 0.99 ? fromAxis * (-lip * 1.2 / bowlRadius) : vec2(0.0));
    return normalize(nw + vec3(bend.x, 0.0, bend.y));
}

// Stones: slate black with a broad soft highlight, shell white with its
// faint growth stripes and sheen; the dead ones paler, with their owner's square.
vec3 stoneAlbedo(Hit hit, bool isStone, vec3 n, vec2 local, float square, float pix0)
{
    bool dead = isStone && isDeadKind(hit.kind);
    bool white = isWhiteStoneKind(hit.kind);
    float stripeFreq = 38.0 / r1;
    // A triangle wave serves as well as a sine at this faintness, and costs less.
    float wave = abs(fract((local.x + 0.35 * local.y * local.y / r1) * stripeFreq * 0.159) - 0.5) * 4.0 - 1.0;
    float stripes = wave * clamp(1.2 - hit.t * pix0 * stripeFreq * 0.25, 0.0, 1.0);
    vec3 stone = white ? vec3(0.80, 0.785, 0.73) * (1.0 - 0.03 * stripes) : vec3(0.016, 0.017, 0.019);
    stone = dead ? mix(stone, vec3(0.42, 0.34, 0.24), 0.55) : stone;
    vec3 squareColour = white ? vec3(0.02) : vec3(0.86, 0.85, 0.80);
    return mix(stone, squareColour, dead && n.y > 0.6 ? square : 0.0);
}

vec3 shade(vec3 ro, vec3 rd, Hit hit, float lift)
{
    bool none = hit.mat == matNone;
    vec3 p = ro + hit.t * rd;
    vec3 n = hit.n;
    bool isStone = hit.mat == matStone || hit.mat == matBowlStone;
    bool preview = isStone && isPreviewKind(hit.kind);

    // The surface: the one hit, or the one behind a stone, which shows
    // through the stone's outline and through a preview stone.
    int mat = isStone ? hit.matBack : hit.mat;
    float tw = isStone ? hit.tBack : hit.t;
    vec3 pw = ro + tw * rd;
    vec3 nw = isStone ? hit.nBack : n;
    vec3 centre = isStone ? hit.centreBack : hit.centre;
    float pixw = footprint(tw, rd, nw);

    // Shadows and contact darkening on the board's top and its stones.
    vec2 sh = stoneShadow(p, hit.index, lift, hit.mat == matBoard, hit.mat == matBoard || hit.mat == matStone);

    bool bowl = mat == matBowl || mat == matBowlInside;
    bool table = mat == matTable;
    bool boardTop = mat == matBoard;
    vec3 albedo = woodAlbedo(mat, pw, centre);

    // Ink of the grid, and a territory square on the nearest empty point.
    vec2 uv = toPoints(pw);
    vec2 onPlane = toPoints(ro - (ro.y / rd.y) * rd);
    float ink = gridInk(uv + (fitToPixels(onPlane) - onPlane), gridFootprint(tw, rd, 2.0 / (3.0 * iResolution.y)));
    ivec2 pt = ivec2(clamp(floor(uv + 0.5), 0.0, float(NDIM - 1)));
    vec4 mark = stones[pt.y * NDIM + pt.x];
    bool marked = boardTop && isMarkKind(mark.z);
    // Lacquer ink: near-black, and it takes the board's sheen only faintly.
    float inked = boardTop ? ink : 0.0;
    albedo = mix(albedo, vec3(0.0025, 0.0022, 0.002), inked);
    // One square serves a territory mark on the surface and a dead stone's owner.
    vec2 local = rotation(isStone ? hit.angle : mark.w) * (isStone ? p.xz - hit.centre.xz : pw.xz - mark.xy * ww);
    float square = markerCoverage(local, isStone ? hit.t * 2.0 / (3.0 * iResolution.y) : pixw);
    albedo = mix(albedo, isBlackMarkKind(mark.z) ? vec3(0.02) : vec3(0.86, 0.85, 0.80), marked ? square : 0.0);

    vec3 face = nw; // the flat face's normal says which edges are outlines
    nw = bentNormal(mat, pw, nw, centre);

    // The surface's light: its own shadows where it is the hit, softened
    // guesses under a stone's outline (the stone's own contact shade).
    vec2 tl = tableLight(table ? pw : ro + ((floorY - ro.y) / rd.y) * rd);
    float depth = smoothstep(-0.8, 0.9, (pw.y - rimY) / bowlRadius + 1.0);
    // Beside a stone the board is lit on the stone's side towards the light and
    // in its shadow on the other, darkened all round at the stone's foot.
    float towardLight = dot(n.xz, lightDir.xz) * 1.35; // lightDir.xz is 0.74 long
    // Where the stone touches a neighbour the wood behind its outline lies in
    // the crevice between them, out of the light.
    float crevice = isStone && !preview ? smoothstep(0.82, 0.98, sh.y) : 1.0;
    float shadow = isStone ? (preview ? 1.0 : mix(0.05, 0.9, smoothstep(0.0, 0.8, towardLight)) * crevice) : sh.x;
    float ao = isStone ? (preview ? sh.y : 0.35 * mix(0.25, 1.0, crevice)) : sh.y;
    shadow = table ? tl.x : shadow;
    ao = table ? tl.y : ao;
    ao = mat == matBowlInside ? mix(0.3, 0.9, depth) : ao;
    ao = mat == matBoardSide ? 0.85 : ao;
    // Outlines of the board and the bowls against the table behind them.
    vec3 tableColour = vec3(0.07, 0.037, 0.019) * (keyColour * (lightDir.y * tl.x * 0.8) + ambient(vec3(0.0, 1.0, 0.0)) * tl.y);
    float pix0 = 2.0 / (3.0 * iResolution.y);
    float cover = mat == matBoard || mat == matBoardSide ? boardCoverage(pw, face, ro, pixw) : 1.0;
    cover = mat == matBowl ? sphereCoverage(ro - centre, rd, bowlRadius2, pix0 * tw) : cover;

    bool white = isWhiteStoneKind(hit.kind);
    vec3 stone = stoneAlbedo(hit, isStone, n, local, square, pix0);
    float stoneAo = hit.mat == matBowlStone ? mix(0.3, 0.9, smoothstep(-0.8, 0.9, (p.y - rimY) / bowlRadius + 1.0)) : sh.y;

    // A preview stone: the stone to be, seen through on its face and nearly
    // solid along its rounded rim; the wood behind it greyed, so that it
    // reads in the stone's own colour rather than as a stain.
    float a = isStone ? hit.edge * (preview ? mix(0.92, 0.72, smoothstep(0.55, 0.8, n.y)) : 1.0) : 0.0;
    if (preview)
        albedo = mix(albedo, vec3(dot(albedo, vec3(0.3, 0.59, 0.11))), 0.6);
    // Polished kaya a soft broad sheen, shell white a soft broad highlight,
    // slate a duller one; ink and the sawn sides hardly any.
    bool side = mat == matBoardSide;
    float surfaceSpecular = bowl ? 0.08 : (table ? 0.03 : (side ? 0.03 : 0.11 * (1.0 - inked)));
    float specular = mix(surfaceSpecular, white ? 0.22 : 0.07, a);
    float shine = mix(bowl ? 20.0 : (table ? 10.0 : (side ? 8.0 : 9.0)), white ? 16.0 : 9.0, a);
    float mirror = mix(side ? 0.015 : 0.04 * (1.0 - 0.95 * inked), white ? 0.05 : 0.04, a);
    float gloss = mix(boardTop ? 0.1 * (1.0 - inked) : 0.0, white ? 0.45 : 0.25, a);
    vec3 nl = mix(nw, n, a); // short only where a stone covers part of the pixel, which dims it a little
    float sl = mix(shadow, sh.x, a);
    float aol = mix(ao, stoneAo, a);

    // ---- lighting: the key light with its shadow, the sky's fill, the key's
    // broad highlight, and the room in glossy surfaces; gloss says how much of
    // the key's bright window a surface mirrors.
    float spot = spotAt(mix(pw, p, a));
    float ndl = max(dot(nl, lightDir), 0.0);
    vec3 hv = normalize(lightDir - rd);
    float c1 = 1.0 - max(dot(nl, -rd), 0.0);
    float c2 = c1 * c1;
    float fres = c2 * c2 * c1;
    // The diffuse light of the stone and of the surface behind its outline,
    // each by its own normal and shadow, blended by coverage: an outline pixel
    // lies between its two neighbours, never lighter than both.
    float ndlSurface = max(dot(nw, lightDir), 0.0);
    float ndlStone = max(dot(n, lightDir), 0.0);
    vec3 lit = mix(albedo * (ndlSurface * shadow), stone * (ndlStone * sh.x), a) * (keyColour * spot);
    // The sides face the warm table and room more than the sky: their fill
    // is the light bounced from them, so they stay in the top's colour.
    vec3 fill = mix(albedo * (ao * (side ? vec3(1.25, 1.05, 0.8) : vec3(1.0))), stone * stoneAo, a)
              * ambient(nl) * mix(1.0, spot, 0.6);
    vec3 col = lit + fill;
    col += keyColour * (sl * specular * (shine + 8.0) / 25.0 * ndl) * pow(max(dot(nl, hv), 0.0), shine);
    vec3 dir = none ? rd : reflect(rd, nl);
    vec3 env = room(dir) + (none ? 1.0 : gloss) * window(dir);
    col += env * ((mirror + (1.0 - mirror) * fres) * 0.6 * aol * mix(0.35, 1.0, gloss) * sl);
    col = mix(tableColour, col, max(cover, a));
    // Far off the table fades into the dim room: no ruled horizon.
    if (table)
        col = mix(col, room(rd), smoothstep(2.5, 9.0, tw));
    return none ? env : col;
}
