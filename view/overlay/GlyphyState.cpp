#include "view/overlay/GlyphyState.h"

#include <string>
#include <vector>

#include <glyphy/glyphy.h>

#include "game/Logger.h"
#include "view/ShaderSource.h"
#include "view/overlay/OverlayProgramError.h"

namespace {

std::string infoLog(GLuint object, bool isShader)
{
    GLint length = 0;
    if (isShader)
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    else
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    if (length <= 0)
        return {};
    std::vector<GLchar> text(static_cast<size_t>(length) + 1, '\0');
    if (isShader)
        glGetShaderInfoLog(object, length, nullptr, text.data());
    else
        glGetProgramInfoLog(object, length, nullptr, text.data());
    return text.data();
}

} // namespace

GlyphyState::GlyphyState() : logger(consoleLogger())
{
    program = createOverlayProgram(logger);
    atlas = std::make_shared<GlyphyAtlas>(atlasWidth, atlasHeight, atlasItemWidth, atlasItemHeight);
}

GlyphyState::~GlyphyState()
{
    glDeleteProgram(program);
}

void GlyphyState::setup()
{
    glUseProgram(program);
    atlas->setUniforms();
    setUniform(program, "u_debug", debug, debug);
    setUniform(program, "u_contrast", contrast, contrast);
    setUniform(program, "u_gamma_adjust", gammaAdjust, gammaAdjust);
    setUniform(program, "u_outline", outline, outline);
    setUniform(program, "u_outline_thickness", outlineThickness, outlineThickness);
    setUniform(program, "u_boldness", boldness, boldness);
    glUniform4fv(glGetUniformLocation(program, "u_color"), 1, colour);
    setUniform(program, "u_depth", depth, depth);
    uploadedDepth = depth;
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

void GlyphyState::apply()
{
    glUseProgram(program);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glUniform4fv(glGetUniformLocation(program, "u_color"), 1, colour);
    // The program keeps its uniforms: an unchanged depth needs neither upload nor log line.
    if (depth != uploadedDepth) {
        setUniform(program, "u_depth", depth, depth);
        uploadedDepth = depth;
    }
}

void GlyphyState::setColor(const float rgba[4])
{
    for (int i = 0; i < 4; ++i)
        colour[i] = rgba[i];
}

void GlyphyState::setDepth(float value)
{
    depth = value;
}

void GlyphyState::setMatViewProjection(const float matrix[16])
{
    glUniformMatrix4fv(glGetUniformLocation(program, "u_matViewProjection"), 1, GL_FALSE, matrix);
}

void GlyphyState::setUniform(GLuint program, const char* name, double& field, double value)
{
    field = value;
    glUniform1f(glGetUniformLocation(program, name), static_cast<float>(value));
    logger->debug("Setting {} to {}", name + 2, value);
}

GLuint createOverlayProgram(const std::shared_ptr<spdlog::logger>& logger)
{
    // A file that cannot be read is empty text; the build then fails and says so.
    const std::string vertexText = readFile("data/glsl/overlay-vertex.glsl");
    const std::string fragmentText = readFile("data/glsl/overlay-fragment.glsl");
    const std::string atlasText = readFile("data/glsl/overlay-atlas.glsl");

    const char* const vertexStrings[] = {"#version 110\n", vertexText.c_str()};
    const char* const fragmentStrings[] = {
        "#version 110\n",           atlasText.c_str(),
        glyphy_common_shader_source(), "#define GLYPHY_SDF_PSEUDO_DISTANCE 1\n",
        glyphy_sdf_shader_source(),    fragmentText.c_str()};

    const GLuint vertexShader = compileOverlayShader(GL_VERTEX_SHADER, 2, vertexStrings, logger);
    GLuint fragmentShader = 0;
    try {
        fragmentShader = compileOverlayShader(GL_FRAGMENT_SHADER, 6, fragmentStrings, logger);
    } catch (...) {
        glDeleteShader(vertexShader);
        throw;
    }

    const GLuint program = glCreateProgram();
    glAttachShader(program, vertexShader);
    glAttachShader(program, fragmentShader);
    glLinkProgram(program);
    glDeleteShader(vertexShader);
    glDeleteShader(fragmentShader);

    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked == GL_TRUE)
        return program;

    logger->warn("Program failed to link");
    const std::string log = infoLog(program, false);
    if (!log.empty())
        logger->warn("{}", log);
    glDeleteProgram(program);
    throw OverlayProgramError("the overlay shader program failed to link");
}

GLuint compileOverlayShader(GLenum type, GLsizei count, const char* const* strings,
                            const std::shared_ptr<spdlog::logger>& logger)
{
    const GLuint shader = glCreateShader(type);
    if (shader == 0)
        return 0;
    glShaderSource(shader, count, strings, nullptr);
    glCompileShader(shader);

    GLint compiled = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled == GL_TRUE)
        return shader;

    const char* kind = type == GL_VERTEX_SHADER ? "Vertex" : "Fragment";
    logger->warn("{} shader failed to compile\n", kind);
    const std::string log = infoLog(shader, true);
    if (!log.empty())
        logger->warn("{}", log);
    glDeleteShader(shader);
    throw OverlayProgramError(std::string("the overlay ") + kind + " shader failed to compile");
}
