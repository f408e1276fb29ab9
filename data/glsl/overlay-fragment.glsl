// Anti-aliased move numbers from the glyph's signed distance field. Distances
// are turned into pixels with the screen-space derivatives of the cell
// position, so the edge stays one pixel wide whatever the zoom.

uniform vec4 u_color;
uniform float u_debug;            // 1: show the distance field instead of the text
uniform float u_contrast;         // edge sharpness; 1 is a one-pixel ramp
uniform float u_gamma_adjust;     // coverage exponent 1 / u_gamma_adjust
uniform float u_outline;          // 1: draw only an outline ...
uniform float u_outline_thickness; // ... this many pixels wide
uniform float u_boldness;         // grows the ink by this many pixels
uniform float u_depth;            // the layer's depth, in front of the scene

varying vec4 v_glyph;
varying vec2 v_cell;

void main()
{
    // The packed code is the same at every corner; round away interpolation noise.
    vec4 glyph = floor(v_glyph + 0.5);
    vec2 p = v_cell;

    vec2 dx = dFdx(p);
    vec2 dy = dFdy(p);
    float cellsPerPixel = max(sqrt(0.5 * (dot(dx, dx) + dot(dy, dy))), 1e-6);

    float d = glyphy_sdf(p, glyph) / cellsPerPixel - u_boldness;
    if (u_outline > 0.5)
        d = abs(d) - 0.5 * u_outline_thickness;

    float coverage = clamp(0.5 - d * u_contrast, 0.0, 1.0);
    coverage = pow(coverage, 1.0 / u_gamma_adjust);

    if (u_debug > 0.5) {
        // Inside red, outside green, banded every 4 pixels, the edge white.
        float band = 0.5 + 0.5 * cos(d * 1.5708);
        vec3 side = d < 0.0 ? vec3(1.0, 0.2, 0.2) : vec3(0.2, 1.0, 0.2);
        gl_FragColor = vec4(mix(side * band, vec3(1.0), coverage), 1.0);
        gl_FragDepth = u_depth;
        return;
    }

    if (coverage <= 0.0)
        discard;
    gl_FragColor = vec4(u_color.rgb, u_color.a * coverage);
    gl_FragDepth = u_depth;
}
