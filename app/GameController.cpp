#include "app/GameController.h"

#include <mutex>

#include "app/Fatal.h"
#include "app/shell/Shell.h"
#include "game/GameThread.h"
#include "game/Logger.h"
#include "game/TavloModel.h"
#include "view/TavloView.h"

namespace {

// GUI key identifiers.
enum Key : int {
    KeyA = 12, KeyC = 14, KeyD = 15, KeyE = 16, KeyF = 17, KeyK = 22, KeyL = 23, KeyN = 25, KeyO = 26, KeyP = 27,
    KeyQ = 28, KeyS = 30, KeyT = 31, KeyU = 32, KeyV = 33, KeyW = 34, KeyX = 35,
    KeyEscape = 81, KeyHome = 89, KeyLeft = 90, KeyUp = 91, KeyRight = 92, KeyDown = 93,
};

constexpr float step = 0.025f;

} // namespace

GameController::GameController(TavloModel* model, TavloView* view, GameThread* thread, std::function<void()> wake)
    : jobs(std::make_unique<JobQueue>(std::move(wake))), model(model), view(view), thread(thread),
      logger(consoleLogger())
{
}

GameController::~GameController()
{
    logger->debug("GAME DESTRUCT");
    jobs.reset(); // no job may run on into the interrupt
    thread->interrupt();
}

void GameController::startUp()
{
    jobs->post(
        [this] {
            thread->loadEngines(GameThread::defaultEnginesFolder);
            thread->newGame(19);
            thread->requireRunningEngines();
            assignSide(0, 0);
            assignSide(1, 0);
        },
        [this](std::exception_ptr failure) {
            if (failure) {
                try {
                    std::rethrow_exception(failure);
                } catch (const std::exception& error) {
                    fatal(error.what());
                } catch (...) {
                    fatal("the engines could not be set up");
                }
            }
            ready = true;
            view->setDirty(DirtyBoard | DirtyLabels);
        });
}

void GameController::logFailure(const char* what, std::exception_ptr failure)
{
    if (!failure)
        return;
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& error) {
        logger->error("The {} failed: {}", what, error.what());
    } catch (...) {
        logger->error("The {} failed", what);
    }
}

bool GameController::idle() const { return pending.empty() && !jobs->busy(); }

void GameController::whenIdle(std::function<void()> action)
{
    // A later action overtakes a pass or undo still waiting for the user's turn.
    pendingMove = MoveType::None;
    if (ready && idle())
        action();
    else
        pending.push_back(std::move(action));
}

void GameController::poll()
{
    jobs->poll();
    while (ready && !pending.empty() && !jobs->busy()) {
        auto action = std::move(pending.front());
        pending.pop_front();
        action();
        jobs->poll(); // a job that had nothing to wait for is done by now, or still busy
    }
    if (pendingMove != MoveType::None && idle()) {
        if (!thread->isRunning())
            pendingMove = MoveType::None; // the game ended or stopped meanwhile
        else if (handOver(pendingMove))
            pendingMove = MoveType::None;
    }
    showWaiting();
}

void GameController::showWaiting()
{
    const bool waiting = pendingMove != MoveType::None || !idle();
    const std::string engine = waiting ? thread->engineAsked() : std::string();
    if (engine == waitingShown)
        return;
    waitingShown = engine;
    if (!engine.empty())
        logger->debug("Waiting for {}", engine);
    std::lock_guard lock(model->modelLock);
    model->record.waitingFor = engine;
}

bool GameController::scoreCounted()
{
    std::lock_guard lock(model->modelLock);
    return model->record.breakdown.reason != GameOverReason::None;
}

int GameController::boardSize()
{
    std::lock_guard lock(model->modelLock);
    return model->boardSize();
}

bool GameController::handOver(MoveType type)
{
    if (!thread->isHumanOnTurn())
        return false;
    Move move;
    {
        std::lock_guard lock(model->modelLock);
        move = type == MoveType::Undo ? model->makeUndo() : model->makePass();
    }
    // Outside the model lock: the game lock comes first.
    return thread->suggestMove(move);
}

void GameController::suggestFromModel(MoveType type)
{
    if (!ready || !idle()) {
        whenIdle([this, type] { suggestFromModel(type); });
        return;
    }
    if (handOver(type) || !thread->isRunning())
        return; // handed over, or nobody to hand it to
    // An engine's turn: the move waits for the user's, if the user holds a side.
    bool userPlays;
    {
        std::lock_guard lock(model->modelLock);
        const int human = static_cast<int>(thread->humanIndex);
        userPlays = model->record.playerIndex[0] == human || model->record.playerIndex[1] == human;
    }
    if (userPlays)
        pendingMove = type;
}

void GameController::restartAnimation()
{
    view->startAnimation();
    view->setDirty(DirtyRedraw);
}

void GameController::handleKey(int key, bool down)
{
    BoardScene& scene = view->scene;
    if (down) {
        switch (key) {
        case KeyA: view->beginRotate(mouseX, mouseY); break;
        case KeyD: view->beginPan(mouseX, mouseY); break;
        case KeyS: view->beginZoom(mouseX, mouseY); break;
        case KeyHome:
            scene.setGamma(1.0f);
            scene.setContrast(0.0f);
            view->setDirty(DirtyMetrics);
            break;
        case KeyLeft:
        case KeyRight: {
            const float gamma = scene.gamma + (key == KeyLeft ? -step : step);
            logger->debug("new gamma = {0}", gamma);
            scene.setGamma(gamma);
            view->setDirty(DirtyMetrics);
            break;
        }
        case KeyUp:
        case KeyDown: {
            const float contrast = scene.contrast + (key == KeyUp ? step : -step);
            logger->debug("new contrast = {0}", contrast);
            scene.setContrast(contrast);
            view->setDirty(DirtyMetrics);
            break;
        }
        default: break;
        }
        return;
    }

    switch (key) {
    case KeyA: view->endRotate(); break;
    case KeyC:
        view->resetCamera();
        view->setDirty(DirtyRedraw);
        break;
    case KeyD: view->endPan(); break;
    case KeyE: newGame(19); break;
    case KeyF: Shell::ToggleFullscreen(); break;
    case KeyK: cyclePlayer(0, 1); break;
    case KeyL: cyclePlayer(1, 1); break;
    case KeyN:
        view->toggleOverlay();
        view->setDirty(DirtyRedraw);
        break;
    case KeyO: restartAnimation(); break;
    case KeyP: passOrStart(); break;
    case KeyQ: newGame(9); break;
    case KeyS: view->endZoom(); break;
    case KeyT: {
        std::lock_guard lock(model->modelLock);
        model->board.toggleTerritory();
    }
        view->setDirty(DirtyRedraw);
        break;
    case KeyU:
    case KeyLeft: suggestFromModel(MoveType::Undo); break;
    case KeyV:
        view->setDirty(0x3f);
        scene.cycleShaderMode();
        scene.ready = true;
        break;
    case KeyW: newGame(13); break;
    case KeyX: view->continuous = !view->continuous; break;
    case KeyEscape:
        quitRequested = true;
        Shell::Quit();
        break;
    case KeyRight: suggestFromModel(MoveType::Pass); break;
    default: break;
    }
}

void GameController::passOrStart()
{
    if (!ready || !idle()) {
        whenIdle([this] { passOrStart(); });
        return;
    }
    if (scoreCounted()) {
        newGame(boardSize());
        return;
    }
    bool empty;
    {
        std::lock_guard lock(view->viewLock);
        empty = view->board.isEmpty();
    }
    if (empty && !thread->isRunning())
        thread->start();
    if (noHumanMoveYet)
        return;
    suggestFromModel(MoveType::Pass);
    view->setDirty(DirtyRedraw);
}

void GameController::handleMouse(int button, bool pressed, int x, int y)
{
    mouseX = static_cast<float>(x);
    mouseY = static_cast<float>(y);
    view->drag(mouseX, mouseY);
    const Position cell = view->pickBoardCell(mouseX, mouseY);
    logger->debug("COORD [{},{}]", cell.fx, cell.fy);

    bool onBoard;
    {
        std::lock_guard lock(model->modelLock);
        onBoard = model->isOnBoard(cell);
    }
    if (onBoard && button == 0) {
        if (!pressed)
            return;
        if (!ready || !idle())
            whenIdle([this, cell] { boardClick(cell); });
        else
            boardClick(cell);
        return;
    }

    switch (button) {
    case 1:
        if (pressed)
            view->beginRotate(static_cast<float>(x), static_cast<float>(y));
        else
            view->endRotate();
        view->setDirty(DirtyRedraw);
        break;
    case 2:
        if (pressed)
            view->beginPan(static_cast<float>(x), static_cast<float>(y));
        else
            view->endPan();
        view->setDirty(DirtyRedraw);
        break;
    case 3:
    case 4:
        if (pressed) {
            view->wheelZoom(button == 3 ? -1 : 1);
            view->setDirty(DirtyRedraw);
        }
        break;
    default: break;
    }
}

void GameController::boardClick(const Position& cell)
{
    if (scoreCounted()) {
        newGame(boardSize());
        return;
    }
    bool over;
    {
        std::lock_guard lock(model->modelLock);
        over = model->gameOver;
    }
    if (!thread->isRunning() && !over)
        thread->start();
    const bool humanOnTurn = thread->isHumanOnTurn();
    {
        std::lock_guard lock(model->modelLock);
        if (!model->record.stonePreview && humanOnTurn) {
            model->record.stonePreview = true;
            view->setDirty(DirtyBoard);
            return;
        }
    }
    // The preview shown stays until the referee's board shows the stone.
    if (humanOnTurn)
        view->holdPlayedPreview();
    // With an engine on turn the move is dropped without waiting.
    thread->suggestMove(thread->makeMove(cell));
    view->setDirty(DirtyRedraw);
    noHumanMoveYet = false;
    std::lock_guard lock(model->modelLock);
    model->record.stonePreview = false;
}

void GameController::handleMouseMove(int x, int y)
{
    mouseX = static_cast<float>(x);
    mouseY = static_cast<float>(y);
    view->drag(mouseX, mouseY);
    view->updateHover(mouseX, mouseY);
}

void GameController::newGame(int size)
{
    whenIdle([this, size] {
        // The worker waits for an engine that is thinking: interrupt returns
        // once its move has been dealt with.
        jobs->post(
            [this, size] {
                thread->interrupt();
                thread->resetFlags();
                thread->newGame(size);
                {
                    std::lock_guard lock(model->modelLock);
                    model->board.setAutoTerritory(false);
                }
                model->newGame(size, 0, 0);
                thread->reportStoppedEngine();
            },
            [this, size](std::exception_ptr failure) {
                logFailure("new game", failure);
                {
                    std::lock_guard lock(view->viewLock);
                    view->board.clear(size);
                    view->board.moveCounter = 0;
                }
                restartAnimation();
                view->setDirty(DirtySize | DirtyBoard | DirtyLabels);
            });
    });
}

void GameController::increaseHandicap()
{
    whenIdle([this] {
        if (thread->isRunning() || scoreCounted()) {
            view->setDirty(DirtyBoard | DirtyLabels);
            return;
        }
        jobs->post([this] { setHandicap(); },
                   [this](std::exception_ptr failure) {
                       logFailure("handicap", failure);
                       view->setDirty(DirtyBoard | DirtyLabels);
                   });
    });
}

void GameController::setHandicap()
{
    int next;
    {
        std::lock_guard lock(model->modelLock);
        next = model->handicapSetting + 1;
    }
    if (!thread->setFixedHandicap(next))
        return;
    int handicap;
    {
        std::lock_guard lock(model->modelLock);
        handicap = model->handicap;
    }
    const float komi = handicap > 0 ? 0.5f : 6.5f;
    thread->setKomi(komi);
    std::lock_guard lock(model->modelLock);
    model->record.komi = komi;
    model->handicapSetting = model->handicap;
    model->record.handicap = model->handicapSetting;
    if (model->handicap < 2) {
        std::lock_guard viewLock(view->viewLock);
        view->board.moveCounter = 0;
    }
}

void GameController::cyclePlayer(int side, int step)
{
    whenIdle([this, side, step] {
        jobs->post([this, side, step] { assignSide(side, step); },
                   [this](std::exception_ptr failure) { logFailure("side change", failure); });
    });
}

void GameController::assignSide(int side, int step)
{
    const int index = thread->activatePlayer(side, step);
    const int other = thread->playerForColour(1 - side);
    std::lock_guard lock(model->modelLock);
    model->record.playerIndex[side] = index;
    model->record.playerIndex[1 - side] = other;
    model->record.stonePreview = false;
}
