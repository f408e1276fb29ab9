#pragma once

#include <memory>
#include <string>

#include <ft2build.h>
#include FT_FREETYPE_H
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <spdlog/logger.h>

#include "view/overlay/GlyphyBuffer.h"
#include "view/overlay/GlyphyFont.h"
#include "view/overlay/GlyphyState.h"
#include "view/ViewOverlay.h"
#include "view/overlay/OverlayLayer.h"

class Board;
class TavloModel;
class TavloView;
class Trackball;

// The move-number text, one glyph buffer per layer, drawn over the scene
// with a projection built from the scene camera so that it lies on the
// stones and turns with the board. UI thread, GL context current.
class TextOverlay : public ViewOverlay {
public:
    static constexpr const char* fontPath = "data/gui/default-font.ttf";

    // Reads the owner's cameraTranslation and its scene's labelLift at every draw.
    explicit TextOverlay(TavloView& owner);
    // cameraTranslation (3 floats, the camera target) and labelLift (the
    // scene mode's lift) must outlive the overlay.
    TextOverlay(const float* cameraTranslation, const float* labelLift);
    ~TextOverlay();
    TextOverlay(const TextOverlay&) = delete;
    TextOverlay& operator=(const TextOverlay&) = delete;

    // When the glyphs of the move numbers are encoded: in init, or one per
    // preloadNextGlyph call, so that they need not hold up the first frame.
    enum class GlyphPreload { Now, Deferred };
    static constexpr const char* preloadText = "0123456789X";
    // Pass 0 draws text lying on the board, pass 1 text on the stones; both
    // lie in front of the scene quad, which writes the depth 0.5.
    static constexpr float passDepths[2] = {0.45f, 0.4f};

    // Once: builds the shader state (throws OverlayProgramError when the
    // program does not build), opens the font and, with GlyphPreload::Now,
    // preloads the digits. Without the font the overlay stays blank for the run.
    void init(GlyphPreload preload = GlyphPreload::Now);
    // Encodes the next deferred glyph of preloadText, logging the font's
    // statistics after the last. True while more remain.
    bool preloadNextGlyph();
    // Refills the layers from the labels of board. Reads model.boardSize()
    // and model.metrics: the caller holds model.modelLock (and the view lock).
    void rebuild(const Board& board, const TavloModel& model) override;
    // Pass 0: layer 0; pass 1: layers 1 and 2, seen through the camera's
    // rotation matrix. Touches no GL state when there is nothing to draw;
    // otherwise restores what it changes. Reads nothing of the model: the
    // metrics are those the last rebuild took under the model lock.
    void draw(const TavloModel& model, Trackball& camera, int pass) override;
    void draw(const TavloModel& model, const glm::mat4& cameraRotation, int pass);

    // Pixels per board unit at the camera target.
    static float pixelScale(float viewportHeight);
    // Text space to clip space, before the pixel scale and centring: a
    // text-space point (x, y) lands on the board-plane point (x, 0, -y)
    // raised by lift.
    static glm::mat4 layerMatrix(const glm::mat4& cameraRotation, const glm::vec3& target, float lift,
                                 float viewportWidth, float viewportHeight);

    bool hasFont() const { return font != nullptr; }

    bool enabled = false; // the owning view sets it once it is complete
    double scale = 0.0;   // em size of the labels in board units, 0.8 / N
    std::shared_ptr<GlyphyState> state;
    std::shared_ptr<GlyphyFont> font;

private:
    size_t glyphsLeft = 0;    // the tail of preloadText still to encode
    float stoneHeight = 0.0f; // of the metrics, as the last rebuild read them
    FT_Library library = nullptr;
    std::string fontBytes; // the font file, which the face reads from while it lives
    FT_Face face = nullptr;
    const float* cameraTranslation;
    const float* labelLift;
    std::shared_ptr<spdlog::logger> logger;
};

// The layer buffers, one per row of overlayLayers; null until TextOverlay::init.
// UI thread only.
extern std::shared_ptr<GlyphyBuffer> overlayBuffers[overlayLayerCount];
