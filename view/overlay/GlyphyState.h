#pragma once

#include <memory>

#include <GL/glew.h>
#include <spdlog/logger.h>

#include "view/overlay/GlyphyAtlas.h"

class ShaderLineMap;

// The overlay's shader program, its glyph atlas and the current values of
// its uniforms. UI thread, GL context current.
class GlyphyState {
public:
    static constexpr unsigned atlasWidth = 2048;
    static constexpr unsigned atlasHeight = 1024;
    static constexpr unsigned atlasItemWidth = 64;
    static constexpr unsigned atlasItemHeight = 32;

    // Builds the program, then the atlas. Throws OverlayProgramError when the
    // program does not build.
    GlyphyState();
    ~GlyphyState();
    GlyphyState(const GlyphyState&) = delete;
    GlyphyState& operator=(const GlyphyState&) = delete;

    // Once: binds the program, sets every uniform and enables blending.
    void setup();
    // Before each layer: binds the program, enables blending, uploads colour and,
    // when it differs from the last upload, depth (logged then only).
    void apply();
    // Store only; the next apply uploads them.
    void setColor(const float rgba[4]);
    void setDepth(float value);
    // Uploads "u_matViewProjection" (column-major) to the program in use.
    void setMatViewProjection(const float matrix[16]);
    // field := value, uploaded to name in program and logged at debug level.
    void setUniform(GLuint program, const char* name, double& field, double value);

    GLuint program;
    std::shared_ptr<GlyphyAtlas> atlas;
    double debug = 0.0;
    double contrast = 1.0;
    double gammaAdjust = 1.0;
    double outline = 0.0;
    double outlineThickness = 0.0;
    double boldness = 0.0;
    float colour[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    double depth = 0.0;

private:
    double uploadedDepth = 0.0; // "u_depth" as the program holds it since setup
    std::shared_ptr<spdlog::logger> logger;
};

// Builds the overlay program from the files under data/glsl/ and the text
// library's GLSL; logs and throws OverlayProgramError when it does not build.
GLuint createOverlayProgram(const std::shared_ptr<spdlog::logger>& logger);
// Compiles one shader from count strings; 0 when no shader could be created.
// Logs and throws OverlayProgramError when it does not compile; origins, when
// given, places the compiler's line numbers in the files the strings came from,
// and blame, when given, maps each line to the data file that the error is
// laid to (named in the error when the place itself is no data file).
GLuint compileOverlayShader(GLenum type, GLsizei count, const char* const* strings,
                            const std::shared_ptr<spdlog::logger>& logger, const ShaderLineMap* origins = nullptr,
                            const ShaderLineMap* blame = nullptr);
