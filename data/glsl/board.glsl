// What every mode draws the same way: the uniforms of the scene contract, the
// board grid, markers, the point a ray meets and the final display transform.
// Included by every fragment shader of the scene after its inputs.

uniform int NDIM;             // board size in use
uniform float iTime;          // seconds into the start animation
uniform float iAnimT;         // its length
uniform vec2 iResolution;
uniform float ww;             // point spacing
uniform float iww;            // 1 / spacing
uniform float h;              // stone height
uniform float stoneRadius;    // radius of a face sphere
uniform float stoneRadius2;
uniform float d;              // face sphere centre to the stone's mid-plane
uniform float b;              // band height: the rounded edge
uniform float r1;             // horizontal radius of the edge ellipsoid (the stone's radius)
uniform float r2;             // its vertical radius
uniform float dw;             // half width of a grid line
uniform float gamma;
uniform float contrast;
uniform float bowlRadius;     // radius of a bowl's spherical floor
uniform float bowlRadius2;    // outer radius of a bowl
uniform vec3 cc[2];           // bowl centres, Black's captured stones first
uniform vec3 ddc[64];         // resting places of the newest 32 stones of each bowl
uniform int iBlackCapturedCount;
uniform int iWhiteCapturedCount;

layout(std140) uniform iStoneBlock {
    vec4 stones[361]; // x, y in spacings from the centre; kind; angle
};

// Position of a board point in point units (points at integers).
vec2 toPoints(vec3 p) { return p.xz * iww + 0.5 * float(NDIM - 1); }

// Pixel footprint on a surface at distance t.
float footprint(float t, vec3 rd, vec3 n)
{
    return t * 2.0 / (3.0 * iResolution.y) / max(abs(dot(rd, n)), 0.25);
}

// Coverage of lines of half width halfWidth at distance dist, both in the
// units of the pixel footprint f (invF = 1 / f), through a tent filter of
// radius one pixel: sampled once a pixel, the coverages across a line add up
// to its width whatever its phase, and its darkest pixel varies less than
// through a box filter. Lines thinner than a pixel
// are drawn a pixel wide with their own ink. The far edge lies at least 0.6
// pixel beyond the centre, so only the tent's foot (x + 1)^2 / 2 remains of it.
vec2 lineCoverage(vec2 dist, vec2 halfWidth, vec2 f, vec2 invF)
{
    vec2 a = max(halfWidth, 0.6 * f);
    vec2 x = clamp((a - dist) * invF, -1.0, 1.0);
    vec2 foot = max(1.0 - (a + dist) * invF, 0.0);
    vec2 cover = 0.5 + x - 0.5 * x * abs(x) - 0.5 * foot * foot;
    return cover * min(halfWidth * invF * (1.0 / 0.6), 1.0);
}

// Footprint of one pixel on the board along each of its axes, in point
// units, at distance t along rd: the pixel's cone pix0 wide is stretched by
// 1 / cos along the ray's direction across the board and not across it.
vec2 gridFootprint(float t, vec3 rd, float pix0)
{
    float c = max(abs(rd.y), 0.05);
    vec2 d2 = rd.xz * rd.xz / max(dot(rd.xz, rd.xz), 1e-12); // squared direction across the board
    return pix0 * t * iww * sqrt(1.0 + d2 * (1.0 / (c * c) - 1.0));
}

// Grid fitting, as type is hinted: where a board axis runs along a screen
// axis, the position across its lines is moved by under half a pixel so that
// the nearest line is centred on a pixel, and every line shows one profile
// instead of alternating between a crisp pixel and a soft pair. Away from
// such views the fit fades out. Call in uniform control flow, on a position
// that is cheap to difference (the board plane under the ray).
vec2 fitToPixels(vec2 uv)
{
    vec2 gx = dFdx(uv);
    vec2 gy = dFdy(uv);
    // Point units per pixel along the screen axis each board axis follows
    // unturned (columns along x, rows along y); a board turned off it is not fitted.
    vec2 k = vec2(gx.x, gy.y);
    vec2 nearest = floor(uv + 0.5);
    vec2 centre = gl_FragCoord.xy - (uv - nearest) / k; // the line's centre in pixels
    // The nearest pixel centre, the tie moved off the pixel edges: a centred
    // board puts its middle line on one.
    vec2 fitted = nearest + (gl_FragCoord.xy - floor(centre + 0.1) - 0.5) * k;
    bvec2 aligned = lessThan(abs(vec2(gy.x, gx.y)), 0.02 * abs(k));
    return mix(uv, fitted, vec2(aligned));
}

// Ink of the grid lines and star points at board position uv (point units);
// f is the pixel footprint along each axis (point units).
float gridInk(vec2 uv, vec2 f)
{
    float n1 = float(NDIM - 1);
    vec2 nearest = clamp(floor(uv + 0.5), 0.0, n1);
    vec2 dist = abs(uv - nearest);
    // The border line a little heavier, as on a real board.
    float edgeLine = 1.6;
    vec2 halfWidth = 1.5 * dw * iww * mix(vec2(1.0), vec2(edgeLine), vec2(equal(nearest, vec2(0.0))) + vec2(equal(nearest, vec2(n1))));
    vec2 invF = 1.0 / f;
    vec2 line = lineCoverage(dist, halfWidth, f, invF);
    // Lines end at the border line's outer edge.
    float margin = edgeLine * 1.5 * dw * iww;
    vec2 endAt = vec2(n1 + margin) - abs(uv - 0.5 * n1) - 0.5 * n1;
    vec2 inside = clamp(endAt * invF + 0.5, 0.0, 1.0);
    float ink = max(line.x * inside.y, line.y * inside.x);
    // Star points: 3 (2 on small boards) from the edges, and the centre; on
    // large boards also the middle of each side.
    float e = NDIM >= 13 ? 3.0 : 2.0;
    float mid = 0.5 * n1;
    vec2 star = vec2(uv.x < 0.5 * (e + mid) ? e : (uv.x > 0.5 * (mid + n1 - e) ? n1 - e : mid),
                     uv.y < 0.5 * (e + mid) ? e : (uv.y > 0.5 * (mid + n1 - e) ? n1 - e : mid));
    bvec2 atMid = equal(star, vec2(mid));
    bool valid = (NDIM >= 15 || atMid.x == atMid.y) && ((NDIM & 1) == 1 || !(atMid.x || atMid.y));
    float starRadius = 0.11;
    float dot0 = clamp((starRadius - length(uv - star)) * min(invF.x, invF.y) + 0.5, 0.0, 1.0);
    return max(ink, valid ? dot0 : 0.0);
}

// The kinds in stones[].z, as the board (game/Board.h, Board::kind*) writes
// them: the two must say the same.
const float kindNone = 0.0;
const float kindBlackMark = 2.0;
const float kindWhiteMark = 3.0;
const float kindBlack = 5.0;
const float kindWhite = 6.0;
const float kindDeadOffset = 0.5;    // added to a stone in the other side's area
const float kindPreviewOffset = 0.25; // added to a stone shown before it is played

// Kinds are told apart halfway between them, so that the offsets stay on their side.
bool isStoneKind(float kind) { return kind > kindBlack - 0.5; }
bool isWhiteStoneKind(float kind) { return kind > kindWhite - kindPreviewOffset; }
bool isMarkKind(float kind) { return kind > kindBlackMark - 0.5 && kind < kindWhiteMark + 0.5; }
bool isBlackMarkKind(float kind) { return kind < kindBlackMark + 0.5; } // of a mark kind
bool isDeadKind(float kind) { return abs(fract(kind) - kindDeadOffset) < 0.1; }
bool isPreviewKind(float kind) { return isStoneKind(kind) && abs(fract(kind) - kindPreviewOffset) < 0.1; }

// A territory marker painted on an empty point: a small square.
float markerCoverage(vec2 local, float pix)
{
    float halfSize = 0.2 * ww;
    float sd = max(abs(local.x), abs(local.y)) - halfSize;
    return clamp(0.5 - sd / pix, 0.0, 1.0);
}

mat2 rotation(float a)
{
    float c = cos(a), s = sin(a);
    return mat2(c, s, -s, c);
}

// Exposure, contrast around mid grey, gamma once and last.
vec3 finish(vec3 col, float fade)
{
    col = col * (1.0 + col * 0.08) / (1.0 + col) * 1.1;
    col = clamp((col - 0.45) * (1.0 + contrast) + 0.45, 0.0, 1.0);
    vec2 q = gl_FragCoord.xy / iResolution - 0.5;
    col *= (1.0 - 0.35 * dot(q, q)) * fade;
    // Ordered dither by the 4 x 4 Bayer matrix, one step of the display peak
    // to peak, so that slow gradients such as the room's show no bands.
    ivec2 f = ivec2(gl_FragCoord.xy) & 3;
    int bayer = ((f.x ^ f.y) & 1) * 8 + (f.y & 1) * 4 + ((f.x ^ f.y) & 2) + (f.y >> 1);
    return pow(col, vec3(1.0 / (2.2 * gamma))) + (float(bayer) - 7.5) * (1.0 / (16.0 * 255.0));
}
