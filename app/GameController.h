#pragma once

#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <string>

#include <spdlog/logger.h>

#include "game/GameTypes.h"
#include "game/JobQueue.h"

class TavloModel;
class TavloView;
class GameThread;

// Turns keys, mouse and the documents' commands into game and view actions:
// keys act on release, continuous adjustments (drags, gamma, contrast) on
// press. UI thread only, and it never waits for an engine: whatever talks to
// the engines (start-up, new game, handicap, side change) is a job for the
// worker, and a user action that comes while a job is under way is pending,
// carried out in order once the jobs before it are done. A pass or undo on an
// engine's turn is pending until the user is asked. While anything is pending
// on an engine's answer, "lblMessage" says who is waited for.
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

    bool quitRequested = false;

private:
    bool scoreCounted();
    int boardSize();
    // A pass or undo of the model's colour to move, handed to the game
    // thread, or pending until the user is asked.
    void suggestFromModel(MoveType type);
    bool handOver(MoveType type); // true when the move was handed over
    void passOrStart();
    void boardClick(const Position& cell);
    void restartAnimation();
    // Runs action now, or after the actions and jobs before it.
    void whenIdle(std::function<void()> action);
    bool idle() const;
    void assignSide(int side, int step); // worker
    void setHandicap();                  // worker
    void showWaiting();
    void logFailure(const char* what, std::exception_ptr failure); // one error line, if it failed

    std::unique_ptr<JobQueue> jobs;
    bool ready = false; // start-up is done
    std::deque<std::function<void()>> pending;
    MoveType pendingMove = MoveType::None; // a pass or undo waiting for the user's turn
    std::string waitingShown;              // the engine "lblMessage" says is waited for

    TavloModel* model;
    TavloView* view;
    GameThread* thread;
    float mouseX = -1.0f;
    float mouseY = -1.0f;
    bool noHumanMoveYet = true;
    std::shared_ptr<spdlog::logger> logger;
};
