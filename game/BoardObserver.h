#pragma once

class Board;

// Given a copy of the referee's board after each accepted move, and its
// territory board while the display is on. Game thread, under the game lock.
class BoardObserver {
public:
    virtual void onBoardChanged(const Board& board) = 0;

protected:
    ~BoardObserver() = default;
};
