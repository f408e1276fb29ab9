/*
 * Loads shader text, pastes its includes in and compiles it, so that compile errors name the file
 * and line they came from. expandShaderFile runs expandIncludes recursively over one shared
 * Expansion, which gains one line map entry for each line of text it gains. compileStage hands the
 * text to GL and, on failure, passes the driver's log through placeCompileLog, which looks its
 * line numbers up in that map. Text and map must therefore grow in step. Refused files and lines
 * are logged and left out, and expansion goes on until a size or count limit stops it.
 */
#include "view/ShaderSource.h"

#include <cstdlib>
#include <string_view>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "game/DataFile.h"
#include "game/Logger.h"

// Either fault is empty and text is set, or fault gives the reason and text stays empty. missing
// separates an absent file from one that was refused.
ShaderText loadShaderText(const std::string& path)
{
    ShaderText result;
    DataFile file = readDataFile(path, shaderTextLimit);
    if (!file) {
        result.missing = file.status == DataFile::Status::Missing;
        result.fault = result.missing ? "it does not exist" : file.reason;
        return result;
    }
    // A file of blanks alone counts as empty too, since the search finds nothing in either case.
    if (file.bytes.find_first_not_of(" \t\r\n\v\f") == std::string::npos)
        result.fault = "it is empty";
    else
        result.fault = textFault(file.bytes);
    if (result.fault.empty())
        result.text = std::move(file.bytes);
    return result;
}

// Drops the fault, so a missing or refused file reads as an empty string. Other text ends in a
// newline, which lets more text be appended without joining two lines.
std::string readFile(const std::string& path)
{
    std::string text = loadShaderText(path).text;
    if (!text.empty() && text.back() != '\n')
        text += '\n';
    return text;
}

void ShaderLineMap::append(const std::string& file, const std::string& text, int first)
{
    const int index = fileIndex(file);
    int line = first;
    for (std::size_t at = 0; at < text.size(); ++line) {
        appendLine(index, line);
        const std::size_t end = text.find('\n', at);
        at = end == std::string::npos ? text.size() : end + 1;
    }
}

void ShaderLineMap::appendLine(int file, int line) { origins.push_back({file, line}); }

// Returns the existing index of a known name, so a file included twice has one entry. Indices stay
// valid because names are only added at the end.
int ShaderLineMap::fileIndex(const std::string& file)
{
    for (std::size_t i = 0; i < fileNames.size(); ++i)
        if (fileNames[i] == file)
            return static_cast<int>(i);
    fileNames.push_back(file);
    return static_cast<int>(fileNames.size()) - 1;
}

bool ShaderLineMap::origin(long line, Origin& out) const
{
    if (line < 1 || static_cast<std::size_t>(line) > origins.size() + 1 || fileNames.empty())
        return false;
    if (static_cast<std::size_t>(line) <= origins.size()) {
        out = origins[static_cast<std::size_t>(line) - 1];
    } else if (origins.empty()) {
        out = {0, 1}; // an empty text: its first file's start
    } else {
        // The end of the text, where a compiler reports what is still missing.
        out = {origins.back().file, origins.back().line + 1};
    }
    return true;
}

bool programComplete(GLuint program)
{
    // glIsProgram comes first because querying a name that is no program raises a GL error.
    if (program == 0 || glIsProgram(program) != GL_TRUE)
        return false;
    GLint linked = GL_FALSE;
    GLint shaders = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    glGetProgramiv(program, GL_ATTACHED_SHADERS, &shaders);
    // Counts shaders still attached, so a linked program whose shaders were detached is reported
    // as incomplete.
    return linked == GL_TRUE && shaders >= 2;
}

std::string placeCompileLog(const std::string& log, const ShaderLineMap& map)
{
    std::string out;
    out.reserve(log.size());
    std::size_t at = 0;
    while (at < log.size()) {
        std::size_t end = log.find('\n', at);
        end = end == std::string::npos ? log.size() : end + 1;
        const std::string_view line(log.data() + at, end - at);
        // Drivers write "SOURCE:LINE(COLUMN): ..."; only source string 0 is ours.
        std::size_t colon = line.find_first_not_of("0123456789");
        long number = 0;
        std::size_t digitsEnd = colon;
        ShaderLineMap::Origin origin;
        bool placed = false;
        if (colon != std::string_view::npos && colon > 0 && line[colon] == ':' && line.substr(0, colon) == "0") {
            digitsEnd = line.find_first_not_of("0123456789", colon + 1);
            // The distance includes the colon, so at most nine digits pass, which fits even a
            // 32-bit long.
            if (digitsEnd != std::string_view::npos && digitsEnd > colon + 1 && digitsEnd - colon <= 10 &&
                line[digitsEnd] == '(') {
                number = std::strtol(std::string(line.substr(colon + 1, digitsEnd - colon - 1)).c_str(), nullptr, 10);
                placed = map.origin(number, origin);
            }
        }
        if (placed)
            out += fmt::format("{}:{}", map.files()[static_cast<std::size_t>(origin.file)], origin.line);
        // Starting at digitsEnd keeps the column and message and drops only the "0:12" part. The
        // line's own newline is copied with it.
        out.append(line.substr(placed ? digitsEnd : 0));
        at = end;
    }
    return out;
}

namespace {

// The top file has depth 0, so files at depths 1 to 4 are read and an include inside a depth 4
// file is refused.
constexpr int includeDepthLimit = 4;
constexpr int includeCountLimit = 1000;
constexpr const char* blanks = " \t\r\v\f";

enum class IncludeLine { None, Name, Malformed };

// Reads `#include "name"` with only blanks around it, without a backtracking
// matcher: its cost stays linear however long the line.
IncludeLine parseInclude(const std::string& line, std::string& name)
{
    const std::size_t hash = line.find_first_not_of(blanks);
    if (hash == std::string::npos || line.compare(hash, 8, "#include") != 0)
        return IncludeLine::None;
    const std::size_t open = line.find_first_not_of(blanks, hash + 8);
    // At least one blank must follow the directive: #include"a" and #included are both malformed
    // rather than ordinary text.
    if (open == hash + 8 || open == std::string::npos || line[open] != '"')
        return IncludeLine::Malformed;
    const std::size_t close = line.find('"', open + 1);
    if (close == std::string::npos || close == open + 1 ||
        line.find_first_not_of(blanks, close + 1) != std::string::npos)
        return IncludeLine::Malformed;
    name = line.substr(open + 1, close - open - 1);
    return IncludeLine::Name;
}

// Shared by reference across the whole recursion, so the limits hold for the joined text and not
// for each file.
struct Expansion {
    std::string text;
    ShaderLineMap map;
    int includes = 0;
    bool stopped = false; // a limit was reached; logged once
    bool tooDeep = false; // an include was refused for depth; logged once
};

void expandIncludes(const std::string& path, int depth, Expansion& e, const std::string& includer, int includerLine)
{
    const auto log = consoleLogger();
    if (depth == 0)
        e.map.fileIndex(path); // an empty or unreadable top file still names compile errors
    const ShaderText file = loadShaderText(path);
    if (!file.fault.empty()) {
        // Said of the file itself: the compiler would only see what is missing
        // where the includer goes on, or cut the text at a NUL byte.
        const std::string what = file.missing ? std::string("cannot be read") : "refused: " + file.fault;
        if (depth == 0)
            log->error("Shader file {} {}", path, what);
        else
            log->error("Shader file {} line {}: the included file {} {}", includer, includerLine, path, what);
        return;
    }
    const int fileIndex = e.map.fileIndex(path);
    // Included names are resolved against the folder of the including file: "a/b.frag" including
    // "c.glsl" reads "a/c.glsl". A path without a slash gives an empty folder.
    const auto slash = path.find_last_of('/');
    const std::string dir = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    int number = 0;
    std::string name;
    const std::string& text = file.text;
    for (std::size_t at = 0; !e.stopped && at < text.size();) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        const std::string_view view(text.data() + at, end - at);
        at = end + 1;
        // Counted before any refusal, so skipped lines and include lines still advance it and
        // later entries keep their true line number.
        ++number;
        if (view.size() > shaderLineLimit) {
            log->error("Shader file {} line {} refused: longer than {} characters", path, number, shaderLineLimit);
            continue;
        }
        const std::string line(view);
        switch (parseInclude(line, name)) {
        case IncludeLine::None:
            if (e.text.size() + line.size() + 1 > shaderTextLimit) {
                log->error("Shader file {} line {}: the text with its includes passes {} bytes; the rest is left out",
                           path, number, shaderTextLimit);
                // The loops of all enclosing files test this flag too, so nothing is added after
                // the cut.
                e.stopped = true;
                break;
            }
            e.text += line;
            e.text += '\n';
            e.map.appendLine(fileIndex, number);
            break;
        case IncludeLine::Malformed:
            log->error("Shader file {} line {} refused: an include reads #include \"name\"", path, number);
            break;
        case IncludeLine::Name:
            if (name.size() > shaderIncludeNameLimit) {
                log->error("Shader file {} line {} refused: the included name is longer than {} characters", path,
                           number, shaderIncludeNameLimit);
            } else if (++e.includes > includeCountLimit) {
                log->error("Shader file {} line {}: more than {} includes; the rest is left out", path, number,
                           includeCountLimit);
                e.stopped = true;
            } else if (depth >= includeDepthLimit) {
                // Once: a file that includes itself repeatedly would say it at every line.
                if (!e.tooDeep)
                    log->error("Shader file {} line {}: includes nested too deep at {}", path, number, name);
                e.tooDeep = true;
            } else {
                // The included text lands exactly where the directive stood. Nothing remembers
                // earlier includes, so a file named twice is pasted twice.
                expandIncludes(dir + name, depth + 1, e, path, number);
            }
            break;
        }
    }
}

// Compiles one stage; on failure logs the compiler's log, its positions
// placed by map when there is one, and returns 0.
GLuint compileStage(GLenum type, const std::string& source, const ShaderLineMap* map)
{
    const GLuint shader = glCreateShader(type);
    const GLchar* text = source.data();
    // With an explicit length GL does not look for a terminating zero.
    const GLint length = static_cast<GLint>(source.size());
    glShaderSource(shader, 1, &text, &length);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE)
        return shader;
    GLint logLength = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &logLength);
    // At least one zeroed byte is kept, so an empty log still reads as a valid empty string.
    std::vector<GLchar> log(static_cast<size_t>(logLength > 0 ? logLength : 1), '\0');
    glGetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), nullptr, log.data());
    const std::string placed = map != nullptr ? placeCompileLog(log.data(), *map) : std::string(log.data());
    consoleLogger()->error("shaderCompileFromString(): Unable to compile: {}", placed);
    glDeleteShader(shader);
    return 0;
}

} // namespace

ExpandedShader expandShaderFile(const std::string& path)
{
    Expansion e;
    expandIncludes(path, 0, e, path, 0);
    return {std::move(e.text), std::move(e.map)};
}

std::string readShaderFile(const std::string& path) { return expandShaderFile(path).text; }

// Without a map the driver's positions are logged as they come.
GLuint shaderCompileFromString(GLenum type, const std::string& source) { return compileStage(type, source, nullptr); }

GLuint shaderCompileFromString(GLenum type, const ExpandedShader& source)
{
    return compileStage(type, source.text, &source.map);
}
