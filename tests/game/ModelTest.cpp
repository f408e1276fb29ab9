/*
 * Drives the game model by hand, playing the part of the game thread: moves go in through
 * onMove(), and the referee's resulting position follows through onBoardChanged(). A move changes
 * the history, the turn, the message and the game-over state, while the score of a finished game
 * is worked out only when a board arrives after it. The tests therefore keep that order and read
 * the outcome from the model's public record, board and history. Log lines are counted where a
 * step leaves no other trace. The last test runs the two sides on separate threads, with modelLock
 * guarding what they share.
 */
#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include "BoardTranscript.h"
#include "ModelFinalMarks.h"
#include "game/TavloModel.h"
#include "support/LogCapture.h"

namespace {

// Column and row default to 0, so a pass, a resignation or an undo carries the position (0, 0);
// only the type tells it from a play there.
Move moveOf(MoveType type, Colour colour, int col = 0, int row = 0)
{
    return Move{type, Position{col, row, 0, 0}, colour};
}
Move pass(Colour colour) { return moveOf(MoveType::Pass, colour); }

// The referee's board as the game thread hands it over.
Board refereeBoard(int size, bool territoryReady = false)
{
    // The board is built at 19 and then cleared to the size in play. The territory flag is set
    // last, so it holds whatever clear() does to it.
    Board board(19);
    board.clear(size);
    board.territoryReady = territoryReady;
    return board;
}

// Leaves the game over but unscored: the reason is set and the territory display is on, while the
// breakdown stays empty until a board with territoryReady arrives.
void endByTwoPasses(TavloModel& model)
{
    model.onMove(pass(Colour::Black));
    model.onMove(pass(Colour::White));
}

} // namespace

TEST(Model, ConstructionAndNewGame)
{
    LogCapture log;
    TavloModel model(nullptr, 19, 0, 0.0f);
    EXPECT_EQ(log.count("Preloading sounds...", spdlog::level::info), 1);
    EXPECT_EQ(model.komi(), 6.5f);
    EXPECT_EQ(model.record.komi, 6.5f);
    EXPECT_EQ(model.record.message, GameMessage::NoResult);
    EXPECT_EQ(model.record.colourToMove, Colour::Black);
    EXPECT_EQ(model.record.playerIndex[0], -1);
    EXPECT_EQ(model.record.playerIndex[1], -1);
    EXPECT_EQ(model.record.passCaption, "xxx");
    EXPECT_EQ(model.boardSize(), 19);
    EXPECT_EQ(model.board.version, 3499211612u + 1); // constructed, then cleared by the new game
    EXPECT_EQ(model.metrics.size, 19.0f);

    // A komi of 0 asks for the default, which is 6.5 in an even game and 0.5 with handicap. Any
    // other value is kept even with handicap, as in the last case: 3 stones and komi 2 give 2. One
    // model runs through all the cases, so the 7.5 of the second must not leak into the third.
    struct Case {
        int size, handicap;
        float komi, expectedKomi;
    } cases[] = {{19, 2, 0.0f, 0.5f}, {19, 0, 7.5f, 7.5f}, {9, 0, 0.0f, 6.5f}, {13, 3, 2.0f, 2.0f}};
    for (const auto& c : cases) {
        model.newGame(c.size, c.handicap, c.komi);
        EXPECT_EQ(model.komi(), c.expectedKomi);
        EXPECT_EQ(model.record.komi, c.expectedKomi);
        EXPECT_EQ(model.handicap(), c.handicap);
        // Holds for the handicap cases too: newGame() takes only the number of stones, and their
        // positions come separately through setHandicap().
        EXPECT_EQ(model.movesOnBoard().size(), 0u);
        EXPECT_EQ(model.record.handicap, c.handicap);
        EXPECT_EQ(model.boardSize(), c.size);
        EXPECT_EQ(model.metrics.size, static_cast<float>(c.size));
    }
}

TEST(Model, NewGameKeepsTheSidesAndResetsTheRest)
{
    TavloModel model(nullptr, 19, 0, 0.0f);
    // Two different values, neither of them the initial -1, so that a reset or a swap of the sides
    // would show.
    model.record.playerIndex[0] = 2;
    model.record.playerIndex[1] = 0;
    model.gameStarted = true;
    model.board.toggleTerritory();
    model.board.cells[0].stone = Colour::Black;
    model.board.moveCounter = 30;
    endByTwoPasses(model);
    // Set after the passes, so that what the new game has to clear is not already changed by
    // onMove().
    model.record.stonePreview = true;
    model.record.passCaption = "Pass";
    model.record.capturedBlack = 4;
    model.droppedBlack = 4;
    // Taken after all the changes above, so the single step expected below is the new game's own.
    const auto version = model.board.version;

    model.newGame(9, 0, 0.0f);
    EXPECT_EQ(model.record.playerIndex[0], 2);
    EXPECT_EQ(model.record.playerIndex[1], 0);
    EXPECT_EQ(model.record.colourToMove, Colour::Black);
    EXPECT_EQ(model.record.message, GameMessage::NoResult);
    EXPECT_EQ(model.record.overReason, GameOverReason::None);
    EXPECT_EQ(model.record.capturedBlack, 0);
    EXPECT_FALSE(model.record.stonePreview);
    EXPECT_EQ(model.record.passCaption, "xxx");
    EXPECT_FALSE(model.gameOver || model.gameStarted || model.passSeen);
    EXPECT_TRUE(model.history.empty());
    EXPECT_EQ(model.droppedBlack, 0);
    EXPECT_TRUE(model.board.isEmpty());
    // The counter starts at 1, not 0, so after n boards it stands at n + 1.
    EXPECT_EQ(model.board.moveCounter, 1);
    EXPECT_EQ(model.board.version, version + 1);
    EXPECT_TRUE(model.board.showTerritory); // the user's switch survives a new game
}

TEST(Model, PassesTurnsAndTheEndByTwoPasses)
{
    LogCapture log;
    TavloModel model(nullptr, 19, 0, 0.0f);
    // The turn follows from the colour of the move: whoever moved, the other side is next. White's
    // play in the second step clears the pending pass, so Black's pass in the third starts a new
    // chain and only White's reply to it ends the game.
    struct Step {
        Move move;
        GameMessage message;
        Colour toMove;
        bool over;
    } steps[] = {
        {pass(Colour::Black), GameMessage::BlackPasses, Colour::White, false},
        {moveOf(MoveType::Play, Colour::White, 3, 3), GameMessage::None, Colour::Black, false},
        {pass(Colour::Black), GameMessage::BlackPasses, Colour::White, false},
        {pass(Colour::White), GameMessage::BlackPasses, Colour::Black, true}, // the message stays from Black's pass
    };
    for (const auto& s : steps) {
        model.onMove(s.move);
        EXPECT_EQ(model.record.message, s.message);
        EXPECT_EQ(model.record.colourToMove, s.toMove);
        EXPECT_EQ(model.gameOver, s.over);
    }
    EXPECT_EQ(model.record.overReason, GameOverReason::TwoPasses);
    EXPECT_TRUE(model.board.showTerritory);
    EXPECT_TRUE(model.board.autoTerritory);
    EXPECT_EQ(model.history.size(), 4u);
    EXPECT_EQ(model.record.breakdown.reason, GameOverReason::None); // not scored yet
    // One lock line for each onMove() call; this is counted before the second game below adds
    // more.
    EXPECT_EQ(log.count("LOCK model", spdlog::level::debug), 4);
    EXPECT_EQ(log.count("Main Over! Reason 1", spdlog::level::debug), 1);
    // The line names the side that is next, so Black's two passes give W twice.
    EXPECT_EQ(log.count("changeTurn = W", spdlog::level::debug), 2);

    // A new game and a single pass: the game goes on.
    model.newGame(19, 0, 0.0f);
    // The previous game ended on a pass. Had newGame() left passSeen set, this first pass would
    // end the new game at once.
    model.onMove(pass(Colour::Black));
    EXPECT_EQ(model.record.message, GameMessage::BlackPasses);
    EXPECT_FALSE(model.gameOver);
    model.onMove(moveOf(MoveType::Play, Colour::White, 4, 4));
    model.onMove(pass(Colour::Black));
    EXPECT_FALSE(model.gameOver); // the play between broke the chain
}

// A positive score means White wins. A resignation is scored as a bare 1 or -1 for the winner's
// side, without counting the board, so the territory figures in the breakdown keep their old
// values.
TEST(Model, ResignationIsScoredAtTheNextBoard)
{
    struct Case {
        Colour resigning;
        float score;
        GameMessage message;
    } cases[] = {
        {Colour::White, -1.0f, GameMessage::BlackWinsByResignation},
        {Colour::Black, 1.0f, GameMessage::WhiteWinsByResignation},
        {Colour::Empty, -1.0f, GameMessage::BlackWinsByResignation}, // counts as White's
    };
    for (const auto& c : cases) {
        TavloModel model(nullptr, 19, 0, 0.0f);
        model.record.breakdown.whiteTerritory = 77; // must survive
        model.onMove(moveOf(MoveType::Play, Colour::Black, 3, 3));
        model.onMove(moveOf(MoveType::Resign, c.resigning));
        EXPECT_EQ(model.record.overReason, GameOverReason::Resignation);
        EXPECT_TRUE(model.gameOver);
        // Unlike two passes, a resignation does not switch the territory display on.
        EXPECT_FALSE(model.board.showTerritory);
        EXPECT_EQ(model.record.message, GameMessage::None); // left as it was

        // This board has no territory estimate, yet it is enough here; only an end by two passes
        // has to wait for one.
        model.onBoardChanged(refereeBoard(19));
        EXPECT_EQ(model.record.breakdown.score, c.score);
        EXPECT_EQ(model.record.breakdown.reason, GameOverReason::Resignation);
        EXPECT_EQ(model.record.message, c.message);
        EXPECT_EQ(model.record.breakdown.whiteTerritory, 77);
    }
}

TEST(Model, TwoPassesAreScoredOnlyFromAFreshEstimate)
{
    LogCapture log;
    TavloModel model(nullptr, 19, 0, 0.0f);
    endByTwoPasses(model);

    Board board = refereeBoard(19);
    // The mark is there from the start, so the first board is held back by its territoryReady flag
    // alone and not for want of anything to count.
    board.cell(0, 0).mark = Colour::White;
    model.onBoardChanged(board); // the showboard after the pass: no estimate yet
    EXPECT_EQ(model.record.breakdown.reason, GameOverReason::None);
    EXPECT_EQ(log.count("over true ready false", spdlog::level::debug), 1);

    board.territoryReady = true;
    model.onBoardChanged(board);
    EXPECT_EQ(model.record.breakdown.reason, GameOverReason::TwoPasses);
    EXPECT_EQ(model.record.breakdown.whiteTerritory, 1);
    // One point of territory plus the default komi: 1 + 6.5.
    EXPECT_EQ(model.record.breakdown.score, 7.5f);
    EXPECT_EQ(model.record.message, GameMessage::WhiteWinsByScore);
    EXPECT_EQ(log.count("LOCK board", spdlog::level::debug), 2);
}

TEST(Model, ScoreFromTerritoryMarksCapturesAndKomi)
{
    // Komi 0 becomes 6.5 here, which is the last term of the sum checked below.
    TavloModel model(nullptr, 19, 0, 0.0f);
    endByTwoPasses(model);
    Board board = refereeBoard(19, true);
    for (int i = 0; i < 10; ++i)
        board.cell(i, 0).mark = Colour::White;
    for (int i = 0; i < 8; ++i)
        board.cell(i, 18).mark = Colour::Black;
    // A stone marked with the other colour is dead and counts twice: its point is territory for
    // the marking side, and the stone itself is a prisoner. This one raises White's territory from
    // the 10 points in row 0 to 11 and makes deadBlack 1.
    board.cell(5, 5).stone = Colour::Black; // dead
    board.cell(5, 5).mark = Colour::White;
    board.cell(6, 6).stone = Colour::Black; // alive: marked with its own colour
    board.cell(6, 6).mark = Colour::Black;
    // Neither this stone nor the living one above adds anything, so Black's territory stays at the
    // 8 marked points of row 18.
    board.cell(7, 7).stone = Colour::White; // unmarked stone
    board.capturedBlack = 3;
    board.capturedWhite = 1;
    model.onBoardChanged(board);

    const ScoreBreakdown& s = model.record.breakdown;
    EXPECT_EQ(s.whiteTerritory, 11);
    EXPECT_EQ(s.blackTerritory, 8);
    EXPECT_EQ(s.deadBlack, 1);
    EXPECT_EQ(s.deadWhite, 0);
    EXPECT_EQ(s.capturedBlack, 3);
    EXPECT_EQ(s.capturedWhite, 1);
    EXPECT_EQ(s.score, 12.5f); // 11 + 1 + 3 - 8 - 0 - 1 + 6.5
    EXPECT_EQ(s.reason, GameOverReason::TwoPasses);
    EXPECT_EQ(model.record.message, GameMessage::WhiteWinsByScore);
    // The prisoner counts are also copied to the record itself, apart from the breakdown.
    EXPECT_EQ(model.record.capturedBlack, 3);
    EXPECT_EQ(model.record.capturedWhite, 1);

    // A dead White stone is worth two points to Black; with komi 2 the score is exactly 0.
    TavloModel even(nullptr, 9, 0, 2.0f);
    endByTwoPasses(even);
    Board tie = refereeBoard(9, true);
    tie.cell(2, 2).stone = Colour::White;
    tie.cell(2, 2).mark = Colour::Black;
    even.onBoardChanged(tie);
    EXPECT_EQ(even.record.breakdown.deadWhite, 1);
    EXPECT_EQ(even.record.breakdown.blackTerritory, 1);
    EXPECT_EQ(even.record.breakdown.score, 0.0f);
    // White needs a score above 0 to win; an exact 0 goes to Black. Here it is 0 + 2 for White
    // against one point and one dead stone for Black.
    EXPECT_EQ(even.record.message, GameMessage::BlackWinsByScore);
}

// GNU Go's own final judgements of finished games (and of one position at
// move 20): the model's score equals its "final_score".
TEST(Model, ScoreAgreesWithGnuGoFinalScore)
{
    for (const char* file : {"game/fixtures/final_game_9x9.txt", "game/fixtures/final_seki_9x9.txt",
                             "game/fixtures/final_game_13x13.txt", "game/fixtures/final_seki_eyes_9x9.txt"}) {
        auto exchanges = readTranscript(file);
        auto boards = repliesTo(exchanges, "showboard");
        auto dead = repliesTo(exchanges, "final_status_list dead");
        auto white = repliesTo(exchanges, "final_status_list white_territory");
        auto black = repliesTo(exchanges, "final_status_list black_territory");
        auto scores = repliesTo(exchanges, "final_score");
        // Without this, a fixture with no boards would skip the inner loop and pass without
        // testing anything.
        ASSERT_FALSE(boards.empty()) << file;
        ASSERT_EQ(scores.size(), boards.size()) << file;
        // The reply lists are read in step, so the k-th entry of each must belong to the k-th
        // board of the transcript.
        for (std::size_t k = 0; k < boards.size(); ++k) {
            SCOPED_TRACE(std::string(file) + " #" + std::to_string(k));
            Board referee(19);
            ASSERT_TRUE(referee.parseShowboard(boards[k]));
            markFinalTerritory(referee, dead[k], white[k], black[k]);
            float expected = 0.0f;
            ASSERT_TRUE(readFinalScore(scores[k], expected));

            // The size is known only once the showboard has been parsed. The komi enters the score
            // directly, so 6.5 has to be the one GNU Go scored with.
            TavloModel model(nullptr, referee.size, 0, 6.5f);
            endByTwoPasses(model);
            model.onBoardChanged(referee);
            EXPECT_EQ(model.record.breakdown.reason, GameOverReason::TwoPasses);
            EXPECT_EQ(model.record.breakdown.score, expected);
        }
    }
}

TEST(Model, EveryBoardCountsAndTakesThePositionOnly)
{
    TavloModel model(nullptr, 9, 0, 0.0f);
    model.board.toggleTerritory();
    Board referee = refereeBoard(9);
    referee.cell(4, 4).stone = Colour::White;
    // The model must not take over this counter, nor the referee's territory switch, which is off:
    // its own counter goes up by one and its own switch stays on.
    referee.moveCounter = 50;
    // The same board is sent three times; each one still raises the version and the counter, since
    // an unchanged position is not filtered out.
    for (int k = 1; k <= 3; ++k) {
        const auto version = model.board.version;
        const auto counter = model.board.moveCounter;
        model.onBoardChanged(referee);
        EXPECT_EQ(model.board.version, version + 1);
        EXPECT_EQ(model.board.moveCounter, counter + 1);
    }
    EXPECT_EQ(model.board.cell(4, 4).stone, Colour::White);
    EXPECT_TRUE(model.board.showTerritory);
}

TEST(Model, UndoAndChangeTurn)
{
    LogCapture log;
    TavloModel model(nullptr, 19, 0, 0.0f);
    model.onMove(pass(Colour::Black));
    ASSERT_TRUE(model.passSeen);
    // The game thread turns the colour once per move the referee took back.
    EXPECT_EQ(model.changeTurn(), Colour::Black);
    // The pass gave the turn to White and changeTurn() gave it back to Black. The undo itself must
    // leave it there, hence the single "changeTurn = B" line below.
    model.onMove(moveOf(MoveType::Undo, Colour::Black));
    // The history only grows: the pass that was taken back stays in it, followed by the undo.
    EXPECT_EQ(model.history.size(), 2u);
    EXPECT_EQ(model.history.back().type, MoveType::Undo);
    EXPECT_FALSE(model.passSeen);
    EXPECT_EQ(model.record.message, GameMessage::None);
    EXPECT_EQ(model.record.colourToMove, Colour::Black);
    EXPECT_EQ(log.count("changeTurn = B", spdlog::level::debug), 1);

    // Empty has no opposite colour, so the turn stays as it is, though the call is still logged.
    model.record.colourToMove = Colour::Empty;
    EXPECT_EQ(model.changeTurn(), Colour::Empty);
    EXPECT_EQ(log.count("changeTurn = E", spdlog::level::debug), 1);
}

// The number on the newest stone is its move number in the game as it stands.
TEST(Model, NewestStoneNumberFollowsTheGameAsItStands)
{
    // The boards sent below hold no stones and come two to a move, so the expected numbers can
    // come neither from the position nor from the board's moveCounter, only from the moves and the
    // turn changes.
    TavloModel model(nullptr, 19, 0, 0.0f);
    const Board referee = refereeBoard(19);
    const Board territory = refereeBoard(19, true);
    // As the game thread tells it, with the territory display on: a turn
    // change per move the referee took back, the move, then two boards.
    auto tell = [&](const Move& move, int undone = 0) {
        for (int i = 0; i < undone; ++i)
            model.changeTurn();
        model.onMove(move);
        model.onBoardChanged(referee);
        model.onBoardChanged(territory);
    };
    const Move undo = moveOf(MoveType::Undo, Colour::Black);
    // After four moves, undoing two drops White's stone 4 and Black's pass 3, which leaves stone 2
    // at column 15; the next play is then number 3 again. The undo entry itself takes no number,
    // and neither does the resignation at the end.
    struct Step {
        Move move;
        int undone;
        int number, col; // expected newest stone; number 0: none stands
    } steps[] = {
        {moveOf(MoveType::Play, Colour::Black, 3), 0, 1, 3},
        {moveOf(MoveType::Play, Colour::White, 15), 0, 2, 15},
        {pass(Colour::Black), 0, 2, 15}, // a pass is a move but no stone
        {moveOf(MoveType::Play, Colour::White, 5), 0, 4, 5},
        {undo, 2, 2, 15}, // a computer's move and the user's pass
        {moveOf(MoveType::Play, Colour::Black, 6), 0, 3, 6},
        {undo, 1, 2, 15},
        {undo, 2, 0, 0},
        {moveOf(MoveType::Play, Colour::Black, 8), 0, 1, 8},
        {moveOf(MoveType::Resign, Colour::White), 0, 1, 8},
    };
    int n = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(++n);
        tell(s.move, s.undone);
        // Declared afresh for each step, so when no stand is left the type None and column 0
        // cannot be hidden by the stone of an earlier step.
        Move stone;
        EXPECT_EQ(model.newestStone(stone), s.number);
        EXPECT_EQ(stone.type, s.number > 0 ? MoveType::Play : MoveType::None);
        EXPECT_EQ(stone.pos.col, s.col);
    }

    model.newGame(19, 2, 0.0f); // handicap stones reach the model as a board, never as moves
    model.onBoardChanged(referee);
    tell(moveOf(MoveType::Play, Colour::White, 10));
    Move stone;
    // Handicap stones take no numbers: White's first play is 1, not 3.
    EXPECT_EQ(model.newestStone(stone), 1);
}

// What an engine newly given a side is brought to: the handicap stones, then
// the moves that stand, less those the referee took back.
TEST(Model, MovesOnBoardAreTheHandicapStonesThenTheStandingMoves)
{
    TavloModel model(nullptr, 9, 0, 0.0f);
    // The order matters, because the stones are returned as Black plays in the order given here.
    const std::vector<Position> stones = {Position{2, 2, 0, 0}, Position{6, 6, 0, 0}};
    model.setHandicap(2, stones);
    const Move white = moveOf(MoveType::Play, Colour::White, 4, 5);
    model.onMove(white);
    model.onMove(pass(Colour::Black));
    model.onMove(moveOf(MoveType::Resign, Colour::White)); // ends the game, stands on no board
    auto expectMoves = [&](const std::vector<Move>& expected) {
        const auto moves = model.movesOnBoard();
        // A fatal check, so that the loop below does not index past the end of the expected list.
        ASSERT_EQ(moves.size(), expected.size());
        for (std::size_t i = 0; i < moves.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(moves[i].type, expected[i].type);
            EXPECT_EQ(moves[i].colour, expected[i].colour);
            EXPECT_EQ(moves[i].pos.col, expected[i].pos.col);
            EXPECT_EQ(moves[i].pos.row, expected[i].pos.row);
        }
    };
    const Move first = moveOf(MoveType::Play, Colour::Black, 2, 2);
    const Move second = moveOf(MoveType::Play, Colour::Black, 6, 6);
    expectMoves({first, second, white, pass(Colour::Black)});
    EXPECT_EQ(model.handicap(), 2);
    // The newest entry in the history is the resignation, but it is no standing move, so the one
    // removed is the pass before it.
    model.changeTurn(); // the referee took the pass back
    expectMoves({first, second, white});
    // Replaces only the handicap stones; the moves played since are kept.
    model.setHandicap(0, {});
    expectMoves({white});
    model.newGame(9, 0, 0.0f);
    expectMoves({});
    EXPECT_EQ(model.komi(), TavloModel::evenKomi);
}

TEST(Model, MoveFactoriesUseTheColourToMove)
{
    TavloModel model(nullptr, 13, 0, 0.0f);
    // The factories read the side to move from the shared record, so they are called with the
    // model lock held.
    std::lock_guard guard(model.modelLock);
    model.record.colourToMove = Colour::White;
    EXPECT_EQ(model.makePass().type, MoveType::Pass);
    EXPECT_EQ(model.makePass().colour, Colour::White);
    EXPECT_EQ(model.makeUndo().type, MoveType::Undo);
    EXPECT_EQ(model.makeUndo().colour, Colour::White);
    // Coordinates count from 0, so 12 is the last column and row on a 13 board.
    EXPECT_TRUE(model.isOnBoard(Position{12, 12, 0, 0}));
    EXPECT_FALSE(model.isOnBoard(Position{13, 0, 0, 0}));
    EXPECT_FALSE(model.isOnBoard(Position{0, -1, 0, 0}));
}

// The game thread records moves and boards while the UI thread copies what it
// draws under the model lock (run under ThreadSanitizer to see races).
TEST(Model, GameThreadWritesWhileTheUiThreadReads)
{
    TavloModel model(nullptr, 9, 0, 0.0f);
    constexpr int moves = 200;
    std::atomic<bool> done{false};
    std::thread game([&] {
        Board referee = refereeBoard(9);
        for (int i = 0; i < moves; ++i) {
            // The points wrap round after 81 moves and the colour is always Black: onMove()
            // records what it is told and does not judge whether a move is legal.
            model.onMove(moveOf(MoveType::Play, Colour::Black, i % 9, (i / 9) % 9));
            referee.cell(i % 9, (i / 9) % 9).stone = i % 2 ? Colour::White : Colour::Black;
            // Rises from 0 to 3 in steps of one over the 200 moves, which gives the final
            // droppedBlack of 199 / 50 = 3.
            referee.capturedBlack = i / 50;
            model.onBoardChanged(referee);
        }
        done = true;
    });
    Board view(19);
    std::uint32_t seenVersion = 0;
    int frames = 0;
    // The second condition guarantees at least one frame, even if the game thread has finished
    // before this loop starts.
    while (!done || frames == 0) {
        // Held for the whole frame, so that the record and the board are read as a pair. The
        // comparison of their prisoner counts holds only because onBoardChanged() updates both
        // within one hold of this lock.
        std::lock_guard guard(model.modelLock);
        // The board is copied only when its version has moved on, while the record is copied in
        // every frame.
        if (model.board.version != seenVersion) {
            view.updateFrom(model.board);
            seenVersion = model.board.version;
        }
        GameState shown = model.record;
        EXPECT_EQ(shown.capturedBlack, model.board.capturedBlack);
        ++frames;
    }
    // After the join nothing else touches the model, so the checks below can read it without the
    // lock.
    game.join();
    EXPECT_EQ(model.history.size(), static_cast<std::size_t>(moves));
    EXPECT_EQ(model.board.moveCounter, moves + 1);
    EXPECT_EQ(model.droppedBlack, (moves - 1) / 50);
}
