/*
 * Default answers accept each command without acting on it, except that fixed_handicap reports
 * failure and leaves stones untouched, and suggest drops its move.
 */
#include "game/Player.h"

#include "game/Logger.h"

Player::Player(std::string name, int roleFlags, int typeFlags)
    : name(std::move(name)),
      roleFlags(roleFlags),
      typeFlags(typeFlags),
      logger(consoleLogger())
{}

bool Player::play(const Move&) { return true; }
bool Player::boardsize(int) { return true; }
bool Player::fixed_handicap(int, std::vector<Position>&) { return false; }
bool Player::komi(float) { return true; }
bool Player::clear() { return true; }
bool Player::undo() { return true; }
void Player::suggest(const Move&) {}
