#include "view/overlay/GlyphyState.h"

#include <iterator>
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

// The first line of a driver's log, without its newline.
std::string firstLine(const std::string& log)
{
    const std::size_t end = log.find('\n');
    return end == std::string::npos ? log : log.substr(0, end);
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
    const char* const vertexPath = "data/glsl/overlay-vertex.glsl";
    const char* const fragmentPath = "data/glsl/overlay-fragment.glsl";
    const char* const atlasPath = "data/glsl/overlay-atlas.glsl";
    // A file that cannot be read is empty text; the build then fails, and the
    // failure names the file.
    std::string unreadable;
    for (const char* path : {vertexPath, fragmentPath, atlasPath})
        if (!fileReadable(path)) {
            logger->error("Overlay shader file {} cannot be read", path);
            if (unreadable.empty())
                unreadable = path;
        }
    const std::string vertexText = readFile(vertexPath);
    const std::string fragmentText = readFile(fragmentPath);
    const std::string atlasText = readFile(atlasPath);

    const char* const vertexStrings[] = {"#version 110\n", vertexText.c_str()};
    const char* const fragmentStrings[] = {
        "#version 110\n",           atlasText.c_str(),
        glyphy_common_shader_source(), "#define GLYPHY_SDF_PSEUDO_DISTANCE 1\n",
        glyphy_sdf_shader_source(),    fragmentText.c_str()};
    const char* const fragmentNames[] = {"(overlay prelude)", atlasPath, "(GLyphy common GLSL)", "(overlay prelude)",
                                         "(GLyphy SDF GLSL)", fragmentPath};
    ShaderLineMap vertexLines;
    vertexLines.append("(overlay prelude)", vertexStrings[0]);
    vertexLines.append(vertexPath, vertexText);
    ShaderLineMap fragmentLines;
    for (std::size_t i = 0; i < std::size(fragmentStrings); ++i)
        fragmentLines.append(fragmentNames[i], fragmentStrings[i]);

    GLuint vertexShader = 0;
    GLuint fragmentShader = 0;
    try {
        vertexShader = compileOverlayShader(GL_VERTEX_SHADER, 2, vertexStrings, logger, &vertexLines);
        fragmentShader = compileOverlayShader(GL_FRAGMENT_SHADER, 6, fragmentStrings, logger, &fragmentLines);
    } catch (const OverlayProgramError&) {
        glDeleteShader(vertexShader);
        if (!unreadable.empty())
            throw OverlayProgramError("the overlay shader file " + unreadable + " cannot be read");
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
    if (!unreadable.empty())
        throw OverlayProgramError("the overlay shader file " + unreadable + " cannot be read");
    throw OverlayProgramError(std::string("the overlay shader program of ") + vertexPath + ", " + fragmentPath +
                              " and " + atlasPath + " failed to link: " + firstLine(log));
}

GLuint compileOverlayShader(GLenum type, GLsizei count, const char* const* strings,
                            const std::shared_ptr<spdlog::logger>& logger, const ShaderLineMap* origins)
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
    std::string log = infoLog(shader, true);
    if (origins != nullptr)
        log = placeCompileLog(log, *origins);
    if (!log.empty())
        logger->warn("{}", log);
    glDeleteShader(shader);
    // The first error names the file and line where it was found.
    throw OverlayProgramError(std::string("the overlay ") + kind + " shader failed to compile: " + firstLine(log));
}
