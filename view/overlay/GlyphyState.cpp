/*
 * Builds the overlay's GLSL program and holds the drawing parameters that go with it. The
 * constructor calls createOverlayProgram, which loads three data files, joins them with GLyphy's
 * own sources, compiles both stages through compileOverlayShader and links them; a failure is
 * logged and leaves as an OverlayProgramError. setup makes the program current and uploads every
 * parameter once, and apply later restores the program, blending and colour. setColor and setDepth
 * only store values until one of these two runs, while setMatViewProjection writes at once and so
 * needs the program in use.
 */
#include "view/overlay/GlyphyState.h"

#include <iterator>
#include <string>
#include <vector>

#include <glyphy/glyphy.h>

#include "game/Logger.h"
#include "view/ShaderSource.h"
#include "view/overlay/OverlayProgramError.h"

namespace {

// Shaders and programs have separate query calls, hence the flag. The object must still exist, so
// callers read the log before deleting it.
std::string infoLog(GLuint object, bool isShader)
{
    GLint length = 0;
    if (isShader)
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    else
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    if (length <= 0)
        return {};
    // One extra zero keeps the text terminated whatever the driver writes; the returned string
    // ends at the first zero.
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

// The file named at the start of the first line of a placed log that starts
// with a place ("FILE:LINE(COLUMN)"), or empty.
std::string firstPlacedFile(const std::string& placed)
{
    // For "data/glsl/overlay-atlas.glsl:12(5): error" the colon before the bracket is found, 12
    // passes as all digits, and the path is returned. A name that itself opens with a bracket,
    // such as "(overlay prelude)", has no colon before it and gives an empty result.
    const std::string line = firstLine(placed);
    const std::size_t open = line.find('(');
    const std::size_t colon = open == std::string::npos ? std::string::npos : line.rfind(':', open);
    if (colon == std::string::npos || colon == 0 || colon + 1 == open ||
        line.find_first_not_of("0123456789", colon + 1) != open)
        return {};
    return line.substr(0, colon);
}

} // namespace

GlyphyState::GlyphyState()
    : logger(consoleLogger())
{
    // A build failure throws here, before the atlas texture is created and without the destructor
    // running; createOverlayProgram has by then deleted the GL objects it made.
    program = createOverlayProgram(logger);
    atlas = std::make_shared<GlyphyAtlas>(atlasWidth, atlasHeight, atlasItemWidth, atlasItemHeight);
}

GlyphyState::~GlyphyState() { glDeleteProgram(program); }

void GlyphyState::setup()
{
    glUseProgram(program);
    // The atlas writes to the current program, so this must follow glUseProgram.
    atlas->setUniforms();
    // The field is passed both as target and as value: it keeps its value, and the call serves to
    // upload and log it.
    setUniform(program, "u_debug", debug, debug);
    setUniform(program, "u_contrast", contrast, contrast);
    setUniform(program, "u_gamma_adjust", gammaAdjust, gammaAdjust);
    setUniform(program, "u_outline", outline, outline);
    setUniform(program, "u_outline_thickness", outlineThickness, outlineThickness);
    setUniform(program, "u_boldness", boldness, boldness);
    glUniform4fv(glGetUniformLocation(program, "u_color"), 1, colour);
    setUniform(program, "u_depth", depth, depth);
    // Remembering the uploaded value lets apply skip the depth until setDepth changes it.
    uploadedDepth = depth;
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

// Other drawing may have switched program or blending since the last call, so these are set again
// each time. The parameters that only setup uploads are not refreshed here.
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

void GlyphyState::setDepth(float value) { depth = value; }

void GlyphyState::setMatViewProjection(const float matrix[16])
{
    glUniformMatrix4fv(glGetUniformLocation(program, "u_matViewProjection"), 1, GL_FALSE, matrix);
}

void GlyphyState::setUniform(GLuint program, const char* name, double& field, double value)
{
    // The field keeps the double while GL gets a float. The upload goes to the current program, so
    // the program passed in must be the one in use.
    field = value;
    glUniform1f(glGetUniformLocation(program, name), static_cast<float>(value));
    // Adding 2 drops the "u_" prefix, so "u_gamma_adjust" is logged as "gamma_adjust".
    logger->debug("Setting {} to {}", name + 2, value);
}

GLuint createOverlayProgram(const std::shared_ptr<spdlog::logger>& logger)
{
    const char* const vertexPath = "data/glsl/overlay-vertex.glsl";
    const char* const fragmentPath = "data/glsl/overlay-fragment.glsl";
    const char* const atlasPath = "data/glsl/overlay-atlas.glsl";
    // A file that cannot be used is empty text; the build then fails, and the
    // failure names the file.
    std::string refused;
    // Every unusable file gets its own log line, but only the first is kept in refused for the
    // exception. Returning empty text lets the remaining files still be loaded and checked.
    const auto load = [&](const char* path) {
        ShaderText file = loadShaderText(path);
        if (file.fault.empty())
            return std::move(file.text);
        const std::string what = file.missing ? std::string("cannot be read") : "is refused: " + file.fault;
        logger->error("Overlay shader file {} {}", path, what);
        if (refused.empty())
            refused = std::string("the overlay shader file ") + path + " " + what;
        return std::string();
    };
    const std::string vertexText = load(vertexPath);
    const std::string fragmentText = load(fragmentPath);
    const std::string atlasText = load(atlasPath);

    // The version directive must come before any other GLSL, so it is a string of its own ahead of
    // the file's text.
    const char* const vertexStrings[] = {"#version 110\n", vertexText.c_str()};
    // Order matters, since the strings are compiled as one text: the atlas code precedes the
    // library that uses it, the define precedes the SDF source it configures, and the fragment
    // file can use all of them.
    const char* const fragmentStrings[] = {"#version 110\n",
                                           atlasText.c_str(),
                                           glyphy_common_shader_source(),
                                           "#define GLYPHY_SDF_PSEUDO_DISTANCE 1\n",
                                           glyphy_sdf_shader_source(),
                                           fragmentText.c_str()};
    const char* const fragmentNames[] = {"(overlay prelude)", atlasPath,           "(GLyphy common GLSL)",
                                         "(overlay prelude)", "(GLyphy SDF GLSL)", fragmentPath};
    // The data file each string's errors are laid to: the library texts read
    // what the atlas file defines before them, and only the fragment file
    // comes after them.
    const char* const fragmentBlame[] = {atlasPath, atlasPath, atlasPath, atlasPath, atlasPath, fragmentPath};
    // Two maps are kept for each stage: one names the string an error really lies in, the other
    // the data file to check for it. They get the same texts in the same order, so a line number
    // means the same place in both.
    ShaderLineMap vertexLines;
    vertexLines.append("(overlay prelude)", vertexStrings[0]);
    vertexLines.append(vertexPath, vertexText);
    ShaderLineMap vertexBlame;
    vertexBlame.append(vertexPath, vertexStrings[0]);
    vertexBlame.append(vertexPath, vertexText);
    ShaderLineMap fragmentLines;
    ShaderLineMap fragmentBlameLines;
    for (std::size_t i = 0; i < std::size(fragmentStrings); ++i) {
        fragmentLines.append(fragmentNames[i], fragmentStrings[i]);
        fragmentBlameLines.append(fragmentBlame[i], fragmentStrings[i]);
    }
    // An error past the end of the text (a missing main, an open brace) is the
    // last file's, even when that file added no line.
    fragmentBlameLines.appendLine(fragmentBlameLines.fileIndex(fragmentPath), 0);

    // Zero lets the handler below delete the vertex shader even when its own compile failed, as
    // glDeleteShader ignores 0.
    GLuint vertexShader = 0;
    GLuint fragmentShader = 0;
    try {
        vertexShader = compileOverlayShader(GL_VERTEX_SHADER, 2, vertexStrings, logger, &vertexLines, &vertexBlame);
        fragmentShader =
            compileOverlayShader(GL_FRAGMENT_SHADER, 6, fragmentStrings, logger, &fragmentLines, &fragmentBlameLines);
    } catch (const OverlayProgramError&) {
        // compileOverlayShader deletes the shader it fails on, so only a vertex shader finished
        // earlier can be left to free.
        glDeleteShader(vertexShader);
        // When a file was refused, its empty text makes the compile error misleading, so the
        // refusal is reported instead.
        if (!refused.empty())
            throw OverlayProgramError(refused);
        throw;
    }

    const GLuint program = glCreateProgram();
    glAttachShader(program, vertexShader);
    glAttachShader(program, fragmentShader);
    glLinkProgram(program);
    // Attached shaders are only marked for deletion and go away with the program, so no handle has
    // to be kept.
    glDeleteShader(vertexShader);
    glDeleteShader(fragmentShader);

    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked == GL_TRUE)
        return program;

    logger->warn("Program failed to link");
    // The log belongs to the program and must be read before glDeleteProgram.
    const std::string log = infoLog(program, false);
    if (!log.empty())
        logger->warn("{}", log);
    glDeleteProgram(program);
    // Missing text may still compile and show up only at the link, so the refused file takes
    // precedence here too.
    if (!refused.empty())
        throw OverlayProgramError(refused);
    throw OverlayProgramError(std::string("the overlay shader program of ") + vertexPath + ", " + fragmentPath +
                              " and " + atlasPath + " failed to link: " + firstLine(log));
}

GLuint compileOverlayShader(GLenum type, GLsizei count, const char* const* strings,
                            const std::shared_ptr<spdlog::logger>& logger, const ShaderLineMap* origins,
                            const ShaderLineMap* blame)
{
    const GLuint shader = glCreateShader(type);
    if (shader == 0)
        return 0;
    // No length array is given, so each string must be zero-terminated.
    glShaderSource(shader, count, strings, nullptr);
    glCompileShader(shader);

    GLint compiled = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled == GL_TRUE)
        return shader;

    const char* kind = type == GL_VERTEX_SHADER ? "Vertex" : "Fragment";
    logger->warn("{} shader failed to compile\n", kind);
    const std::string driverLog = infoLog(shader, true);
    // With a line map, the driver's positions in the joined text are turned into named files and
    // lines; without one the log is used as it came.
    const std::string log = origins != nullptr ? placeCompileLog(driverLog, *origins) : driverLog;
    if (!log.empty())
        logger->warn("{}", log);
    glDeleteShader(shader);
    // The first error names the file and line where it was found; one found
    // in a text of the program's own (a library, a prelude) also names the
    // data file it was laid to.
    std::string reason = std::string("the overlay ") + kind + " shader failed to compile";
    if (blame != nullptr) {
        const std::string file = firstPlacedFile(placeCompileLog(driverLog, *blame));
        // The hint is added only when the first line does not already start with that file. An
        // error inside the SDF library thus gains "(check data/glsl/overlay-atlas.glsl)", while
        // one in the fragment file itself gains nothing.
        if (!file.empty() && firstLine(log).rfind(file + ":", 0) != 0)
            reason += " (check " + file + ")";
    }
    // Only the first line of the log goes into the exception, to keep the message short; the full
    // log has already been written as a warning.
    throw OverlayProgramError(reason + ": " + firstLine(log));
}
