#pragma once

#include <string>

#include <GL/glew.h>

// The whole text file, each line followed by a newline; empty when the file
// cannot be opened (nothing is logged).
std::string readFile(const std::string& path);

// A shader file with its `#include "name"` lines replaced by the named files
// (found beside the including one, nested at most a few deep): the scene's
// modes share their functions that way. An included file that cannot be read
// is logged and left out, so the compiler then says what is missing.
std::string readShaderFile(const std::string& path);

// Compiles one shader stage from source. Returns the shader name, or 0 after
// logging the compiler's log at error level on "console". Needs a current GL context.
GLuint shaderCompileFromString(GLenum type, const std::string& source);
