#pragma once

#include <array>
#include <memory>
#include <string>

#include <GL/glew.h>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <spdlog/logger.h>

#include "game/Board.h"
#include "game/BoardMetrics.h"

class TavloView;

enum ShaderMode : int {
    Mode3D = 0,
    ModeAnaglyph = 1,
    Mode2D = 2,
    Mode25D = 3,
};

// What a traced frame needs of the model and of the view's board, copied
// under their locks so that the trace itself runs with no lock held.
struct SceneFrame {
    int size = 19;
    int capturedBlack = 0;
    int capturedWhite = 0;
    std::array<BoardPoint, Board::maxSize * Board::maxSize> points{};
    std::array<glm::vec3, 64> ddc{};
    BoardMetrics metrics;
};

// The ray-traced board: one full-screen quad whose fragment shader computes
// board, stones and bowls from uniforms and the stone block "iStoneBlock".
// Owns the program of the current mode, the quad and the stone buffer.
// UI thread only, with the GL context current.
class BoardScene {
public:
    // Every uniform the program sets, in the order of names().
    enum Uniform : int {
        UAnimT,
        UNdim,
        UTime,
        UResolution,
        UModelView,
        UTranslate,
        UBlackCaptured,
        UWhiteCaptured,
        UDdc,
        UFNdim,
        UBoardaa,
        UBoardbb,
        UBoardcc,
        UWw,
        UIww,
        UW,
        UH,
        UStoneRadius,
        UD,
        UStoneRadius2,
        UDn,
        UB,
        UY,
        UPx,
        UPxs,
        UR1,
        UR2,
        UR123r123,
        URrr,
        UR1r1ir2ir2,
        UMaxBound,
        UDw,
        UIscale,
        UGamma,
        UContrast,
        UBowlRadius,
        UBowlRadius2,
        UCc,
        UStone,
        UMouse,
        UniformCount
    };
    static const std::array<const char*, UniformCount>& names();

    static constexpr GLuint stoneBlockBinding = 1;
    static constexpr GLsizeiptr stoneBlockBytes = 361 * 16;
    static constexpr float animDuration = 0.5f;

    // No GL call.
    explicit BoardScene(TavloView* view);
    BoardScene(const BoardScene&) = delete;
    BoardScene& operator=(const BoardScene&) = delete;

    // The quad, mode 0's program, blending on. Called once.
    void init();
    // Builds the program of mode (mod 4, negatives build mode 0); failures are
    // logged and leave program 0. Clears ready; does not change mode.
    void sceneInit(int mode);
    // Next mode; the caller sets every dirty bit before and ready after. A mode
    // prepared by prepareNextMode, or shown before, switches without a build.
    void cycleShaderMode();
    // Builds one mode not yet at hand and draws it once into a pixel of the
    // bound framebuffer, so that the driver has compiled it before the user
    // asks for it; the frame that follows must draw everything anew. False
    // once every mode is at hand. The current mode must have built.
    bool prepareNextMode();
    // Per-frame uploads and the quad from the frame's copy. The program is
    // bound and the camera set; takes no lock.
    void draw(const SceneFrame& frame, int dirtyBits, float now);
    // The "iTime" that draw uploads at now: the start animation's clock, or its end.
    float timeAt(float now) const;
    // The metric uniforms, gamma and contrast; nothing unless ready and size > 0.
    void setMetrics(const BoardMetrics& metrics);
    // Stored for the next setMetrics; the caller sets DirtyMetrics.
    void setGamma(float value);
    void setContrast(float value);
    void setViewport(float width, float height);
    void setModelView(const glm::mat4& matrix);
    void setTranslate(const glm::vec3& translate);
    void bindProgram();
    void unbindProgram();
    void deleteProgram();

    // The label lift of a mode: the overlay floats at this fraction of the stone height.
    static float liftOf(int mode);
    // The vertex and fragment file of a mode, with sceneInit's reduction of the mode.
    static std::pair<std::string, std::string> filesOf(int mode);

    GLint location(Uniform u) const { return locations[u]; }

    std::shared_ptr<spdlog::logger> logger;
    GLuint program = 0;
    std::array<GLint, UniformCount> locations;
    GLuint stoneBuffer = 0;
    GLuint stoneBlockIndex = GL_INVALID_INDEX;
    GLuint vertexBuffer = 0;
    GLuint indexBuffer = 0;
    bool ready = false;
    int mode = -1;
    float labelLift = 0.0f;
    float viewportWidth = 0.0f;
    float viewportHeight = 0.0f;
    float gamma = 1.0f;
    float contrast = 0.0f;
    TavloView* view;

private:
    // Compiles and links a mode's files; 0 (logged) when linking failed.
    GLuint buildProgram(int mode);
    // Makes program the scene's: stone block, uniform locations, "iAnimT".
    void adoptProgram(GLuint built);

    // Linked programs of the modes not shown now, by mode; 0 where none.
    std::array<GLuint, 4> spare{};
    // Modes whose build failed while being prepared: not tried again until asked for.
    std::array<bool, 4> failed{};
};
