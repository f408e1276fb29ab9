/*
 * Compares the model's score after two passes with GNU Go's own final_score, in two ways. The
 * parameterised test plays the part of the game thread: it asks one GNU Go for moves, hands each
 * move and the parsed board to the model, then delivers the board with the final marks. The other
 * test lets a real GameThread run the game and replays the model's history in a separate GNU Go.
 * In both, two passes end the game, but the score is there only after the marked board has reached
 * the model.
 */
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "game/Board.h"
#include "game/ModelFinalMarks.h"
#include "game/GameThread.h"
#include "game/TavloModel.h"
#include "gtp/GtpClient.h"
#include "gtp/GtpEngine.h"
#include "support/ScratchFolder.h"

namespace {

const char* const gnugo = "/usr/games/gnugo";

// GNU Go plays itself on 9x9 and referees, as the game thread would run it:
// every move to the model, then the referee's board; after two passes the
// final territory board. The model's score must be GNU Go's own final_score.
class ModelScore : public ::testing::TestWithParam<int> {};

TEST_P(ModelScore, AgreesWithGnuGoFinalScore)
{
    if (!std::filesystem::exists(gnugo))
        GTEST_SKIP() << "GNU Go is not installed";
    GtpClient referee("gnugo", "--mode gtp --level 1 --never-resign --seed " + std::to_string(GetParam()),
                      "/usr/games");
    for (const char* setup : {"boardsize 9", "clear_board", "komi 6.5"})
        ASSERT_TRUE(GtpClient::succeeded(referee.issueCommand(setup))) << setup;

    TavloModel model(nullptr, 9, 0, 0.0f);
    // The komi set in the referee and the model's own must be equal, or the scores would differ by
    // the gap even with the same territory.
    ASSERT_EQ(model.komi(), 6.5f);
    Board board(19);
    int moves = 0;
    while (!model.gameOver) {
        // The counter rises before the comparison, so 399 moves are allowed and the 400th request
        // fails.
        ASSERT_LT(++moves, 400) << "the game does not end";
        // Taken before onMove, because the model's record decides whose turn it is and the move
        // has to carry the colour GNU Go was asked for.
        const Colour colour = model.record.colourToMove;
        auto reply = referee.issueCommand(colour == Colour::Black ? "genmove B" : "genmove W");
        ASSERT_FALSE(reply.empty());
        Move move{MoveType::None, Position{}, colour};
        std::istringstream(reply[0]) >> move;
        // Any other reply, such as a resignation, stops the test: the count below needs a game
        // ended by passes.
        ASSERT_TRUE(move.type == MoveType::Play || move.type == MoveType::Pass) << reply[0];
        model.onMove(move);
        board.territoryReady = false;
        ASSERT_TRUE(board.parseShowboard(referee.issueCommand("showboard")));
        model.onBoardChanged(board);
    }
    ASSERT_EQ(model.record.overReason, GameOverReason::TwoPasses);
    ASSERT_TRUE(model.board.showTerritory); // the game thread now fetches the final territory
    // The second pass has ended the game but not scored it; the breakdown waits for the board with
    // the marks.
    EXPECT_EQ(model.record.breakdown.reason, GameOverReason::None);

    markFinalTerritory(board, referee.issueCommand("final_status_list dead"),
                       referee.issueCommand("final_status_list white_territory"),
                       referee.issueCommand("final_status_list black_territory"));
    // Same position as after the last pass, now with dead stones and territory marked; this second
    // delivery makes the model count.
    model.onBoardChanged(board);

    float expected = 0.0f;
    auto finalScore = referee.issueCommand("final_score");
    ASSERT_TRUE(readFinalScore(finalScore, expected)) << (finalScore.empty() ? "" : finalScore[0]);
    const ScoreBreakdown& s = model.record.breakdown;
    EXPECT_EQ(s.reason, GameOverReason::TwoPasses);
    // Exact float comparison holds because stones and points are whole numbers and the komi adds a
    // half, which a float stores without rounding. That half also rules out a draw, so the sign
    // alone names the winner.
    EXPECT_EQ(s.score, expected) << "after " << moves << " moves: territory W " << s.whiteTerritory << " B "
                                 << s.blackTerritory << ", dead B " << s.deadBlack << " W " << s.deadWhite
                                 << ", captured B " << s.capturedBlack << " W " << s.capturedWhite;
    EXPECT_EQ(model.record.message, expected > 0 ? GameMessage::WhiteWinsByScore : GameMessage::BlackWinsByScore);
}

INSTANTIATE_TEST_SUITE_P(Seeds, ModelScore, ::testing::Values(1, 2, 3, 4, 5));

// The whole path the program takes: the game thread asks GNU Go for both
// sides and has GNU Go referee, the model counts after two passes. A second
// GNU Go, given the same moves, must count the same.
TEST(ModelScoreThroughGameThread, TwoPassGameScoresAsGnuGoFinalScore)
{
    if (!std::filesystem::exists(gnugo))
        GTEST_SKIP() << "GNU Go is not installed";
    const ScratchFolder scratch("score");
    const std::filesystem::path& folder = scratch.path();
    const std::string options = "--mode gtp --level 1 --never-resign";
    std::ofstream(folder / "referee") << "/usr/games\ngnugo\n" << options << "\nReferee\n1\n";
    std::ofstream(folder / "player") << "/usr/games\ngnugo\n" << options << "\nPlayer\n0\n";

    TavloModel model(nullptr, 19, 0, 0.0f);
    std::vector<Move> history;
    {
        GameThread game(&model, &GtpEngine::create, folder.string());
        game.gameObservers.push_back(&model);
        game.boardObservers.push_back(&model);
        game.newGame(9);
        // Becomes the index of the entry called Player, the name written to the file above.
        // activatePlayer then gets the distance from Black's current player to it: with two
        // players, index 0 wanted and 1 current, (0 - 1 + 2) % 2 = 1. Adding the count keeps the
        // remainder from going negative.
        int player = 0;
        while (game.players[player]->getName() != "Player")
            ++player;
        // Black to the second GNU Go, White to the referee.
        game.activatePlayer(0, (player - game.playerForColour(0) + static_cast<int>(game.playerCount)) %
                                   static_cast<int>(game.playerCount));
        game.activatePlayer(1, 0);
        game.start();
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(240);
        while (game.isRunning() && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        game.interrupt();
        // Declared after game, so the lock is released before game is destroyed at the end of the
        // block.
        std::lock_guard lock(model.modelLock);
        history = model.history;
    }

    std::lock_guard lock(model.modelLock);
    // A game cut short by the time limit fails here instead of being compared.
    ASSERT_EQ(model.record.overReason, GameOverReason::TwoPasses);
    ASSERT_EQ(model.record.breakdown.reason, GameOverReason::TwoPasses);

    GtpClient judge("gnugo", options, "/usr/games");
    for (const char* setup : {"boardsize 9", "clear_board", "komi 6.5"})
        ASSERT_TRUE(GtpClient::succeeded(judge.issueCommand(setup))) << setup;
    for (const Move& move : history)
        ASSERT_TRUE(GtpClient::succeeded(judge.issueCommand("play " + formatMove(move)))) << formatMove(move);
    float expected = 0.0f;
    auto finalScore = judge.issueCommand("final_score");
    ASSERT_TRUE(readFinalScore(finalScore, expected)) << (finalScore.empty() ? "" : finalScore[0]);
    EXPECT_EQ(model.record.breakdown.score, expected) << "after " << history.size() << " moves";
    EXPECT_EQ(model.record.message, expected > 0 ? GameMessage::WhiteWinsByScore : GameMessage::BlackWinsByScore);
}

} // namespace
