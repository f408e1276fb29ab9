#pragma once

#include <memory>
#include <string>
#include <vector>

#include <spdlog/logger.h>

#include "game/GameTypes.h"

// Role bits of a player. The side bits share the values of Colour::White and
// Colour::Black, so the holder of the side to move has the colour's bit.
enum RoleBits : int {
    RoleWhite = 1,
    RoleBlack = 2,
    RoleReferee = 4, // validates moves, supplies the board; one engine only
    RoleEngine = 8,  // every configured engine, never cleared
};

// Type bits of a player, fixed at construction.
enum PlayerType : int {
    TypePlayer = 1,
    TypeHuman = 2,
    TypeComputer = 4,
};

// A participant the game thread asks for moves and tells about moves. The
// operations carry the GTP command names an engine receives for them; the
// defaults are the neutral answers of a player that has no board of its own.
class Player {
public:
    Player(std::string name, int roleFlags, int typeFlags);
    virtual ~Player() = default;
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    // The player's move for the colour; may block (the human waits for the user).
    virtual Move genmove(const Colour& colour) = 0;
    virtual bool play(const Move& move);
    virtual bool boardsize(int size);
    // Places count handicap stones; stones is filled only on success.
    virtual bool fixed_handicap(int count, std::vector<Position>& stones);
    virtual bool komi(float komi);
    virtual bool clear();
    virtual bool undo();
    const std::string& getName() const { return name; }
    // Hands over a move; only a waiting human acts on it. Any thread.
    virtual void suggest(const Move& move);

    std::string name;
    int roleFlags; // written under the game lock and the roster lock
    const int typeFlags;

protected:
    std::shared_ptr<spdlog::logger> logger;
};
