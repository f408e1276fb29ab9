// How long the software renderer takes over a shader text by its size, for
// the bound that the shader reader sets (shaderTextLimit): the compile, the
// link and the first draw (where llvmpipe generates the code), in one run.
// Four kinds of text: comments, functions nobody calls, functions that main
// calls, and called functions with loops, each added to the shipped 3D scene.
// The cost grows faster than the text (minutes past 128 KiB), hence the small
// default. Run under Xvfb from the source folder:
//   shader_size_bench [largest KiB, 96]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <GL/glew.h>

#include "GlContext.h"
#include "view/ShaderSource.h"

namespace {

enum class Kind { Comments, Unused, Called, Loops };

std::string padding(Kind kind, std::size_t bytes, std::string& calls)
{
    std::string text;
    for (int i = 0; text.size() < bytes; ++i) {
        const std::string n = std::to_string(i);
        switch (kind) {
        case Kind::Comments:
            text += "// a comment line of a long shader file, to be skipped by the compiler " + n + "\n";
            break;
        case Kind::Unused:
        case Kind::Called:
            text +=
                "float pad" + n + "(float x) { return sin(x * " + n + ".0) * 0.5 + cos(x + " + n + ".0) * 0.25; }\n";
            if (kind == Kind::Called)
                calls += " tavloPad += pad" + n + "(tavloPad);\n";
            break;
        case Kind::Loops:
            // Heavier per byte, like the scene's own marching and lighting code.
            text += "vec3 pad" + n + "(vec3 p) { for (int i = 0; i < 4; ++i) p = abs(p) / dot(p, p) - vec3(0." + n +
                    "); return normalize(cross(p, vec3(1.0, 2.0, " + n + ".0))) * length(p); }\n";
            calls += " tavloPad += pad" + n + "(vec3(tavloPad)).x;\n";
            break;
        }
    }
    return text;
}

// Seconds to compile, link and draw once with the fragment text.
double build(const std::string& vertex, const std::string& fragment)
{
    const auto start = std::chrono::steady_clock::now();
    const GLuint program = glCreateProgram();
    for (const auto& [type, text] : {std::pair{GL_VERTEX_SHADER, &vertex}, std::pair{GL_FRAGMENT_SHADER, &fragment}}) {
        const GLuint shader = glCreateShader(type);
        const GLchar* source = text->data();
        const GLint length = static_cast<GLint>(text->size());
        glShaderSource(shader, 1, &source, &length);
        glCompileShader(shader);
        glAttachShader(program, shader);
        glDeleteShader(shader);
    }
    glBindAttribLocation(program, 0, "position");
    glLinkProgram(program);
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE)
        std::fprintf(stderr, "link failed\n");
    glUseProgram(program);
    const float quad[] = {-1, -1, 0, 1, 1, -1, 0, 1, -1, 1, 0, 1, 1, 1, 0, 1};
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, 0, quad);
    glEnableVertexAttribArray(0);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glFinish();
    glUseProgram(0);
    glDeleteProgram(program);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main(int argc, char** argv)
{
    const std::size_t largest = (argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 96) << 10;
    // Every build from the text, none from Mesa's cache of earlier runs.
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
    GlContext gl(64, 64);
    if (!gl.ok()) {
        std::fprintf(stderr, "no GL context: %s\n", gl.error().c_str());
        return 1;
    }
    const std::string vertex = readShaderFile("data/glsl/vertex.glsl");
    const std::string scene = readShaderFile("data/glsl/fragment.glsl");
    const std::size_t main = scene.rfind("void main");
    if (vertex.empty() || main == std::string::npos) {
        std::fprintf(stderr, "run from the source folder: data/glsl/ not found\n");
        return 1;
    }
    std::printf("the shipped 3D scene: %zu bytes, %.3f s; the bound: %zu bytes\n", scene.size(), build(vertex, scene),
                shaderTextLimit);
    std::printf("%8s %10s %10s %10s %10s  (seconds: compile, link, first draw)\n", "KiB", "comments", "unused",
                "called", "loops");
    for (std::size_t kib : {32, 48, 64, 96, 128, 192, 256, 384, 512, 768, 1024}) {
        const std::size_t bytes = kib << 10;
        if (bytes > largest)
            break;
        std::printf("%8zu", bytes >> 10);
        for (Kind kind : {Kind::Comments, Kind::Unused, Kind::Called, Kind::Loops}) {
            std::string calls;
            const std::string pad = padding(kind, bytes - scene.size() > bytes ? 0 : bytes - scene.size(), calls);
            // The padding before the scene's main, the calls at its start, so the scene stays as it is.
            std::string text = scene.substr(0, main) + "float tavloPad = 0.0;\n" + pad;
            // Seeded by a uniform and read at the end, so that no call can be folded away.
            std::string tail = scene.substr(main);
            tail.insert(tail.rfind('}'), " if (tavloPad > 1e30) discard;\n");
            tail.insert(tail.find('{') + 1, "\n tavloPad = iTime;\n" + calls);
            text += tail;
            std::printf(" %10.3f", build(vertex, text));
            std::fflush(stdout);
        }
        std::printf("\n");
    }
    return 0;
}
