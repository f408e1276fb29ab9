#include "view/ShaderSource.h"

#include <fstream>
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
