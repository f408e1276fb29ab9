#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <utility>

#include <spdlog/logger.h>

#include "game/Board.h"
#include "game/GameObserver.h"
#include "game/GameState.h"
#include "game/GameTypes.h"
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "view/BoardScene.h"
#include "view/SceneCache.h"
#include "view/DirtyBits.h"
#include "view/Trackball.h"
#include "view/ViewCamera.h"
#include "view/sound/SoundPlayer.h"

class TavloModel;
class ViewOverlay;

// Turns the model into pictures and sounds: dirty bits from model changes,
// the view's own board copy with the hover stone, the shader scene, the
// trackball camera, picking and the stone and collision sounds.
// UI thread only, except onMove (game thread). The view lock guards board
// and lastMove; the model lock is always taken before it. The model is
// changed by the game thread and the controller's worker: what is read of it
// is read under the model lock.
class TavloView : public GameObserver {
public:
    // Opens the sound output (throws SoundOutputError when it cannot), preloads
    // the sounds, builds the scene and places the camera. GL context current.
    explicit TavloView(TavloModel* model);
    // The same with a sound player that has no output stream (nothing is heard).
    TavloView(TavloModel* model, Mixer::NoOutput);
    ~TavloView();
    TavloView(const TavloView&) = delete;
    TavloView& operator=(const TavloView&) = delete;

    // Model changes into dirty bits; once per frame before the frame is drawn.
    void pollModel();
    // Renders the board part of the frame for a context of width x height. The
    // scene is traced only when what it shows changed (dirty bits, camera,
    // animation, program, viewport) or in continuous mode; otherwise a kept
    // copy is shown (kept from the first frame that traced it again).
    // Copies what the scene needs under the model and view locks and traces
    // with neither held.
    void draw(int width, int height);
    // The user has played the preview stone shown: it stays on screen as it
    // is until the referee's next board (or a refusal), so that one trace
    // shows the played stone. Takes the model lock.
    void holdPlayedPreview();
    // The next draw traces the scene as for a change, even when nothing it shows changed.
    void retraceScene() { forceTrace = true; }
    // Scenes traced by draw since construction (the copies not counted).
    long tracedScenes() const { return traced; }
    // Game thread, after the model has recorded the move: a Play sounds and
    // labels its stone; an Undo moves the label back to the stone that is
    // newest again. Takes the model lock, then the view lock.
    void onMove(const Move& move) override;
    // The board point under a pointer position (pixels from the top left);
    // not checked against the board. Takes the model lock for the metrics.
    Position pickBoardCell(float x, float y) const;
    // Stores the point under the pointer as the model's hover (takes the model lock).
    void updateHover(float x, float y);
    // The board-plane point (X, Z) under a pointer position; not finite when
    // the ray runs parallel to the board.
    std::pair<float, float> unproject(float x, float y) const;
    void setDirty(int bits) { dirtyBits |= bits; }
    // Flips the overlay; switching on asks for the labels. Returns the new value.
    bool toggleOverlay();
    // Starts the start animation from now (a size change, a new game, a reset).
    void startAnimation();

    // Camera.
    void beginRotate(float x, float y);
    void endRotate();
    void beginPan(float x, float y);
    void endPan();
    void beginZoom(float x, float y);
    void endZoom();
    void drag(float x, float y);
    void wheelZoom(float dir);
    void initCamera();
    // Key C: the starting placement and no drag under way; starts the animation.
    void resetCamera();
    void updateCamera();
    // The clock of the start animation, in seconds; the shell puts its own in place.
    std::function<float()> clock;
    // The move-number overlay, drawn after the scene when set (may be null).
    ViewOverlay* overlay = nullptr;

    std::shared_ptr<spdlog::logger> logger;
    BoardScene scene;
    TavloModel* model;
    bool continuous = false;
    ViewCamera camera; // the camera and the drag under way
    int drawWidth = 0;
    float viewWidth = 1024.0f;
    float viewHeight = 768.0f;
    float animationOffset = 0.0f;
    float animationStart = 0.0f;
    bool animating = false;
    Board board{19};
    int dirtyBits = 0;
    int lastShaderMode = -1;
    // The model's stonePreview at the last board copy: a preview disarmed
    // without a new position (a refused move) must still take its stone away.
    bool previewCopied = false;
    bool overlayEnabled = true;
    Position lastMove;
    SoundPlayer soundPlayer;
    // The view lock: board and lastMove.
    std::mutex viewLock;

private:
    // Everything besides the dirty bits that the traced picture depends on.
    struct SceneInputs {
        glm::mat4 rotation{0.0f};
        glm::vec3 translation{0.0f};
        float time = -1.0f;
        GLuint program = 0;
        bool operator==(const SceneInputs&) const = default;
    };

    void construct();
    // Takes a new context size: the viewport, the camera's drag scale and the
    // start animation from now; returns the bits of a frame that redoes everything.
    int adoptSize(int width, int height, float now);
    // Traces the scene when what it shows changed, else shows the kept copy.
    void showScene(int bits, float now);
    // Both passes of the move-number overlay, once the start animation is over.
    void drawOverlay(float now);
    // Brings the view's board up to date and copies what the trace needs, under
    // the model lock and the view lock; returns bits with what this adds.
    int takeSceneFrame(int bits);

    SceneFrame sceneFrame; // UI thread: the scene's copy of the model and the view's board
    bool forceTrace = false;
    bool previewHeld = false;
    std::uint32_t heldVersion = 0; // the model board's version when the preview was played
    SceneCache sceneCache;
    SceneInputs tracedInputs;
    long traced = 0;
};
