#pragma once

#include <memory>

#include <Rocket/Core.h>
#include <spdlog/logger.h>

#include "app/GameController.h"
#include "app/HudLabels.h"
#include "game/GameThread.h"
#include "game/TavloModel.h"
#include "view/TavloView.h"
#include "view/overlay/TextOverlay.h"

// The element of the tag "game": home of the whole game. Builds the model,
// view, game thread and controller in that order, forwards its GUI events to
// the controller, refreshes the HUD labels and draws the board. UI thread,
// with the window's OpenGL context current.
class ElementGame : public Rocket::Core::Element, public Rocket::Core::EventListener {
public:
    explicit ElementGame(const Rocket::Core::String& tag);
    ~ElementGame() override;

    void ProcessEvent(Rocket::Core::Event& event) override;
    // One pass of the frame step: the frame-rate label, the GUI update, and a
    // frame rendered and presented only when the view needs one.
    void gameLoop();
    // Frames presented since construction.
    long framesPresented() const { return presentedFrames; }

protected:
    void OnUpdate() override;
    void OnRender() override;
    void OnChildAdd(Rocket::Core::Element* child) override;

private:
    void scaleFont();
    void updateLabels();
    // Builds the move-number overlay (ends the program when its shaders do not
    // build) and hands it to the view; after the first board frame.
    void startOverlay();
    // The view board's stone spacing, when the metrics changed (takes the view lock).
    void updateStoneSpacing();
    // Pins the element to the window, so that no style sheet rule of its
    // parents can size it away; says once when the last layout still left it
    // short of the window (hidden, or sized down by a rule of its own).
    void checkRoom();
    Rocket::Core::ElementDocument* gameWindow();
    // One mode's program built and drawn off screen, in an idle pass; false
    // once every mode is ready to switch to.
    bool prepareMode();

    // Game-thread news ends the event loop's wait, so the UI sees it at once.
    struct WakeOnNews : GameObserver, BoardObserver {
        void onMove(const Move&) override;
        void onBoardChanged(const Board&) override;
    };

    std::shared_ptr<spdlog::logger> logger;
    int contextWidth = 0;
    int contextHeight = 0;
    float spacingSeen = 0.0f; // metrics behind the view board's spacing
    float outerRadiusSeen = 0.0f;
    bool boardShown = false;              // the first frame with the board is presented
    bool pinned = false;                  // position: fixed is set on the element
    Rocket::Core::String roomProblem;     // why the board has no room, empty while it fills the window
    Rocket::Core::Vector2i laidOutWindow; // the window size at the last check
    bool modesPrepared = false;           // every mode's program is built and compiled by the driver
    Rocket::Core::String shownFps;        // what "lblFPS" shows
    bool fpsRewritten = false;            // "lblFPS" has a new text for the next frame
    long presentedFrames = 0;
    float lastFpsTime = -1.0f; // when the frame rate was last measured
    int renderedFrames = 0;    // frames counted in the rate since then
    HudLabels::Shown hudShown; // what the HUD labels last showed
    WakeOnNews wakeOnNews;

public:
    TavloModel model;
    TavloView view;
    TextOverlay overlay; // the move numbers drawn by the view, built after the first frame
    GameThread thread;
    GameController controller;
};
