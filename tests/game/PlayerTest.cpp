/*
 * Exercises LocalHumanPlayer as a hand-over point between two threads: suggest() leaves a move,
 * genmove() takes it, and genmove() blocks while no move is pending. Tests that need a blocked
 * genmove() start it with std::async, learn from the captured log that it is waiting, and then
 * call suggest() from the test thread. Every test builds its own player, so no pending move leaks
 * from one to the next.
 */
#include <chrono>
#include <future>
#include <thread>

#include <gtest/gtest.h>

#include "game/LocalHumanPlayer.h"
#include "support/LogCapture.h"

using namespace std::chrono_literals;

namespace {

Move play(int col, int row, Colour colour) { return Move{MoveType::Play, Position{col, row, 0, 0}, colour}; }

// Waits (bounded) until the human's genmove on another thread is blocked.
void waitUntilWaiting(const LogCapture& log)
{
    // 500 rounds of 2 ms cap the sleeping at about one second, so a genmove that never blocks
    // fails the check below instead of looping forever.
    for (int i = 0; i < 500 && log.count("LOCK human genmove") == 0; ++i)
        std::this_thread::sleep_for(2ms);
    // Exactly one match is expected, so a test that waits for a second question has to clear the
    // log first.
    ASSERT_EQ(log.count("LOCK human genmove"), 1);
}

} // namespace

TEST(LocalHumanPlayer, Identity)
{
    LocalHumanPlayer human;
    EXPECT_EQ(human.getName(), "Human");
    EXPECT_EQ(human.typeFlags, TypePlayer | TypeHuman);
    EXPECT_EQ(human.roleFlags, 0);
}

TEST(LocalHumanPlayer, NeutralAnswers)
{
    LocalHumanPlayer human;
    EXPECT_TRUE(human.play(play(3, 3, Colour::Black)));
    EXPECT_TRUE(human.boardsize(9));
    EXPECT_TRUE(human.komi(6.5f));
    EXPECT_TRUE(human.clear());
    EXPECT_TRUE(human.undo());
    std::vector<Position> stones{Position{1, 2, 0, 0}};
    // Refusing a handicap must also leave the caller's stones untouched, hence the checks on the
    // one stone passed in.
    EXPECT_FALSE(human.fixed_handicap(4, stones));
    ASSERT_EQ(stones.size(), 1u);
    EXPECT_EQ(stones[0].col, 1);
}

TEST(LocalHumanPlayer, MoveHandedOverBeforeTheQuestionIsReturnedAtOnce)
{
    LogCapture log;
    LocalHumanPlayer human;
    human.suggest(Move{MoveType::None, {}, Colour::Black}); // the loop's discarding suggestion
    human.suggest(play(2, 5, Colour::Black));
    const Move move = human.genmove(Colour::White); // colour not used
    EXPECT_EQ(move.type, MoveType::Play);
    EXPECT_EQ(move.pos.col, 2);
    EXPECT_EQ(move.colour, Colour::Black);
    // No wait was logged, so the move came from the earlier suggest() and not from a wake-up.
    EXPECT_EQ(log.count("LOCK human genmove"), 0);
    EXPECT_EQ(log.count("LOCK suggest move = false", spdlog::level::debug), 1);
    EXPECT_EQ(log.count("LOCK suggest move = true", spdlog::level::debug), 1);
}

TEST(LocalHumanPlayer, LaterSuggestionReplacesAnEarlierOne)
{
    LocalHumanPlayer human;
    human.suggest(play(1, 1, Colour::Black));
    human.suggest(Move{MoveType::Pass, {}, Colour::Black});
    EXPECT_EQ(human.genmove(Colour::Black).type, MoveType::Pass);
}

TEST(LocalHumanPlayer, NoneSuggestionEmptiesThePendingMove)
{
    LogCapture log;
    LocalHumanPlayer human;
    human.suggest(play(1, 1, Colour::Black));
    human.suggest(Move{MoveType::None, {}, Colour::Black});
    auto asked = std::async(std::launch::async, [&] { return human.genmove(Colour::Black); });
    waitUntilWaiting(log); // the old move is gone: genmove waits
    human.suggest(play(4, 4, Colour::Black));
    ASSERT_EQ(asked.wait_for(5s), std::future_status::ready);
    EXPECT_EQ(asked.get().pos.col, 4);
}

TEST(LocalHumanPlayer, MoveFromAnotherThreadWakesTheWaitingQuestion)
{
    LogCapture log;
    LocalHumanPlayer human;
    // The future is declared after log and human, so it is destroyed first; its destructor joins
    // the thread while both objects still exist.
    auto asked = std::async(std::launch::async, [&] { return human.genmove(Colour::Black); });
    waitUntilWaiting(log);
    // The timeout shows that genmove really stays blocked until a move arrives.
    EXPECT_EQ(asked.wait_for(20ms), std::future_status::timeout);
    human.suggest(play(6, 7, Colour::Black));
    ASSERT_EQ(asked.wait_for(5s), std::future_status::ready);
    const Move move = asked.get();
    EXPECT_EQ(move.type, MoveType::Play);
    EXPECT_EQ(move.pos.row, 7);

    // Taken: the next question waits again.
    log.clear();
    auto next = std::async(std::launch::async, [&] { return human.genmove(Colour::Black); });
    waitUntilWaiting(log);
    human.suggest(Move{MoveType::Pass, {}, Colour::Black});
    ASSERT_EQ(next.wait_for(5s), std::future_status::ready);
    EXPECT_EQ(next.get().type, MoveType::Pass);
}

// None acts differently here from a None suggested before the question: a genmove that is already
// waiting wakes and returns it, where otherwise it only empties the slot.
TEST(LocalHumanPlayer, InterruptAndNoneWakeWithoutAMove)
{
    for (const auto type : {MoveType::Interrupt, MoveType::None}) {
        LogCapture log;
        LocalHumanPlayer human;
        auto asked = std::async(std::launch::async, [&] { return human.genmove(Colour::Black); });
        waitUntilWaiting(log);
        human.suggest(Move{type, {}, Colour::Black});
        ASSERT_EQ(asked.wait_for(5s), std::future_status::ready);
        const Move move = asked.get();
        EXPECT_EQ(move.type, type);
        EXPECT_FALSE(static_cast<bool>(move));
    }
}
