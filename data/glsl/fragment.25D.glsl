#version 330
// The board raised but simplified: the camera and the block of the 3D mode,
// stones as smooth ellipsoids of their own width and height, plain wood, one
// light and no shadows.

in vec3 vRay;
flat in vec3 vEye;
out vec4 fragColor;

#include "board.glsl"

#include "geometry.glsl"

void main()
{
    float k = clamp(iTime / max(iAnimT, 1e-3), 0.0, 1.0);
    float lift = 6.0 * h * (1.0 - k) * (1.0 - k);
    vec3 ro = vEye;
    vec3 rd = normalize(vRay);

    // Table, board block and the bowls as plain drums.
    float t = 1e9;
    vec3 n = vec3(0.0, 1.0, 0.0);
    const vec3 tableAlbedo = vec3(0.06, 0.035, 0.02);
    vec3 albedo = vec3(0.0);
    float tt = (floorY - ro.y) / rd.y;
    if (tt > 0.0) {
        t = tt;
        albedo = tableAlbedo;
    }
    vec3 bn;
    float tb = iBoard(ro, rd, bn);
    if (tb > 0.0 && tb < t) {
        t = tb;
        n = bn;
        albedo = vec3(0.62, 0.36, 0.12) * (bn.y > 0.5 ? 1.0 : 0.8);
    }
    int hollowBowl = -1;
    int seenBowl = -1;
    // A loop body runs at least once for every pixel, so the loop walks only
    // the bowls whose bounding sphere the ray meets: no pass for most pixels.
    vec2 outer0 = iSphere(ro - cc[0], rd, bowlRadius2 * bowlRadius2);
    vec2 outer1 = iSphere(ro - cc[1], rd, bowlRadius2 * bowlRadius2);
    bool meets0 = outer0.x < outer0.y && outer0.y > 0.0 && outer0.x < t;
    bool meets1 = outer1.x < outer1.y && outer1.y > 0.0 && outer1.x < t;
    for (int pass = 0; pass < int(meets0) + int(meets1); ++pass) {
        int b2 = meets0 && pass == 0 ? 0 : 1;
        vec2 s2 = b2 == 0 ? outer0 : outer1;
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
            seenBowl = b2;
        }
    }
    vec3 p = ro + t * rd;
    vec2 uv = toPoints(p);
    float pix = footprint(t, rd, n);
    bool board = tb > 0.0 && t == tb;
    bool boardTop = board && n.y > 0.5;
    float pix0 = 2.0 / (3.0 * iResolution.y);
    vec2 onPlane = toPoints(ro - (ro.y / rd.y) * rd);
    float ink = gridInk(uv + (fitToPixels(onPlane) - onPlane), gridFootprint(t, rd, pix0));
    float inked = boardTop ? ink : 0.0;
    albedo = mix(albedo, vec3(0.0025, 0.0022, 0.002), inked); // lacquer ink, near-black
    ivec2 pt = ivec2(clamp(floor(uv + 0.5), 0.0, float(NDIM - 1)));
    vec4 mark = stones[pt.y * NDIM + pt.x];
    bool marked = boardTop && isMarkKind(mark.z);
    float square = markerCoverage(rotation(mark.w) * (p.xz - mark.xy * ww), pix);
    albedo = marked ? mix(albedo, isBlackMarkKind(mark.z) ? vec3(0.02) : vec3(0.86, 0.85, 0.8), square) : albedo;

    // Outlines of the board and the bowls against the table behind them.
    float cover = board ? boardCoverage(p, n, ro, pix) : 1.0;
    // The bowl chosen by a select: an index that varies by pixel is a gather.
    float coverBowl = sphereCoverage(ro - (seenBowl == 0 ? cc[0] : cc[1]), rd, bowlRadius2, pix0 * t);
    cover = seenBowl >= 0 ? coverBowl : cover;
    albedo = mix(tableAlbedo, albedo, cover);

    // Stones: board stones near the ray and, in a bowl's hollow, its stones
    // resting on the hollow's floor plane.
    float s0 = (lift - ro.y) / rd.y;
    float s1 = (lift + h - ro.y) / rd.y;
    float ta = max(min(s0, s1), 0.0);
    float tz = min(max(s0, s1), t);
    ivec4 block = pointsNear(ro + ta * rd, ro + tz * rd, r1 * iww + 0.25, tz > ta);
    int bowlCount = hollowBowl < 0 ? 0 : min(hollowBowl == 0 ? iBlackCapturedCount : iWhiteCapturedCount, 32);
    BoundRay br = boundRay(rd);
    StoneCandidate best = StoneCandidate(t, vec3(0.0), kindNone, 0.0, -1);
    // Two loops, so that each fetches only its own array: an index that
    // varies by pixel is a gather.
    nearestBoardStone(ro, br, block, lift, best);
    float bestT = best.t;
    vec3 bestCentre = best.centre;
    float bestKind = best.kind;
    float bestAngle = best.angle;
    for (int i = 0; i < bowlCount; ++i) {
        vec3 c = ddc[i + max(hollowBowl, 0) * 32];
        c.y = rimY + 0.5 * h;
        float ts = iStoneBound(ro - c, br);
        if (ts > 0.0 && ts < bestT) {
            bestT = ts;
            bestCentre = c;
            bestKind = hollowBowl == 0 ? kindBlack : kindWhite;
        }
    }
    bool isStone = isStoneKind(bestKind);
    bool white = isWhiteStoneKind(bestKind);
    bool dead = isDeadKind(bestKind);
    vec3 ps = ro + bestT * rd;
    vec3 ns = normalize((ps - bestCentre) * vec3(1.0, (r1 * r1) / (0.25 * h * h), 1.0));
    vec3 stone = white ? vec3(0.78, 0.77, 0.72) : vec3(0.015);
    stone = dead ? mix(stone, vec3(0.42, 0.34, 0.24), 0.55) : stone;
    // A dead stone carries the square of the side whose area it lies in; the
    // few pixel groups that hold one pay for it.
    if (dead && ns.y > 0.6) {
        float deadSquare = markerCoverage(rotation(bestAngle) * (ps.xz - bestCentre.xz), pix0 * bestT);
        stone = mix(stone, white ? vec3(0.02) : vec3(0.86, 0.85, 0.8), deadSquare);
    }

    // One light for the pixel: the stone covers it by its outline, a preview
    // stone only partly, and the stone's inputs blend with the surface's.
    // A preview stone in its own colour, seen through on its face and nearly
    // solid along its rim, over wood greyed so that it reads as no stain.
    bool preview = isPreviewKind(bestKind);
    float cs = isStone ? stoneCoverage(ro - bestCentre, br, pix0 * bestT) * (preview ? mix(0.92, 0.8, smoothstep(0.55, 0.8, ns.y)) : 1.0) : 0.0;
    if (preview)
        albedo = mix(albedo, vec3(dot(albedo, vec3(0.3, 0.59, 0.11))), 0.6);
    vec3 nl = mix(n, ns, cs); // short only along outlines, where it dims a little
    vec3 hv = normalize(lightDir - rd);
    vec3 col = mix(albedo, stone, cs) * (keyColour * max(dot(nl, lightDir), 0.0) + vec3(0.25, 0.26, 0.3));
    col += keyColour * mix(0.04 * (1.0 - inked), white ? 0.16 : 0.05, cs) * pow(max(dot(nl, hv), 0.0), mix(40.0, white ? 30.0 : 18.0, cs));
    col = t < 1e8 || cs > 0.0 ? col : sky(rd);
    fragColor = vec4(finish(col, mix(0.3, 1.0, k)), 1.0);
}
