#version 330
// The board seen flat: the camera of the 3D mode looks at the board plane,
// where the stones are discs and the bowls circles holding discs. Nothing is
// lit; the colours are those of a printed diagram on wood.

in vec3 vRay;
flat in vec3 vEye;
out vec4 fragColor;

#include "board.glsl"

const vec3 lightDir = vec3(0.0, 1.0, 0.0);

// Coverage of a disc of radius r at distance dist, with an outline of width line.
vec2 disc(float dist, float r, float line, float pix)
{
    float inside = clamp((r - dist) / pix + 0.5, 0.0, 1.0);
    float rim = clamp((r - line - dist) / pix + 0.5, 0.0, 1.0);
    return vec2(inside, rim);
}

void main()
{
    float k = clamp(iTime / max(iAnimT, 1e-3), 0.0, 1.0);
    vec3 rd = normalize(vRay);
    float t = -vEye.y / rd.y;
    vec3 p = vEye + t * rd;
    vec3 n = vec3(0.0, 1.0, 0.0);
    float pix = footprint(max(t, 0.0), rd, n);
    bool seen = t > 0.0;

    // Board square and the table around it.
    vec2 e = abs(p.xz) - 1.0;
    float boardSd = max(e.x, e.y);
    float onBoard = clamp(0.5 - boardSd / pix, 0.0, 1.0);
    vec3 col = mix(vec3(0.05, 0.035, 0.025), vec3(0.62, 0.38, 0.14), onBoard);
    vec2 uv = toPoints(p);
    col = mix(col, vec3(0.012, 0.010, 0.008), gridInk(fitToPixels(uv), gridFootprint(max(t, 0.0), rd, 2.0 / (3.0 * iResolution.y))) * onBoard);

    // The stones of the four points around p, and a territory square on the nearest.
    vec2 base = floor(uv);
    float best = 1e9;
    vec4 found = vec4(0.0);
    for (int n4 = 0; n4 < 4; ++n4) {
        vec2 pt = clamp(base + vec2(float(n4 & 1), float(n4 >> 1)), 0.0, float(NDIM - 1));
        vec4 s = stones[int(pt.y) * NDIM + int(pt.x)];
        float dist = length(p.xz - s.xy * ww);
        bool candidate = s.z > kindBlackMark - 0.5 && dist < best;
        best = candidate ? dist : best;
        found = candidate ? s : found;
    }
    // Captured stones in the two bowls, drawn as circles on the table.
    vec3 bowlColour = vec3(0.0);
    float inBowl = 0.0;
    for (int b2 = 0; b2 < 2; ++b2) {
        float dist = length(p.xz - cc[b2].xz);
        vec2 ring = disc(dist, bowlRadius2, 0.03, pix);
        inBowl = max(inBowl, ring.x);
        bowlColour = ring.x > 0.0 ? mix(vec3(0.12, 0.04, 0.015), vec3(0.24, 0.09, 0.035), ring.y) : bowlColour;
    }
    col = mix(col, bowlColour, inBowl);
    // Only pixels inside a bowl loop over its stones.
    int bowl = length(p.xz - cc[0].xz) < bowlRadius2 ? 0 : 1;
    int count = inBowl > 0.0 ? min(bowl == 0 ? iBlackCapturedCount : iWhiteCapturedCount, 32) : 0;
    float bowlStone = 0.0;
    float bowlRim = 0.0;
    for (int i = 0; i < count; ++i) {
        vec2 dd = disc(length(p.xz - ddc[bowl * 32 + i].xz), r1, 0.12 * r1, pix);
        bowlStone = max(bowlStone, dd.x);
        bowlRim = max(bowlRim, dd.y);
    }
    vec3 capturedColour = bowl == 0 ? vec3(0.02) : mix(vec3(0.25), vec3(0.92, 0.91, 0.87), bowlRim);
    col = mix(col, capturedColour, bowlStone * inBowl);

    bool isStone = isStoneKind(found.z);
    bool white = isWhiteStoneKind(found.z);
    bool dead = isStone && isDeadKind(found.z);
    bool preview = isPreviewKind(found.z);
    vec2 dd = disc(best, r1, 0.1 * r1, pix);
    vec3 stone = white ? mix(vec3(0.25), vec3(0.93, 0.92, 0.88), dd.y) : mix(vec3(0.0), vec3(0.05), dd.y);
    stone = dead ? mix(stone, vec3(0.5, 0.42, 0.3), 0.5) : stone;
    // A preview stone: a faint disc inside a full outline, not yet played.
    col = mix(col, stone, isStone ? dd.x * (preview ? mix(0.9, 0.4, dd.y) : 1.0) : 0.0);
    vec2 local = rotation(found.w) * (p.xz - found.xy * ww);
    float square = markerCoverage(local, pix);
    bool marked = isMarkKind(found.z);
    vec3 squareColour = (marked ? isBlackMarkKind(found.z) : white) ? vec3(0.02) : vec3(0.9, 0.89, 0.85);
    col = mix(col, squareColour, (marked || dead) ? square : 0.0);

    col = seen ? col : vec3(0.02);
    // The diagram's colours are display values; take them to linear for the common finish:
    // c^2.25 from roots and products, cheaper than pow and alike to the eye.
    col = col * col * sqrt(sqrt(col)) * 1.6;
    fragColor = vec4(finish(col, mix(0.3, 1.0, k)), 1.0);
}
