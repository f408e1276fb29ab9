#include "view/TavloView.h"

#include <algorithm>

#include <chrono>
#include <cmath>
#include <string>

#include <GL/glew.h>
#include <glm/glm.hpp>

#include "game/Logger.h"
#include "game/TavloModel.h"
#include "view/ViewOverlay.h"

namespace {
const char* const collisionSound = "data/sound/collision.wav";
const char* const stoneSound = "data/sound/stone.wav";

std::function<float()> steadyClock()
{
    const auto start = std::chrono::steady_clock::now();
    return [start] { return std::chrono::duration<float>(std::chrono::steady_clock::now() - start).count(); };
}
} // namespace

TavloView::TavloView(TavloModel* model)
    : clock(steadyClock()),
      scene(this),
      model(model)
{
    construct();
}

TavloView::TavloView(TavloModel* model, Mixer::NoOutput noOutput)
    : clock(steadyClock()),
      scene(this),
      model(model),
      soundPlayer(noOutput)
{
    construct();
}

void TavloView::construct()
{
    logger = consoleLogger();
    soundPlayer.preload({collisionSound, stoneSound});
    scene.init();
    initCamera();
    updateCamera();
    camera.keepTranslation();
    dirtyBits |= DirtyMetrics;
    scene.ready = true;
}

TavloView::~TavloView() { scene.deleteProgram(); }

void TavloView::startAnimation()
{
    animationOffset = 0.0f;
    animationStart = clock();
    animating = true;
}

void TavloView::pollModel()
{
    if (scene.mode != lastShaderMode) {
        dirtyBits |= DirtyMetrics;
        lastShaderMode = scene.mode;
    }
    std::lock_guard modelGuard(model->modelLock);
    // A held preview goes with the next board, or at once when the move was refused.
    if (previewHeld && (model->board.version != heldVersion || model->record.message == GameMessage::IllegalMove)) {
        previewHeld = false;
        dirtyBits |= DirtyBoard | DirtyLabels;
    }
    if (model->board.size != board.size)
        dirtyBits |= DirtySize | DirtyBoard;
    if (model->board.version != board.version) {
        dirtyBits |= DirtyBoard | DirtyLabels;
        board.version = model->board.version; // the contents follow at the next draw
    }
    if (!previewHeld && model->record.stonePreview != previewCopied)
        dirtyBits |= DirtyBoard | DirtyLabels;
}

void TavloView::draw(int width, int height)
{
    int bits = dirtyBits;
    dirtyBits = 0;
    if (!scene.ready)
        return;
    glDisable(GL_BLEND);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    const float now = clock();
    if (width != drawWidth || height != camera.drawHeight)
        bits = adoptSize(width, height, now);
    bits = takeSceneFrame(bits);
    showScene(bits, now);
    glEnable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    drawOverlay(now);
    glEnable(GL_BLEND);
}

int TavloView::adoptSize(int width, int height, float now)
{
    drawWidth = width;
    camera.drawHeight = height;
    viewWidth = static_cast<float>(width);
    viewHeight = static_cast<float>(height);
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    camera.viewportWidth = static_cast<float>(viewport[2]);
    camera.viewportHeight = static_cast<float>(viewport[3]);
    scene.setViewport(camera.viewportWidth, camera.viewportHeight);
    startAnimation();
    animationStart = now;
    return DirtyAll;
}

void TavloView::showScene(int bits, float now)
{
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    const glm::mat4 rotation = camera.trackball.rotationMatrix();
    const float sceneTime = scene.timeAt(now);
    const SceneInputs inputs{rotation, camera.target(), sceneTime, scene.program};
    // Continuous mode traces every frame, so that its rate is the scene's.
    const bool sceneChanged =
        continuous || forceTrace || (bits & (DirtySize | DirtyBoard | DirtyMetrics)) != 0 || inputs != tracedInputs;
    forceTrace = false;
    if (sceneChanged)
        sceneCache.invalidate();
    if (!sceneChanged && sceneCache.holds(viewport)) {
        sceneCache.present(viewport);
        return;
    }
    scene.bindProgram();
    scene.setModelView(rotation);
    scene.setTranslate(inputs.translation);
    if (bits & DirtyMetrics) {
        logger->debug("setMetrics");
        scene.setMetrics(sceneFrame.metrics);
    }
    scene.draw(sceneFrame, bits, now);
    scene.unbindProgram();
    // A scene is kept when it is traced a second time for a frame that
    // changed nothing in it: the copy is not worth its cost to a frame that
    // follows a change (a new board, a drag, the start animation), and a
    // scene without a program draws nothing to keep.
    if (!sceneChanged && scene.program != 0 && !animating)
        sceneCache.keep(viewport);
    tracedInputs = inputs;
    ++traced;
}

void TavloView::drawOverlay(float now)
{
    // No overlay while the start animation runs.
    for (int pass = 0; pass < 2; ++pass) {
        if (now - animationStart >= BoardScene::animDuration) {
            if (overlayEnabled && overlay != nullptr)
                overlay->draw(*model, camera.trackball, pass);
            animating = false;
        }
        glUseProgram(0);
    }
}

int TavloView::takeSceneFrame(int bits)
{
    std::scoped_lock locks(model->modelLock, viewLock);
    // The stone of a played preview stays as it is until the referee's board
    // takes its place: withdrawing it first would cost a trace of its own.
    if (previewHeld && model->board.version == heldVersion && !(bits & DirtySize))
        bits &= ~DirtyBoard;
    if (bits & DirtyBoard) {
        board.updateFrom(model->board);
        const Position hover = model->hover;
        previewCopied = model->record.stonePreview;
        if (model->record.stonePreview && model->isOnBoard(hover) &&
            model->board.cell(hover.col, hover.row).stone == Colour::Empty)
            board.setPreviewStone(hover, model->record.colourToMove);
        const double volume = board.collisionVolume;
        if (volume > 0.0) {
            bits |= DirtyLabels;
            if (soundPlayer.playingCount() < 5) {
                logger->debug("collision volume = {}", volume);
                soundPlayer.play(collisionSound, volume);
            }
            board.collisionVolume = 0.0;
        }
        sceneFrame.size = board.size;
        sceneFrame.capturedBlack = model->record.capturedBlack;
        sceneFrame.capturedWhite = model->record.capturedWhite;
        std::copy(std::begin(board.points), std::end(board.points), sceneFrame.points.begin());
        std::copy(std::begin(model->ddc), std::end(model->ddc), sceneFrame.ddc.begin());
    }
    if (bits & (DirtySize | DirtyMetrics)) {
        sceneFrame.size = board.size;
        sceneFrame.metrics = model->metrics;
    }
    if ((bits & DirtyLabels) && overlay != nullptr)
        overlay->rebuild(board, *model);
    return bits;
}

void TavloView::holdPlayedPreview()
{
    std::lock_guard guard(model->modelLock);
    previewHeld = model->record.stonePreview && board.version == model->board.version;
    heldVersion = model->board.version;
}

void TavloView::onMove(const Move& move)
{
    if (move.type != MoveType::Play && move.type != MoveType::Undo)
        return;
    if (move.type == MoveType::Play)
        soundPlayer.play(stoneSound, 1.0);
    // The model has recorded the move: its standing moves give the newest
    // stone's number in the game as it stands, and after an undo the stone
    // that is newest again.
    Move stone;
    int number;
    {
        std::lock_guard guard(model->modelLock);
        number = model->newestStone(stone);
    }
    std::lock_guard guard(viewLock);
    // An off-board move carries no label: the cells are only indexed on the board.
    if (move.type == MoveType::Play && !::isOnBoard(move.pos, board.size))
        return;
    if (lastMove.col >= 0 && lastMove.row >= 0 && ::isOnBoard(lastMove, Board::maxSize))
        board.clearLabel(lastMove);
    if (number == 0 || !::isOnBoard(stone.pos, board.size))
        return;
    lastMove = stone.pos;
    board.setLabel(stone.pos, std::to_string(number), stone.colour);
}

std::pair<float, float> TavloView::unproject(float x, float y) const
{
    const glm::mat4 M = camera.trackball.rotationMatrix();
    const glm::vec3 T = camera.target();
    const glm::vec3 e = ViewCamera::eyeOffset(M);
    const glm::vec3 P = T + e;
    const glm::vec3 F = -e / glm::length(e);
    const glm::vec3 U = glm::normalize(glm::vec3(M * glm::vec4(0.0f, 0.1f, 0.0f, 0.0f)));
    const glm::vec3 S = glm::normalize(glm::cross(U, F));
    const glm::vec3 Up = glm::cross(F, S);
    const float a = (x / viewWidth - 0.5f) * 2.0f * viewWidth / viewHeight;
    const float b = (0.5f - y / viewHeight) * 2.0f;
    const glm::vec3 d = 3.0f * F + a * S + b * Up;
    const float t = -P.y / d.y;
    return {P.x + t * d.x, P.z + t * d.z};
}

Position TavloView::pickBoardCell(float x, float y) const
{
    const auto [X, Z] = unproject(x, y);
    float s, N;
    {
        // The worker sets the metrics at a new game.
        std::lock_guard guard(model->modelLock);
        s = model->metrics.spacing;
        N = model->metrics.size;
    }
    const float u = X / s + N / 2.0f;
    const float v = Z / s + N / 2.0f;
    Position p;
    // A pick that is not finite (a ray parallel to the board) lands off every board.
    const auto cellOf = [](float c) { return std::fabs(c) < 1.0e6f ? static_cast<int>(std::floor(c)) : -1; };
    p.col = cellOf(u);
    p.row = cellOf(v);
    p.fx = u;
    p.fy = v;
    return p;
}

void TavloView::updateHover(float x, float y)
{
    const Position p = pickBoardCell(x, y);
    std::lock_guard guard(model->modelLock);
    model->hover = p;
    if (model->record.stonePreview)
        dirtyBits |= DirtyBoard | DirtyLabels;
}

bool TavloView::toggleOverlay()
{
    overlayEnabled = !overlayEnabled;
    if (overlayEnabled)
        dirtyBits |= DirtyLabels;
    return overlayEnabled;
}

// ---- camera: the drags and steps move the camera's state; the view asks for the frame

void TavloView::updateCamera() { camera.update(); }

void TavloView::drag(float x, float y)
{
    if (camera.drag(x, y))
        dirtyBits |= DirtyRedraw;
}

void TavloView::beginRotate(float x, float y) { camera.begin(ViewCamera::Rotate, x, y); }
void TavloView::endRotate() { camera.end(ViewCamera::Rotate); }
void TavloView::beginPan(float x, float y) { camera.begin(ViewCamera::Pan, x, y); }
void TavloView::endPan() { camera.end(ViewCamera::Pan); }
void TavloView::beginZoom(float x, float y) { camera.begin(ViewCamera::Zoom, x, y); }
void TavloView::endZoom() { camera.end(ViewCamera::Zoom); }

void TavloView::wheelZoom(float dir)
{
    if (camera.wheelZoom(dir))
        dirtyBits |= DirtyRedraw;
}

void TavloView::initCamera() { camera.init(); }

void TavloView::resetCamera()
{
    // The whole camera goes back, a drag under way included: its button or key
    // still comes up later, and must then fold in nothing.
    camera.reset();
    startAnimation();
}
