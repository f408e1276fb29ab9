/*
 * Compares two scorings of the same self-played 9x9 game: the breakdown TavloModel works out from
 * moves and boards, and the result GNU Go reports itself. The model decides whose turn it is and
 * when the game is over, while GNU Go supplies the moves and positions. Each parameter value is a
 * random seed and so stands for one game.
 */
#include <filesystem>
#include <sstream>

#include <gtest/gtest.h>

#include "game/Board.h"
#include "game/ModelFinalMarks.h"
#include "game/TavloModel.h"
#include "gtp/GtpClient.h"

namespace {

// Used only for the existence check. The client gets the name and the directory separately, so the
// three strings must be kept in step.
const char* const gnugo = "/usr/games/gnugo";

// GNU Go plays itself on 9x9 and referees, as the game thread would run it:
// every move to the model, then the referee's board; after two passes the
// final territory board. The model's score must be GNU Go's own final_score.
class ModelScore : public ::testing::TestWithParam<int> {};

TEST_P(ModelScore, AgreesWithGnuGoFinalScore)
{
    if (!std::filesystem::exists(gnugo))
        GTEST_SKIP() << "GNU Go is not installed";
    // A resignation would fail the move check in the loop, as only plays and passes are accepted
    // there.
    GtpClient referee("gnugo", "--mode gtp --level 1 --never-resign --seed " + std::to_string(GetParam()), "/usr/games");
    for (const char* setup : {"boardsize 9", "clear_board", "komi 6.5"})
        ASSERT_TRUE(GtpClient::succeeded(referee.issueCommand(setup))) << setup;

    TavloModel model(nullptr, 9, 0, 0.0f);
    // The referee was set to 6.5 above. A different komi in the model would shift its score by the
    // difference.
    ASSERT_EQ(model.komi, 6.5f);
    Board board(19);
    int moves = 0;
    while (!model.gameOver) {
        ASSERT_LT(++moves, 400) << "the game does not end";
        const Colour colour = model.record.colourToMove;
        auto reply = referee.issueCommand(colour == Colour::Black ? "genmove B" : "genmove W");
        ASSERT_FALSE(reply.empty());
        // The reply holds only a vertex or a pass, so the colour has to be filled in beforehand.
        Move move{MoveType::None, Position{}, colour};
        std::istringstream(reply[0]) >> move;
        ASSERT_TRUE(move.type == MoveType::Play || move.type == MoveType::Pass) << reply[0];
        model.onMove(move);
        board.territoryReady = false;
        ASSERT_TRUE(board.parseShowboard(referee.issueCommand("showboard")));
        model.onBoardChanged(board);
    }
    ASSERT_EQ(model.record.overReason, GameOverReason::TwoPasses);
    ASSERT_TRUE(model.board.showTerritory); // the game thread now fetches the final territory
    // Two passes end the game without a score. The breakdown is filled in once a board with final
    // territory reaches the model.
    EXPECT_EQ(model.record.breakdown.reason, GameOverReason::None);

    markFinalTerritory(board, referee.issueCommand("final_status_list dead"),
                       referee.issueCommand("final_status_list white_territory"),
                       referee.issueCommand("final_status_list black_territory"));
    model.onBoardChanged(board);

    float expected = 0.0f;
    auto finalScore = referee.issueCommand("final_score");
    ASSERT_TRUE(readFinalScore(finalScore, expected)) << (finalScore.empty() ? "" : finalScore[0]);
    const ScoreBreakdown& s = model.record.breakdown;
    EXPECT_EQ(s.reason, GameOverReason::TwoPasses);
    // An exact comparison works because half points have an exact float representation.
    EXPECT_EQ(s.score, expected) << "after " << moves << " moves: territory W " << s.whiteTerritory << " B "
                                 << s.blackTerritory << ", dead B " << s.deadBlack << " W " << s.deadWhite
                                 << ", captured B " << s.capturedBlack << " W " << s.capturedWhite;
    // A positive score is a win for White. With whole points on the board and a komi of 6.5 the
    // score cannot be zero, so two outcomes are enough.
    EXPECT_EQ(model.record.message, expected > 0 ? GameMessage::WhiteWinsByScore : GameMessage::BlackWinsByScore);
}

INSTANTIATE_TEST_SUITE_P(Seeds, ModelScore, ::testing::Values(1, 2, 3, 4, 5));

} // namespace
