/*
 * Turns keys, mouse input and menu commands into actions on the model, view and game thread
 * without holding up the UI. New games, side changes, handicaps, passes and undos become intents,
 * which admit merges and carryOut starts in order once start-up is done. The slow ones run as
 * jobs: the first function on a worker, the second, with the failure if there was one, from
 * jobs->poll. Board clicks are not queued. poll must be called regularly, since it finishes jobs
 * and retries waiting moves. Calls into the game thread are made without holding the model lock.
 */
#include "app/GameController.h"

#include <algorithm>
#include <initializer_list>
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
    KeyA = 12,
    KeyC = 14,
    KeyD = 15,
    KeyE = 16,
    KeyF = 17,
    KeyK = 22,
    KeyL = 23,
    KeyN = 25,
    KeyO = 26,
    KeyP = 27,
    KeyQ = 28,
    KeyS = 30,
    KeyT = 31,
    KeyU = 32,
    KeyV = 33,
    KeyW = 34,
    KeyX = 35,
    KeyEscape = 81,
    KeyHome = 89,
    KeyLeft = 90,
    KeyUp = 91,
    KeyRight = 92,
    KeyDown = 93,
};

// Change of gamma or contrast per key press: four presses of KeyUp add 0.1 to the contrast.
constexpr float step = 0.025f;

} // namespace

GameController::GameController(TavloModel* model, TavloView* view, GameThread* thread, std::function<void()> wake)
    : jobs(std::make_unique<JobQueue>(std::move(wake))),
      model(model),
      view(view),
      thread(thread),
      logger(consoleLogger())
{}

GameController::~GameController()
{
    logger->debug("GAME DESTRUCT");
    thread->hurry(); // the job under way must not wait for an engine
    jobs.reset();    // no job may run on into the interrupt
    thread->interrupt();
}

void GameController::startUp()
{
    jobs->post(
        [this] {
            thread->loadEngines(GameThread::defaultEnginesFolder);
            thread->newGame(19);
            thread->requireRunningEngines();
            // Step 0 for both sides fills playerIndex in the record, which moveDone later compares
            // with the human's index.
            assignSide(0, 0);
            assignSide(1, 0);
            thread->reportLeftOutEngines();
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
            logger->info("The engines are ready: the game takes clicks");
            // Reached only on success, as fatal does not return. Until then carryOut leaves the
            // intents waiting and handleMouse drops board clicks.
            ready = true;
            view->setDirty(DirtyBoard | DirtyLabels);
        });
}

// Unlike a failure in startUp, one passed here is only logged and the program goes on. The
// exception's text can be had only by throwing it again; a null pointer means the job succeeded.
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

// A move waiting for the user's turn makes this false even while no job runs, so board clicks are
// dropped meanwhile.
bool GameController::idle() const { return intents.empty() && !jobs->busy(); }

void GameController::admit(const Intent& intent)
{
    using Kind = Intent::Kind;
    const auto drop = [this](std::initializer_list<Kind> kinds) {
        for (auto at = intents.begin(); at != intents.end();)
            at = std::find(kinds.begin(), kinds.end(), at->kind) != kinds.end() ? intents.erase(at) : at + 1;
    };
    const auto find = [this](Kind kind, int side) {
        return std::find_if(intents.begin(), intents.end(),
                            [&](const Intent& waiting) { return waiting.kind == kind && waiting.side == side; });
    };
    switch (intent.kind) {
    // Waiting side changes are kept and, being ahead in the queue, are carried out before the new
    // game.
    case Kind::NewGame:
        // The new game is all that counts of the old one's set-up and moves.
        drop({Kind::NewGame, Kind::Handicap, Kind::Move});
        intents.push_back(intent);
        break;
    case Kind::Side:
    case Kind::Handicap: {
        // A later set-up replaces a waiting pass or undo; presses add up.
        drop({Kind::Move});
        // Two waiting presses for one side with steps 1 and 1 become a single intent with steps 2,
        // so changeSide is called once.
        const auto same = find(intent.kind, intent.side);
        if (same != intents.end())
            same->steps += intent.steps;
        else
            intents.push_back(intent);
        break;
    }
    case Kind::Move:
        drop({Kind::Move}); // the later pass or undo replaces the earlier
        intents.push_back(intent);
        break;
    }
    // Never more than one of each: a waiting move is always the last.
    if (intents.size() > intentLimit)
        logger->error("{} intents wait, more than {}", intents.size(), intentLimit);
    // Tried at once, so an action with nothing ahead of it starts in this call and not at the next
    // poll.
    carryOut();
}

void GameController::carryOut()
{
    jobs->poll(); // start-up's follow-up among them
    if (!ready)
        return;
    // One job at a time: an intent stays in the queue while a job runs, where admit can still
    // merge or drop it.
    while (!intents.empty() && !jobs->busy()) {
        Intent& next = intents.front();
        // moveDone gets the queue's own element, because it clears orStart there for the later
        // tries.
        if (next.kind == Intent::Kind::Move) {
            if (!moveDone(next))
                return; // waits for the user's turn
            intents.pop_front();
            continue;
        }
        // Copied, since pop_front destroys the element that next refers to.
        const Intent intent = next;
        intents.pop_front();
        switch (intent.kind) {
        case Intent::Kind::NewGame: startNewGame(intent.size); break;
        case Intent::Kind::Side: startSideChange(intent.side, intent.steps); break;
        case Intent::Kind::Handicap: startHandicap(intent.steps); break;
        case Intent::Kind::Move: break;
        }
        jobs->poll(); // a job that had nothing to wait for is done by now, or still busy
    }
}

void GameController::poll()
{
    // Jobs are finished and started first, so that the wait shown is the one that remains after
    // this pass.
    carryOut();
    showWaiting();
}

void GameController::showWaiting()
{
    Wait wait = Wait::None;
    std::string engine;
    if (!ready) {
        engine = thread->startingName();
        wait = engine.empty() ? Wait::None : Wait::Start; // named once the first engine starts
    } else {
        bool counting;
        {
            std::lock_guard lock(model->modelLock);
            // Two passes have ended the game but the breakdown has no reason yet: the score is
            // still being counted.
            counting = model->record.overReason == GameOverReason::TwoPasses &&
                       model->record.breakdown.reason == GameOverReason::None;
        }
        if (counting && thread->isRunning()) {
            wait = Wait::Score;
        } else {
            // An action that waits names the engine at once; a long command on its own after a while.
            if (!idle())
                engine = thread->engineAsked();
            if (engine.empty())
                engine = thread->busyEngine(quietWait);
            if (!engine.empty())
                wait = Wait::Engine;
        }
    }
    // This runs on every pass of the frame loop; without the check each pass would log the same
    // wait again and rewrite the record.
    if (wait == waitShown && engine == waitingShown)
        return;
    waitShown = wait;
    waitingShown = engine;
    switch (wait) {
    case Wait::Engine: logger->debug("Waiting for {}", engine); break;
    case Wait::Score: logger->debug("Counting the score"); break;
    case Wait::Start: logger->debug("Starting {}", engine); break;
    case Wait::None: break;
    }
    std::lock_guard lock(model->modelLock);
    model->record.waiting = wait;
    model->record.waitingFor = engine;
}

// True once the game is over and its result is in. A board click or KeyP then begins a new game,
// and handicap presses have no effect.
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

// False without making a move when the user is not on turn; otherwise it is suggestMove that
// decides. moveDone uses the result to tell whether the move must wait.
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

// True tells carryOut to remove the intent, false to keep it at the front and try again on the
// next poll.
bool GameController::moveDone(Intent& intent)
{
    // Such a pass depends on the state of the game. After a counted score it becomes a new game of
    // the same size, and on an empty board it starts a game that is not running.
    if (intent.orStart) {
        if (scoreCounted()) {
            startNewGame(boardSize());
            return true;
        }
        bool empty;
        {
            std::lock_guard lock(view->viewLock);
            empty = view->board.isEmpty();
        }
        if (empty && !thread->isRunning())
            thread->start();
        // Until a board click has cleared this flag, the key is used up here and no pass is made.
        if (noHumanMoveYet)
            return true;
        view->setDirty(DirtyRedraw);
        // A retry must not choose again: if the score were counted while the pass waits, it would
        // turn into a new game.
        intent.orStart = false; // from here on a pass like any other
    }
    if (handOver(intent.move) || !thread->isRunning())
        return true; // handed over, or nobody to hand it to
    // An engine's turn: the move waits for the user's, if the user holds a side.
    std::lock_guard lock(model->modelLock);
    // If the human's index is 1, players {1, 3} give false and the move waits, while {2, 3} give
    // true and it is discarded, as the user's turn would not come.
    const int human = static_cast<int>(thread->humanIndex);
    return model->record.playerIndex[0] != human && model->record.playerIndex[1] != human;
}

void GameController::restartAnimation()
{
    view->startAnimation();
    view->setDirty(DirtyRedraw);
}

// Presses begin camera drags and adjust gamma or contrast; the remaining actions run on release,
// so the repeats of a held key do not trigger them again. EventHandlerNewGame relies on this by
// sending releases alone.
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
            // From a gamma of 1.0, KeyLeft asks for 0.975 and KeyRight for 1.025.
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
    // The final true sets orStart, so this key can also start a game or begin the next one, which
    // KeyRight's pass does not ask for.
    case KeyP: admit(Intent{Intent::Kind::Move, 0, 0, 1, MoveType::Pass, true}); break;
    case KeyQ: newGame(9); break;
    case KeyS: view->endZoom(); break;
    case KeyT: {
        // The inner block releases the model lock before the view is marked for redrawing.
        std::lock_guard lock(model->modelLock);
        model->board.toggleTerritory();
    }
        view->setDirty(DirtyRedraw);
        break;
    case KeyU:
    case KeyLeft: admit(Intent{Intent::Kind::Move, 0, 0, 1, MoveType::Undo}); break;
    case KeyV:
        view->setDirty(DirtyAll);
        scene.cycleShaderMode();
        scene.ready = true;
        break;
    case KeyW: newGame(13); break;
    // While this is on, gameLoop draws a frame on each pass and does not sleep.
    case KeyX: view->continuous = !view->continuous; break;
    case KeyEscape:
        // gameLoop stops polling the controller once this is set, so waiting intents are no longer
        // carried out.
        quitRequested = true;
        Shell::Quit();
        break;
    case KeyRight: admit(Intent{Intent::Kind::Move, 0, 0, 1, MoveType::Pass}); break;
    default: break;
    }
}

void GameController::handleMouse(int button, bool pressed, int x, int y)
{
    mouseX = static_cast<float>(x);
    mouseY = static_cast<float>(y);
    // Comes before the buttons are handled, so a drag under way reaches the new position before a
    // release ends it.
    view->drag(mouseX, mouseY);
    const Position cell = view->pickBoardCell(mouseX, mouseY);
    logger->debug("COORD [{},{}]", cell.fx, cell.fy);

    bool onBoard;
    {
        std::lock_guard lock(model->modelLock);
        onBoard = model->isOnBoard(cell);
    }
    // Button 0 plays on the press alone. Off the board it goes on to the switch, which has no case
    // for it.
    if (onBoard && button == 0) {
        if (!pressed)
            return;
        // Kept, a click would land in whatever game or turn comes next.
        if (!ready || !idle())
            logger->debug("Board click dropped: an action or an engine is waited for");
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
            // ElementGame sends button 3 for a negative wheel delta and 4 otherwise; they zoom by
            // -1 and 1.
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
    // A game that is over but not yet counted must not be started again by a click.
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
        // With no preview shown, the click only turns it on and returns; the next click finds it
        // on and plays the stone.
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

void GameController::newGame(int size) { admit(Intent{Intent::Kind::NewGame, size}); }

void GameController::increaseHandicap() { admit(Intent{Intent::Kind::Handicap}); }

void GameController::cyclePlayer(int side, int step) { admit(Intent{Intent::Kind::Side, 0, side, step}); }

void GameController::startNewGame(int size)
{
    // The worker waits for an engine that is thinking at most the thread's
    // bound; one still thinking then is stopped and started again.
    jobs->post(
        [this, size] {
            // The old game is interrupted before its flags are reset and the new one is set up, so
            // that it cannot play on into the new game.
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
            // Logging does not end the function: the view is cleared to the requested size even
            // after a failure.
            logFailure("new game", failure);
            {
                std::lock_guard lock(view->viewLock);
                view->board.clear(size);
                view->board.moveCounter = 0;
            }
            restartAnimation();
            view->setDirty(DirtySize | DirtyBoard | DirtyLabels);
        });
}

void GameController::startHandicap(int presses)
{
    // Checked when the intent's turn comes, not at the press. A game running by then, or one
    // already counted, keeps its handicap, and only the board and labels are refreshed.
    if (thread->isRunning() || scoreCounted()) {
        view->setDirty(DirtyBoard | DirtyLabels);
        return;
    }
    jobs->post(
        [this, presses] {
            // Each call goes one step further: from handicap 2, two presses ask the thread for 3
            // and then 4.
            for (int i = 0; i < presses; ++i)
                setHandicap();
        },
        [this](std::exception_ptr failure) {
            logFailure("handicap", failure);
            view->setDirty(DirtyBoard | DirtyLabels);
        });
}

void GameController::startSideChange(int side, int steps)
{
    jobs->post([this, side, steps] { assignSide(side, steps); },
               [this](std::exception_ptr failure) { logFailure("side change", failure); });
}

void GameController::setHandicap()
{
    int next;
    {
        std::lock_guard lock(model->modelLock);
        next = model->handicap() + 1;
    }
    // A refused handicap leaves the komi and the move counter as they were.
    if (!thread->setFixedHandicap(next))
        return;
    int handicap;
    {
        std::lock_guard lock(model->modelLock);
        // Read back from the model, so the komi follows the handicap now in force and not the
        // number asked for.
        handicap = model->handicap();
    }
    thread->setKomi(TavloModel::defaultKomi(handicap));
    // A handicap of 0 or 1 puts no stones on the board, so the view's count starts from 0.
    if (handicap < 2) {
        std::lock_guard viewLock(view->viewLock);
        view->board.moveCounter = 0;
    }
}

void GameController::assignSide(int side, int step)
{
    const int index = thread->changeSide(side, step);
    const int other = thread->playerForColour(1 - side);
    // Both entries change under one lock, so a reader that holds it sees the old pair or the new
    // pair, not a mixture.
    std::lock_guard lock(model->modelLock);
    model->record.playerIndex[side] = index;
    model->record.playerIndex[1 - side] = other;
    // Turned off so that the next board click shows a preview first and does not play at once.
    model->record.stonePreview = false;
}
