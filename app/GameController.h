#pragma once

#include <memory>

#include <spdlog/logger.h>

#include "game/GameTypes.h"

class TavloModel;
class TavloView;
class GameThread;

// Turns keys, mouse and the documents' commands into game and view actions:
// keys act on release, continuous adjustments (drags, gamma, contrast) on
// press. UI thread only; holds no lock of its own while it calls the game
// thread, which may wait for an engine.
class GameController {
public:
    GameController(TavloModel* model, TavloView* view, GameThread* thread);
    // Stops the game thread before the objects it notifies go away.
    ~GameController();
    GameController(const GameController&) = delete;
    GameController& operator=(const GameController&) = delete;

    // key: a GUI key identifier; down for a press (repeats included).
    void handleKey(int key, bool down);
    // button 0 left, 1 right, 2 middle, 3 and 4 wheel steps (pressed only).
    void handleMouse(int button, bool pressed, int x, int y);
    void handleMouseMove(int x, int y);
    void newGame(int size);
    void increaseHandicap();
    // Gives the side (0 Black, 1 White) to the player step places on.
    void cyclePlayer(int side, int step);

    bool quitRequested = false;

private:
    bool scoreCounted();
    int boardSize();
    // A pass or undo of the model's colour to move, handed to the game thread.
    void suggestFromModel(Move (TavloModel::*make)() const);
    void passOrStart();
    void restartAnimation();

    TavloModel* model;
    TavloView* view;
    GameThread* thread;
    float mouseX = -1.0f;
    float mouseY = -1.0f;
    bool noHumanMoveYet = true;
    std::shared_ptr<spdlog::logger> logger;
};
