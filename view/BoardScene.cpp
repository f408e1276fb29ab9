/*
 * Draws the board by running one shader program over a single quad; the CPU side only supplies
 * uniforms and a uniform block with the stones. init() makes the quad's buffers and builds the
 * first program, and adoptProgram() makes a built program the current one, whether it comes from
 * sceneInit() or from the spare slots. Switching modes clears ready, and setMetrics() and draw()
 * do nothing until the caller sets it again. The uniform setters and draw() work on the bound
 * program, so bindProgram() comes first; a completed draw() unbinds it.
 */
#include "view/BoardScene.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <glm/gtc/type_ptr.hpp>

#include "game/Logger.h"
#include "view/DirtyBits.h"
#include "view/ShaderSource.h"
#include "view/TavloView.h"

namespace {
// Indexed by the reduced mode, in step with fragmentFiles and lifts. Modes 0, 2 and 3 share a
// vertex shader and differ in the fragment shader alone.
const char* const vertexFiles[4] = {"data/glsl/vertex.glsl", "data/glsl/vertex.anaglyph.glsl", "data/glsl/vertex.glsl",
                                    "data/glsl/vertex.glsl"};
const char* const fragmentFiles[4] = {"data/glsl/fragment.glsl", "data/glsl/fragment.anaglyph.glsl",
                                      "data/glsl/fragment.2D.glsl", "data/glsl/fragment.25D.glsl"};
// The labelLift of each mode; the 2D shader's entry is the one that is zero.
const float lifts[4] = {0.85f, 0.85f, 0.0f, 0.85f};

// Maps any number to a table index. 5 becomes 1, while negative values do not wrap round: -1 and
// -6 both become 0.
int reduceMode(int mode)
{
    const int m = mode % 4; // takes the sign of mode
    return m < 0 ? 0 : m;
}
} // namespace

// The order has to match the U... constants, because adoptProgram() stores the location of
// names()[u] in locations[u]. An entry out of place would send values to the wrong uniform without
// an error.
const std::array<const char*, BoardScene::UniformCount>& BoardScene::names()
{
    static const std::array<const char*, UniformCount> table = {"iAnimT",
                                                                "NDIM",
                                                                "iTime",
                                                                "iResolution",
                                                                "glModelViewMatrix",
                                                                "iTranslate",
                                                                "iBlackCapturedCount",
                                                                "iWhiteCapturedCount",
                                                                "ddc",
                                                                "fNDIM",
                                                                "boardaa",
                                                                "boardbb",
                                                                "boardcc",
                                                                "ww",
                                                                "iww",
                                                                "w",
                                                                "h",
                                                                "stoneRadius",
                                                                "d",
                                                                "stoneRadius2",
                                                                "dn",
                                                                "b",
                                                                "y",
                                                                "px",
                                                                "pxs",
                                                                "r1",
                                                                "r2",
                                                                "r123r123",
                                                                "rrr",
                                                                "r1r1ir2ir2",
                                                                "maxBound",
                                                                "dw",
                                                                "iscale",
                                                                "gamma",
                                                                "contrast",
                                                                "bowlRadius",
                                                                "bowlRadius2",
                                                                "cc",
                                                                "iStone",
                                                                "iMouse"};
    return table;
}

BoardScene::BoardScene(TavloView* view)
    : logger(consoleLogger()),
      view(view)
{
    // GL ignores values sent to location -1, which is also what it returns for a uniform the
    // program does not use.
    locations.fill(-1);
}

float BoardScene::liftOf(int mode) { return lifts[reduceMode(mode)]; }

std::pair<std::string, std::string> BoardScene::filesOf(int mode)
{
    const int m = reduceMode(mode);
    return {vertexFiles[m], fragmentFiles[m]};
}

// Needs a current GL context, as it creates buffers and compiles shaders.
void BoardScene::init()
{
    // Four corners of x, y, z, w, ordered for a triangle strip: bottom left, bottom right, top
    // left, top right. The 16 byte stride in the draw calls is one such corner.
    const float quad[16] = {-1, -1, 0, 1, 1, -1, 0, 1, -1, 1, 0, 1, 1, 1, 0, 1};
    const GLushort indices[4] = {0, 1, 2, 3};
    glGenBuffers(1, &vertexBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_DYNAMIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glGenBuffers(1, &indexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof indices, indices, GL_DYNAMIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    mode = Mode3D;
    labelLift = liftOf(Mode3D);
    sceneInit(Mode3D);
    glEnable(GL_BLEND);
}

// Replaces the current program and deletes the old one. A program that is to be kept must be moved
// out of the member first, as cycleShaderMode() does. If the build fails, program ends up 0.
void BoardScene::sceneInit(int newMode)
{
    ready = false;
    if (program != 0)
        glDeleteProgram(program);
    adoptProgram(buildProgram(newMode));
}

// Returns a linked program owned by the caller, or 0 if linking fails. It changes no member, so
// prepareNextMode() can use it while another program is current. A stage that does not compile is
// logged here, and the link status alone decides the result.
GLuint BoardScene::buildProgram(int newMode)
{
    GLuint built = glCreateProgram();
    const auto [vertexPath, fragmentPath] = filesOf(newMode);
    const ExpandedShader vertexSource = expandShaderFile(vertexPath);
    const ExpandedShader fragmentSource = expandShaderFile(fragmentPath);

    if (GLuint shader = shaderCompileFromString(GL_VERTEX_SHADER, vertexSource)) {
        glAttachShader(built, shader);
        // Only marks the shader for deletion; it lives on while it is attached, and goes with the
        // program.
        glDeleteShader(shader);
    } else {
        logger->error("Vertex shader [{}] failed to compile. Err {}", vertexPath, glGetError());
    }
    if (GLuint shader = shaderCompileFromString(GL_FRAGMENT_SHADER, fragmentSource)) {
        glAttachShader(built, shader);
        glDeleteShader(shader);
    } else {
        logger->error("Fragment Shader [{}] failed to compile. Err {}", fragmentPath, glGetError());
    }

    // Takes effect at the next link, so it has to stand before it. Location 0 is the one the draw
    // calls feed with the quad.
    glBindAttribLocation(built, 0, "position");
    glLinkProgram(built);
    GLint linked = GL_FALSE;
    glGetProgramiv(built, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE) {
        GLint length = 0;
        glGetProgramiv(built, GL_INFO_LOG_LENGTH, &length);
        // At least one character, so that a reported length of 0 still leaves room for the
        // terminator. The resize below then cuts the text at its first null.
        std::string log(static_cast<size_t>(length > 0 ? length : 1), '\0');
        glGetProgramInfoLog(built, static_cast<GLsizei>(log.size()), nullptr, log.data());
        log.resize(std::char_traits<char>::length(log.c_str()));
        logger->error("sceneInit(): Program linking failed: {} with {}: {}", vertexPath, fragmentPath, log);
        glDeleteProgram(built);
        built = 0;
    }
    return built;
}

// Takes over ownership of built, which may be 0. The stone buffer is made anew without contents,
// and a freshly linked program has none of the frame's uniforms, so the next draw needs the size,
// metrics and board bits set.
void BoardScene::adoptProgram(GLuint built)
{
    program = built;
    // With program 0 the block and every uniform are simply not found.
    stoneBlockIndex = program != 0 ? glGetUniformBlockIndex(program, "iStoneBlock") : GL_INVALID_INDEX;
    if (stoneBuffer != 0)
        glDeleteBuffers(1, &stoneBuffer);
    glGenBuffers(1, &stoneBuffer);
    glBindBuffer(GL_UNIFORM_BUFFER, stoneBuffer);
    glBufferData(GL_UNIFORM_BUFFER, stoneBlockBytes, nullptr, GL_DYNAMIC_DRAW);
    if (stoneBlockIndex != GL_INVALID_INDEX)
        glUniformBlockBinding(program, stoneBlockIndex, stoneBlockBinding);
    // The binding point belongs to the context and refers to the buffer object, so draw() can
    // refill the same buffer without binding it here again.
    glBindBufferRange(GL_UNIFORM_BUFFER, stoneBlockBinding, stoneBuffer, 0, stoneBlockBytes);
    glBindBuffer(GL_UNIFORM_BUFFER, 0);

    for (int u = 0; u < UniformCount; ++u)
        locations[u] = program != 0 ? glGetUniformLocation(program, names()[u]) : -1;

    // glUniform1f writes to the program in use, so it is bound for this one value. animDuration is
    // sent here and nowhere else.
    glUseProgram(program);
    if (program != 0)
        glUniform1f(locations[UAnimT], animDuration);
    glUseProgram(0);
}

// Steps 0, 1, 2, 3 and back to 0. Leaving 0 parks its program in spare[0]; if spare[1] is filled,
// that program is adopted without compiling, otherwise sceneInit() builds it. The caller has to
// set ready and the dirty bits afterwards.
void BoardScene::cycleShaderMode()
{
    const int left = mode;
    mode = (mode + 1) % 4;
    ready = false;
    // The mode left is kept for its next turn, with the driver's code compiled for it.
    if (program != 0 && left >= 0 && spare[reduceMode(left)] == 0) {
        spare[reduceMode(left)] = program;
        // Cleared because the slot owns the program now; otherwise sceneInit() would delete the
        // parked one.
        program = 0;
    }
    const int next = reduceMode(mode);
    if (spare[next] != 0) {
        if (program != 0)
            glDeleteProgram(program);
        // Emptying the slot keeps a single owner for the program. It also leaves the slot free for
        // parking when this mode is left again.
        adoptProgram(std::exchange(spare[next], 0u));
    } else {
        sceneInit(mode);
    }
    labelLift = liftOf(mode);
}

// Does at most one build per call and returns whether it tried one, so it can be called repeatedly
// until it returns false. In mode 0 with empty slots, three calls handle modes 1, 2 and 3 and the
// fourth returns false. It leaves no program bound, so it must not run between bindProgram() and
// draw().
bool BoardScene::prepareNextMode()
{
    if (program == 0 || mode < 0)
        return false;
    int next = -1;
    for (int m = 0; m < 4 && next < 0; ++m)
        if (m != reduceMode(mode) && spare[m] == 0 && !failed[m])
            next = m;
    if (next < 0)
        return false;
    const GLuint built = buildProgram(next);
    if (built == 0) {
        // Remembered so that later calls pass over this mode instead of compiling it again. The
        // result is still true, as other modes may be waiting.
        failed[next] = true;
        return true;
    }
    // The state the frame traces with (no blending, depth test on), so that
    // the driver's code for it is what the switch will use; one pixel of the
    // bound framebuffer, which the next frame draws over.
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    // Covers the blend, depth, scissor and viewport state changed below. The program, the buffer
    // bindings and the vertex array are not part of it and are reset by hand.
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_SCISSOR_TEST);
    glViewport(viewport[0], viewport[1], 1, 1);
    glUseProgram(built);
    const GLuint block = glGetUniformBlockIndex(built, "iStoneBlock");
    if (block != GL_INVALID_INDEX)
        glUniformBlockBinding(built, block, stoneBlockBinding);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, 16, nullptr);
    glEnableVertexAttribArray(0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    glDrawElements(GL_TRIANGLE_STRIP, 4, GL_UNSIGNED_SHORT, nullptr);
    glDisableVertexAttribArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glUseProgram(0);
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    glPopAttrib();
    // Hands the commands to the driver without waiting for them to finish.
    glFlush();
    spare[next] = built;
    return true;
}

// Needs the program bound, and a viewport and spacing that are not zero, as it divides by them. Q
// has to be greater than P for the root below. The negated comparison also turns away a size that
// is not a number.
void BoardScene::setMetrics(const BoardMetrics& m)
{
    if (!ready || !(m.size > 0.0f))
        return;
    const float W = viewportWidth;
    const float H = viewportHeight;
    const float s = m.spacing, D = m.stoneDiameter, E = m.stoneHeight, F = m.bandHeight;
    const float R = m.stoneRadius, C = m.sphereOffset, G = m.bandOffset, P = m.bandRadius;
    const float Q = m.outerRadius;
    // Chosen so that the ellipse with half-axes Q and r2 has height F / 2 at radius P. With Q = 5,
    // P = 4 and F = 3, r2 is 15 / 6 = 2.5, and at radius 4 the height is 2.5 * 3 / 5 = 1.5.
    const float r2 = F * Q / (2.0f * std::sqrt(Q * Q - P * P));
    const float Q2 = Q * Q;
    const float r22 = r2 * r2;
    glUniform1f(locations[UFNdim], m.size);
    // These three shrink as the window's pixel count grows: at 200 by 100 they are 0.01, about
    // 0.0071 and 0.08. A resize therefore needs the metrics sent again.
    glUniform1f(locations[UBoardaa], std::sqrt(2.0f / W / H));
    glUniform1f(locations[UBoardbb], std::sqrt(1.0f / W / H));
    glUniform1f(locations[UBoardcc], 8.0f * std::sqrt(2.0f / W / H));
    glUniform1f(locations[UWw], s);
    glUniform1f(locations[UIww], 1.0f / s);
    glUniform1f(locations[UW], D);
    glUniform1f(locations[UH], E);
    glUniform1f(locations[UStoneRadius], R);
    glUniform1f(locations[UD], C);
    glUniform1f(locations[UStoneRadius2], R * R);
    const glm::vec3 dn(0.0f, C, 0.0f);
    glUniform3fv(locations[UDn], 1, glm::value_ptr(dn));
    glUniform1f(locations[UB], F);
    glUniform1f(locations[UY], G);
    glUniform1f(locations[UPx], P);
    glUniform1f(locations[UPxs], (D / 2.0f - P) / 2.0f);
    glUniform1f(locations[UR1], Q);
    glUniform1f(locations[UR2], r2);
    // The equation of the ellipsoid with half-axes Q, r2, Q, multiplied out to avoid divisions:
    // rrr holds the factors of x², y² and z², and this is the right-hand side. For Q = 5 and r2 =
    // 2.5 they are 156.25, 625, 156.25 and 3906.25.
    glUniform1f(locations[UR123r123], Q2 * Q2 * r22);
    const glm::vec3 rrr(Q2 * r22, Q2 * Q2, Q2 * r22);
    glUniform3fv(locations[URrr], 1, glm::value_ptr(rrr));
    glUniform1f(locations[UR1r1ir2ir2], Q2 / r22);
    const glm::vec3 maxBound(1.2f, E, 1.2f);
    glUniform3fv(locations[UMaxBound], 1, glm::value_ptr(maxBound));
    glUniform1f(locations[UDw], 0.015f * s);
    glUniform1f(locations[UIscale], 0.2f / s);
    glUniform1f(locations[UGamma], gamma);
    glUniform1f(locations[UContrast], contrast);
    glUniform1f(locations[UBowlRadius], m.bowlRadius);
    glUniform1f(locations[UBowlRadius2], m.bowlRadius2);
    // Reads two vectors in a row, so bowlCentres has to hold both without a gap.
    glUniform3fv(locations[UCc], 2, glm::value_ptr(m.bowlCentres[0]));
}

// Only stores the value. Like the contrast, it reaches the shader through setMetrics(), so the
// change shows after a draw with DirtyMetrics or DirtySize.
void BoardScene::setGamma(float value)
{
    gamma = value;
    logger->debug("setting gamma = {0}", value);
}

void BoardScene::setContrast(float value)
{
    contrast = value;
    logger->debug("setting contrast = {0}", value);
}

// Stored for setMetrics(); the iResolution uniform comes from the view's own size instead.
void BoardScene::setViewport(float width, float height)
{
    viewportWidth = width;
    viewportHeight = height;
}

void BoardScene::setModelView(const glm::mat4& matrix)
{
    glUniformMatrix4fv(locations[UModelView], 1, GL_FALSE, glm::value_ptr(matrix));
}

void BoardScene::setTranslate(const glm::vec3& translate)
{
    glUniform3fv(locations[UTranslate], 1, glm::value_ptr(translate));
}

void BoardScene::bindProgram() { glUseProgram(program); }
void BoardScene::unbindProgram() { glUseProgram(0); }

// Frees the current program and the parked ones. Each handle is set to 0, so a second call finds
// nothing to delete.
void BoardScene::deleteProgram()
{
    if (program != 0)
        glDeleteProgram(program);
    program = 0;
    for (GLuint& kept : spare) {
        if (kept != 0)
            glDeleteProgram(kept);
        kept = 0;
    }
}

// With animationStart 10 and no offset, a clock of 10.2 gives 0.2, as long as animDuration is not
// shorter.
float BoardScene::timeAt(float now) const
{
    // Past its end the start animation rests at its last picture whatever the clock says.
    return view->animating ? std::min(now + view->animationOffset - view->animationStart, animDuration) : animDuration;
}

// Uniforms keep their values inside a program, so only what dirtyBits names is sent again, besides
// the time, resolution and translation, which go out with each draw.
void BoardScene::draw(const SceneFrame& frame, int dirtyBits, float now)
{
    if (!ready)
        return;
    // A new size changes the metrics too, so this branch sends both and the other one is not
    // needed.
    if (dirtyBits & DirtySize) {
        glUniform1i(locations[UNdim], frame.size);
        setMetrics(frame.metrics);
    } else if (dirtyBits & DirtyMetrics) {
        setMetrics(frame.metrics);
    }
    glPushAttrib(GL_ALL_ATTRIB_BITS);

    glUniform1f(locations[UTime], timeAt(now));
    glUniform2f(locations[UResolution], view->viewWidth, view->viewHeight);

    if (dirtyBits & DirtyBoard) {
        logger->debug("place stones via glBufferData()");
        glUniform1i(locations[UBlackCaptured], frame.capturedBlack);
        glUniform1i(locations[UWhiteCaptured], frame.capturedWhite);
        // Reads 64 vectors, whatever the board size, so ddc must hold that many.
        glUniform3fv(locations[UDdc], 64, glm::value_ptr(frame.ddc[0]));
        glBindBuffer(GL_UNIFORM_BUFFER, stoneBuffer);
        // Copies stoneBlockBytes bytes, so points must be at least that large. The whole block is
        // replaced at once, which also fills the empty buffer left by adoptProgram().
        glBufferData(GL_UNIFORM_BUFFER, stoneBlockBytes, frame.points.data(), GL_DYNAMIC_DRAW);
        glBindBuffer(GL_UNIFORM_BUFFER, 0);
    }
    glUniform3fv(locations[UTranslate], 1, view->camera.cameraTranslation);

    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, 16, nullptr);
    glEnableVertexAttribArray(0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    // Without a program the quad would go through the fixed-function pipeline
    // and paint the whole frame; a failed build draws nothing instead.
    if (program != 0)
        glDrawElements(GL_TRIANGLE_STRIP, 4, GL_UNSIGNED_SHORT, nullptr);
    glDisableVertexAttribArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glUseProgram(0);

    glPopAttrib();
}
