#pragma once

class Board;
class TavloModel;
class Trackball;

// What the view needs of the move-number overlay drawn over the scene.
// UI thread only, with the GL context current.
class ViewOverlay {
public:
    // Refills the text from the labels of board; the caller holds the model
    // lock and the view lock, in that order.
    virtual void rebuild(const Board& board, const TavloModel& model) = 0;
    // Draws pass 0 (text on the board) or pass 1 (text on the stones). The
    // caller holds no lock: what is drawn of the model is what the last
    // rebuild took.
    virtual void draw(const TavloModel& model, Trackball& camera, int pass) = 0;

protected:
    ~ViewOverlay() = default;
};
