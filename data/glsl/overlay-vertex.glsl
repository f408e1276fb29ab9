// Move-number glyph quads. Each vertex carries its text-space position and
// the glyph code packed into two floats: 128 * item + 2 * grid size + corner,
// for x in z and for y in w.

uniform mat4 u_matViewProjection;

attribute vec4 a_glyph_vertex;

varying vec4 v_glyph;   // atlas item x, y and grid width, height
varying vec2 v_cell;    // position inside the glyph's grid, in cells

void main()
{
    gl_Position = u_matViewProjection * vec4(a_glyph_vertex.xy, 0.0, 1.0);

    vec2 code = a_glyph_vertex.zw;
    vec2 corner = mod(code, 2.0);
    vec2 rest = floor(code * 0.5);
    vec2 grid = mod(rest, 64.0);
    vec2 item = floor(rest / 64.0);

    v_glyph = vec4(item, grid);
    v_cell = corner * grid;
}
