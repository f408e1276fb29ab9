#version 330
// The board scene of scene.glsl seen by two eyes and combined as a
// red/cyan anaglyph: the left eye's image in red, the right eye's in green
// and blue. The scene functions are those of the 3D mode.

in vec3 vRayLeft;
in vec3 vRayRight;
flat in vec3 vEyeLeft;
flat in vec3 vEyeRight;

#include "scene.glsl"

// One eye's picture before the display transform.
vec3 render(vec3 ro, vec3 rd, float lift, float pix0)
{
    Hit hit = trace(ro, rd, lift, pix0);
    return shade(ro, rd, hit, lift);
}

void main()
{
    float k = clamp(iTime / max(iAnimT, 1e-3), 0.0, 1.0);
    float lift = 6.0 * h * (1.0 - k) * (1.0 - k);
    float pix0 = 2.0 / (3.0 * iResolution.y);
    vec3 left = render(vEyeLeft, normalize(vRayLeft), lift, pix0);
    vec3 right = render(vEyeRight, normalize(vRayRight), lift, pix0);
    // Half-colour anaglyph: red carries the left eye's brightness with a
    // little of its own red, so colours survive without retinal rivalry.
    float leftLuma = dot(left, vec3(0.30, 0.59, 0.11));
    vec3 col = vec3(mix(leftLuma, left.r, 0.3), right.g, right.b);
    fragColor = vec4(finish(col, mix(0.3, 1.0, k)), 1.0);
}
