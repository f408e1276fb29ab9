#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/TavloModel.h"
#include "view/GlContext.h"
#include "view/TavloView.h"

// A GL window with a model and a view on it, as the game element wires them,
// with a clock the test moves. The view's sound player has no output.
class ViewRig {
public:
    ViewRig(int width = 1024, int height = 768);

    bool ok() const { return gl.ok(); }
    // A new game of the size in the model and the view (the controller's steps).
    void newGame(int size);
    // Stones from rows of text, top row first: 'X' Black, 'O' White,
    // 'x'/'o' dead Black/White stones, 'b'/'w' Black/White territory, else empty.
    void setPosition(const std::vector<std::string>& rows);
    // Fills the whole board with a fixed mix of Black and White stones.
    void fillBoard();
    void setCaptured(int black, int white);
    // The element's stone spacing on the view's board; jitter 0 puts every stone on its point.
    void setSpacing(bool jitter);
    // One frame as the element draws it: poll, then draw; the start animation is over.
    void frame();
    // Switches the scene to a mode (the controller's key V) and draws.
    void setMode(int mode);
    std::vector<std::uint8_t> pixels() const { return gl.readRgb(); }
    bool savePng(const std::string& path) const;

    GlContext gl;
    TavloModel model;
    std::unique_ptr<TavloView> view;
    float now = 0.0f;
    bool jitter = true;
};
