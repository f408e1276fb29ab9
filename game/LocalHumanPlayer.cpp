/*
 * A move suggested early stays in pending and is taken at once; otherwise genmove sleeps until
 * suggest clears waiting.
 */
#include "game/LocalHumanPlayer.h"

LocalHumanPlayer::LocalHumanPlayer()
    : Player("Human", 0, TypePlayer | TypeHuman)
{}

Move LocalHumanPlayer::genmove(const Colour&)
{
    std::unique_lock lock(humanLock);
    if (pending.type == MoveType::None) {
        logger->debug("LOCK human genmove");
        waiting = true;
        moveArrived.wait(lock, [this] { return !waiting; });
    }
    const Move taken = pending;
    pending = Move{};
    return taken;
}

void LocalHumanPlayer::suggest(const Move& move)
{
    logger->debug("LOCK suggest move = {}", move);
    {
        std::lock_guard lock(humanLock);
        pending = move;
        // This flag ends the wait, not the move's type, so a None move releases genmove too.
        waiting = false;
    }
    moveArrived.notify_one();
}
