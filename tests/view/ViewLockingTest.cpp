// The view's locking with two threads, as in a game: a game thread tells the
// model and the view of each move and hands the model the referee's board,
// while the UI thread polls, draws (the board copy and the overlay text
// rebuild), moves the hover stone and resets the view's board for a new game.
// Its point is to run under ThreadSanitizer; it also checks what the UI
// thread ends with.
#include <atomic>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

#include "view/ViewOverlay.h"
#include "view/ViewRig.h"

namespace {

// Reads the labels as the text overlay does, inside the draw's view lock.
class LabelReader : public ViewOverlay {
public:
    void rebuild(const Board& board, const TavloModel&) override
    {
        labelled = 0;
        for (const BoardCell& cell : board.cells)
            labelled += !cell.label.empty();
    }
    void draw(const TavloModel&, Trackball&, int) override {}
    int labelled = 0;
};

} // namespace

TEST(ViewLocking, GameThreadMovesWhileTheUiThreadDraws)
{
    ViewRig rig(160, 120);
    ASSERT_TRUE(rig.ok()) << rig.gl.error();
    LabelReader overlay;
    rig.view->overlay = &overlay;
    rig.newGame(9);
    {
        std::lock_guard guard(rig.model.modelLock);
        rig.model.record.stonePreview = true;
    }

    constexpr int moves = 60;
    std::atomic<bool> done{false};
    std::thread game([&] {
        Board referee(19);
        referee.clear(9);
        for (int i = 0; i < moves; ++i) {
            const Colour colour = i % 2 ? Colour::White : Colour::Black;
            const Move move{MoveType::Play, Position{i % 9, (i / 9) % 9, 0, 0}, colour};
            // The observers in the game thread's order: model, view, then the board.
            rig.model.onMove(move);
            rig.view->onMove(move);
            referee.cell(move.pos.col, move.pos.row).stone = colour;
            rig.model.onBoardChanged(referee);
            if (i % 10 == 9) {
                rig.model.changeTurn();
                const Move undo{MoveType::Undo, Position{}, colour};
                rig.model.onMove(undo);
                rig.view->onMove(undo);
            }
        }
        done = true;
    });
    int frames = 0;
    while (!done || frames < 3) {
        rig.view->updateHover(80.0f + frames % 7, 60.0f);
        rig.frame();
        if (frames == 5)
            rig.newGame(9); // the controller's reset, under the view lock, while moves arrive
        ++frames;
    }
    game.join();
    rig.frame();
    std::lock_guard modelGuard(rig.model.modelLock);
    std::lock_guard viewGuard(rig.view->viewLock);
    EXPECT_EQ(overlay.labelled, 1) << "only the newest stone carries its number";
    Move newest;
    const int number = rig.model.newestStone(newest);
    EXPECT_EQ(rig.view->board.cell(newest.pos.col, newest.pos.row).label, std::to_string(number));
}
