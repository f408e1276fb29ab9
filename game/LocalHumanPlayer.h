#pragma once

#include <condition_variable>
#include <mutex>

#include "game/Player.h"

// The user at the mouse and keyboard. genmove (game thread) waits until the
// UI thread hands a move over with suggest; the human lock is the innermost
// lock of the program and is never held while another lock is taken.
class LocalHumanPlayer : public Player {
public:
    LocalHumanPlayer();

    // Returns the pending move at once, or waits for the next suggestion.
    // The colour is not used: the move keeps the colour it was made with.
    Move genmove(const Colour& colour) override;
    // Stores the move (replacing one not yet taken) and wakes a waiter.
    void suggest(const Move& move) override;

private:
    std::mutex humanLock; // guards pending and waiting
    std::condition_variable moveArrived;
    Move pending;
    bool waiting = false;
};
