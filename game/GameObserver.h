#pragma once

#include "game/GameTypes.h"

// Told every move that counts (accepted by the referee, or the referee's own,
// or a resignation). Called on the game thread under the game lock.
class GameObserver {
public:
    virtual void onMove(const Move& move) = 0;

protected:
    ~GameObserver() = default;
};
