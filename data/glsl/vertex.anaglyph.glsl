#version 330
// Full-screen quad of the stereo board: the camera of vertex.glsl with two
// eyes a small distance apart along the screen's horizontal, their rays
// converging on the camera's target plane.

layout(location = 0) in vec4 position;

uniform mat4 glModelViewMatrix;
uniform vec3 iTranslate;
uniform vec2 iResolution;

out vec3 vRayLeft;
out vec3 vRayRight;
flat out vec3 vEyeLeft;
flat out vec3 vEyeRight;

const float eyeSeparation = 0.16;

void main()
{
    vec3 e = (glModelViewMatrix * vec4(0.0, 0.0, -3.0, 0.0)).xyz;
    vec3 forward = -normalize(e);
    vec3 up = normalize((glModelViewMatrix * vec4(0.0, 0.1, 0.0, 0.0)).xyz);
    vec3 side = normalize(cross(up, forward));
    vec3 trueUp = cross(forward, side);
    float aspect = iResolution.x / max(iResolution.y, 1.0);
    vec3 eye = iTranslate + e;
    vec3 ray = 3.0 * forward + position.x * aspect * side + position.y * trueUp;
    // Both eyes see the point where the centre ray meets the board plane (y = 0)
    // at the same pixel: the shift of each eye is taken back in its ray.
    float toBoard = abs(forward.y) > 1e-3 ? max(-eye.y / forward.y, 0.5) : 3.0;
    vec3 shift = 0.5 * eyeSeparation * side;
    vEyeLeft = eye - shift;
    vEyeRight = eye + shift;
    vRayLeft = ray + shift * (3.0 / toBoard);
    vRayRight = ray - shift * (3.0 / toBoard);
    gl_Position = position;
}
