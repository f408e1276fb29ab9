#version 330
// Full-screen quad of the ray-traced board. Each corner carries its camera ray;
// the rays interpolate exactly because they are linear in screen position.
// The camera: the eye 3 units from the target along the rotated view axis,
// focal length 3, the aspect ratio on the horizontal.

layout(location = 0) in vec4 position;

uniform mat4 glModelViewMatrix; // camera rotation
uniform vec3 iTranslate;        // camera target
uniform vec2 iResolution;

out vec3 vRay;       // unnormalised ray direction
flat out vec3 vEye;  // ray origin

void main()
{
    vec3 e = (glModelViewMatrix * vec4(0.0, 0.0, -3.0, 0.0)).xyz;
    vec3 forward = -normalize(e);
    vec3 up = normalize((glModelViewMatrix * vec4(0.0, 0.1, 0.0, 0.0)).xyz);
    vec3 side = normalize(cross(up, forward));
    vec3 trueUp = cross(forward, side);
    float aspect = iResolution.x / max(iResolution.y, 1.0);
    vEye = iTranslate + e;
    vRay = 3.0 * forward + position.x * aspect * side + position.y * trueUp;
    gl_Position = position;
}
