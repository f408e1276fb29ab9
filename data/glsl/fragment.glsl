#version 330
// The 3D mode: the board scene of scene.glsl seen by one eye.

in vec3 vRay;
flat in vec3 vEye;

#include "scene.glsl"

void main()
{
    float k = clamp(iTime / max(iAnimT, 1e-3), 0.0, 1.0);
    float lift = 6.0 * h * (1.0 - k) * (1.0 - k);
    vec3 ro = vEye;
    vec3 rd = normalize(vRay);
    float pix0 = 2.0 / (3.0 * iResolution.y);
    Hit hit = trace(ro, rd, lift, pix0);
    vec3 col = shade(ro, rd, hit, lift);
    fragColor = vec4(finish(col, mix(0.3, 1.0, k)), 1.0);
}
