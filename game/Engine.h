#pragma once

#include <chrono>

#include "game/Board.h"
#include "game/Player.h"

// A computer player with its own board: the last position it reported and
// the territory marks of its last estimate.
class Engine : public Player {
public:
    Engine(std::string name, int roleFlags, int typeFlags)
        : Player(std::move(name), roleFlags, typeFlags),
          board_(19)
    {}

    // Refreshes the board from the engine and returns it.
    virtual const Board& showboard() = 0;
    // A fresh territory estimate on the board: final after two passes.
    virtual const Board& territory(bool final, const Colour& colour) = 0;
    virtual Board& board() { return board_; }
    // Whether the engine's process has ended: it will answer nothing more.
    virtual bool stopped() const { return false; }
    // Ends the engine's process at once; a command under way on another
    // thread then fails at once. Any thread.
    virtual void stop() {}
    // How long the command under way has taken; zero when none is. Any thread.
    virtual std::chrono::steady_clock::duration busyFor() const { return {}; }

    // Why the last genmove gave no move (MoveType::None): the reply as the
    // user may be shown it, and whether the engine may have played it on its
    // own board (a vertex that was no usable move), so that it must be told
    // "undo". Empty after a genmove that gave a move.
    struct UnusableReply {
        std::string text;
        bool mayHavePlayed = false;
    };
    const UnusableReply& unusableReply() const { return unusable_; }

protected:
    Board board_;
    UnusableReply unusable_;
};
