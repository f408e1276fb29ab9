/*
 * Turns shader files into compiled shader objects: readShaderFile() splices in the included files
 * through the recursive expandIncludes(), and shaderCompileFromString() gives the resulting text
 * to GL. Failures come back as shorter or empty text, or as shader name 0, which the caller must
 * check.
 */
#include "view/ShaderSource.h"

#include <fstream>
#include <regex>
#include <sstream>
#include <vector>

#include "game/Logger.h"

std::string readFile(const std::string& path)
{
    std::ifstream in(path);
    if (!in)
        return {};
    std::string text;
    std::string line;
    while (std::getline(in, line)) {
        text += line;
        text += '\n';
    }
    return text;
}

namespace {

std::string expandIncludes(const std::string& path, int depth)
{
    static const std::regex include(R"re(^\s*#include\s+"([^"]+)"\s*$)re");
    const std::string text = readFile(path);
    // An empty included file is reported as well, since readFile() returns the same for both; the
    // top file at depth 0 is not reported here.
    if (text.empty() && depth > 0)
        consoleLogger()->error("Shader file {} cannot be read", path);
    const auto slash = path.find_last_of('/');
    // Keeps the slash, so data/glsl/a.glsl gives data/glsl/ and an include name can simply be
    // appended.
    const std::string dir = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    std::istringstream lines(text);
    std::string out;
    std::smatch match;
    for (std::string line; std::getline(lines, line);) {
        if (std::regex_match(line, match, include)) {
            // Also ends files that include each other: one at depth 4 still gives its own lines,
            // but its includes are dropped.
            if (depth >= 4) {
                consoleLogger()->error("Shader file {}: includes nested too deep at {}", path, match[1].str());
                continue;
            }
            out += expandIncludes(dir + match[1].str(), depth + 1);
        } else {
            out += line + '\n';
        }
    }
    return out;
}

} // namespace

std::string readShaderFile(const std::string& path) { return expandIncludes(path, 0); }

GLuint shaderCompileFromString(GLenum type, const std::string& source)
{
    const GLuint shader = glCreateShader(type);
    const GLchar* text = source.data();
    const GLint length = static_cast<GLint>(source.size());
    glShaderSource(shader, 1, &text, &length);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE)
        return shader;
    GLint logLength = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &logLength);
    std::vector<GLchar> log(static_cast<size_t>(logLength > 0 ? logLength : 1), '\0');
    glGetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), nullptr, log.data());
    consoleLogger()->error("shaderCompileFromString(): Unable to compile: {}", log.data());
    glDeleteShader(shader);
    return 0;
}
