// Texel fetches from the glyph atlas. A blob starts at its item's first
// texel and runs on in rows of item width texels.

uniform sampler2D u_atlas_tex;
uniform ivec4 u_atlas_info; // texture width, height, item width, item height

vec4 glyphy_atlas_fetch(vec2 item, float offset)
{
    vec2 size = vec2(u_atlas_info.xy);
    float itemWidth = float(u_atlas_info.z);
    float itemHeight = float(u_atlas_info.w);
    float row = floor(offset / itemWidth);
    vec2 texel = vec2(item.x * itemWidth + (offset - row * itemWidth), item.y * itemHeight + row);
    return texture2D(u_atlas_tex, (texel + 0.5) / size);
}
