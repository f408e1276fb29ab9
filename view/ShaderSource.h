#pragma once

#include <string>
#include <vector>

#include <GL/glew.h>

// The whole text file, each line followed by a newline; empty when the file
// cannot be read as a shader file (nothing is logged).
std::string readFile(const std::string& path);

// One shader file as read under the shader bound, or why it cannot be used.
struct ShaderText {
    std::string text;     // empty whenever fault is set
    std::string fault;    // empty when the text is usable: "it is a FIFO", "it is empty", ...
    bool missing = false; // no such file: the fault is only that it cannot be read
};

// Reads a shader file without blocking (a FIFO, a device or a directory is
// refused) and never past shaderTextLimit bytes; refuses an empty file and
// one that is not UTF-8 text (NUL bytes, UTF-16), which the compiler would
// cut or misread. Logs nothing; any thread.
ShaderText loadShaderText(const std::string& path);

// Where each line of a shader's source text came from, so that the compiler's
// line numbers can be given as file and line.
class ShaderLineMap {
public:
    struct Origin {
        int file = 0; // index into files()
        int line = 0; // 1-based, in that file
    };

    // Appends the lines of text, all from the named file, starting at line first.
    void append(const std::string& file, const std::string& text, int first = 1);
    // Appends one line that came from line of file.
    void appendLine(int file, int line);
    // The index of a file name, added when new.
    int fileIndex(const std::string& file);

    const std::vector<std::string>& files() const { return fileNames; }
    // Origin of a 1-based line of the whole text, or of the line after its end
    // (where compilers report a text cut short); false when out of range.
    bool origin(long line, Origin& out) const;
    std::size_t lineCount() const { return origins.size(); }

private:
    std::vector<std::string> fileNames;
    std::vector<Origin> origins;
};

// The compiler's log with every "0:LINE(COL)" position at a line start, LINE
// counted over the whole text, rewritten as "FILE:LINE(COL)". Other lines
// are left as they are.
std::string placeCompileLog(const std::string& log, const ShaderLineMap& map);

// A shader file with its `#include "name"` lines replaced by the named files
// (found beside the including one, nested at most a few deep): the scene's
// modes share their functions that way. A file that loadShaderText refuses,
// an include line that is malformed or too long, and an expansion that grows
// too large are each logged with the file and line, and left out, so the
// compiler then says what is missing. Linear in the text read.
std::string readShaderFile(const std::string& path);

// A shader's text as expanded from its files, with where each line came from.
struct ExpandedShader {
    std::string text;
    ShaderLineMap map;
};

// readShaderFile with the origin of every line kept beside the text, so that
// a compile error can name the file and line it is in.
ExpandedShader expandShaderFile(const std::string& path);

// The bounds readShaderFile applies: a longer line is refused, and so is an
// include whose name is longer or that would take the text past the size.
// The size keeps a build on the UI thread near a second at worst on the
// software renderer, whose cost grows faster than the text: the 3D scene
// (some 31 KB) grown to 48 KiB with code it calls took 1.2 s there, to 64 KiB
// 2 to 5 s, to 128 KiB 10 s and more (tests/view/shader_size_bench).
inline constexpr std::size_t shaderLineLimit = 16384;
inline constexpr std::size_t shaderIncludeNameLimit = 255;
inline constexpr std::size_t shaderTextLimit = 48u << 10;

// Whether a program is linked with both its stages: a stage that did not compile
// is left out of the scene's program, which may still link. Needs a current GL context.
bool programComplete(GLuint program);

// Compiles one shader stage from source. Returns the shader name, or 0 after
// logging the compiler's log at error level on "console". Needs a current GL context.
GLuint shaderCompileFromString(GLenum type, const std::string& source);
// The same for an expanded file, whose log gives its positions as file and line.
GLuint shaderCompileFromString(GLenum type, const ExpandedShader& source);
