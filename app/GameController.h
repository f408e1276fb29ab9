#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <string>

#include <spdlog/logger.h>

#include "game/GameState.h"
#include "game/GameTypes.h"
#include "game/JobQueue.h"

class TavloModel;
class TavloView;
class GameThread;

// Turns keys, mouse and the documents' commands into game and view actions:
// keys act on release, continuous adjustments (drags, gamma, contrast) on
// press. UI thread only, and it never waits for an engine: whatever talks to
// the engines (start-up, new game, handicap, side change) is a job for the
// worker. A game action that cannot be carried out at once waits as an
// intent in a small queue (admit() holds its rules) and is carried out once
// the job before it is done; a pass or undo on an engine's turn waits for the
// user's turn. "lblMessage" says what a wait is for.
class GameController {
public:
    // wake, when given, is called from the worker when a job has finished, so
    // that the event loop runs poll() without waiting for its next timeout.
    GameController(TavloModel* model, TavloView* view, GameThread* thread, std::function<void()> wake = {});
    // Finishes the job under way, then stops the game thread before the
    // objects it notifies go away.
    ~GameController();
    GameController(const GameController&) = delete;
    GameController& operator=(const GameController&) = delete;

    // Loads the engines and sets up the first game on the worker; a failure
    // ends the program with its message. The controller takes game actions
    // only once this is done.
    void startUp();
    // Once per frame: follow-ups of finished jobs, pending actions whose turn
    // has come, the waiting message.
    void poll();

    // key: a GUI key identifier; down for a press (repeats included).
    void handleKey(int key, bool down);
    // button 0 left, 1 right, 2 middle, 3 and 4 wheel steps (pressed only).
    void handleMouse(int button, bool pressed, int x, int y);
    void handleMouseMove(int x, int y);
    void newGame(int size);
    void increaseHandicap();
    // Gives the side (0 Black, 1 White) to the player step places on.
    void cyclePlayer(int side, int step);

    // Start-up is done and no action or job is pending or under way.
    bool settled() const { return ready && idle(); }

    // A game action of the user's that may have to wait.
    struct Intent {
        enum class Kind { NewGame, Side, Handicap, Move };
        Kind kind;
        int size = 0;                   // NewGame: the board size
        int side = 0;                   // Side: 0 Black, 1 White
        int steps = 1;                  // Side: places to step on; Handicap: presses
        MoveType move = MoveType::None; // Move: Pass or Undo
        bool orStart = false;           // Move: the P key's, which may start the game instead
    };
    // At most one new game, one side change per side, one handicap and one
    // pass or undo wait at a time.
    static constexpr std::size_t intentLimit = 5;
    std::size_t waitingIntents() const { return intents.size(); }
    // A job is on the worker, or its follow-up has not run yet.
    bool jobUnderWay() const { return jobs->busy(); }

    // How long a command may take before "lblMessage" says it is waited for.
    static constexpr std::chrono::seconds quietWait{2};

    bool quitRequested = false;

private:
    bool scoreCounted();
    int boardSize();
    // The queue's rules: what the intent replaces, and where it goes.
    void admit(const Intent& intent);
    // Carries out the intents at the head of the queue while nothing runs
    // before them; each is taken out once, so the work is bounded.
    void carryOut();
    void startNewGame(int size);
    void startSideChange(int side, int steps);
    void startHandicap(int presses);
    // A waiting pass or undo: true when it is done with (handed over, or
    // nobody to hand it to), false while it waits for the user's turn.
    bool moveDone(Intent& intent);
    bool handOver(MoveType type); // true when the move was handed over
    void boardClick(const Position& cell);
    void restartAnimation();
    bool idle() const;
    void assignSide(int side, int step); // worker
    void setHandicap();                  // worker
    void showWaiting();
    void logFailure(const char* what, std::exception_ptr failure); // one error line, if it failed

    std::unique_ptr<JobQueue> jobs;
    bool ready = false; // start-up is done
    std::deque<Intent> intents;
    Wait waitShown = Wait::None; // what "lblMessage" was last told to say of a wait
    std::string waitingShown;

    TavloModel* model;
    TavloView* view;
    GameThread* thread;
    float mouseX = -1.0f;
    float mouseY = -1.0f;
    bool noHumanMoveYet = true;
    std::shared_ptr<spdlog::logger> logger;
};
