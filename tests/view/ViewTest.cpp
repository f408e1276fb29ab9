#include <cmath>

#include <gtest/gtest.h>

#include "support/LogCapture.h"
#include "view/ViewOverlay.h"
#include "view/ViewRig.h"

namespace {
// Counts what the view asks of its overlay.
class CountingOverlay : public ViewOverlay {
public:
    void rebuild(const Board&, const TavloModel&) override { ++rebuilds; }
    // Indexed by pass, which must be 0 or 1.
    void draw(const TavloModel&, Trackball&, int pass) override { ++draws[pass]; }
    int rebuilds = 0;
    int draws[2] = {0, 0};
};

class View : public testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running, which matters because the view is
        // null without GL.
        ASSERT_TRUE(rig.ok()) << rig.gl.error();
        rig.view->overlay = &overlay;
    }
    // Draws without polling the model, unlike rig.frame(), so a test sees just the dirty bits it
    // set itself.
    void draw() { rig.view->draw(1024, 768); }
    // A cell counts if either its text or its layer is set, so a label that was only half cleared
    // is found too.
    int labelled() const
    {
        int count = 0;
        for (const BoardCell& c : rig.view->board.cells)
            count += !c.label.empty() || c.labelLayer != -1;
        return count;
    }
    ViewRig rig;
    CountingOverlay overlay;
};

// The pixel x whose ray meets the board plane at X, for the initial camera
// (the eye 3.5 above the board, looking straight down).
float pixelForX(float X) { return (X * 3.0f / 3.5f / (2.0f * 1024.0f / 768.0f) + 0.5f) * 1024.0f; }
} // namespace

TEST_F(View, FirstDrawRedoesEverythingAndHoldsTheOverlayBackDuringTheAnimation)
{
    rig.now = 10.0f;
    draw();
    EXPECT_TRUE(rig.view->animating);
    EXPECT_EQ(rig.view->animationStart, 10.0f);
    EXPECT_EQ(rig.view->drawWidth, 1024);
    EXPECT_EQ(rig.view->viewHeight, 768.0f);
    EXPECT_EQ(rig.view->dirtyBits, 0);
    EXPECT_EQ(overlay.rebuilds, 1);
    EXPECT_EQ(overlay.draws[0] + overlay.draws[1], 0);

    rig.now = 10.4f;
    rig.view->setDirty(DirtyRedraw);
    draw();
    EXPECT_EQ(overlay.draws[0] + overlay.draws[1], 0);
    // Exactly half a second after the start the animation is over, and this same draw already runs
    // both overlay passes.
    rig.now = 10.5f;
    draw();
    EXPECT_FALSE(rig.view->animating);
    EXPECT_EQ(overlay.draws[0], 1);
    EXPECT_EQ(overlay.draws[1], 1);
    EXPECT_EQ(overlay.rebuilds, 1); // no DirtyLabels since

    rig.view->toggleOverlay(); // off: drawn no more
    draw();
    EXPECT_EQ(overlay.draws[0], 1);
}

TEST_F(View, PollTurnsModelChangesIntoDirtyBits)
{
    rig.view->pollModel();
    // Masked, because other bits may be set before the first draw; after that draw the tests
    // compare the whole value.
    EXPECT_EQ(rig.view->dirtyBits & DirtyMetrics, DirtyMetrics); // the mode seen for the first time
    draw();
    rig.view->pollModel();
    EXPECT_EQ(rig.view->dirtyBits, 0);

    // The version is what the view compares, so raising it alone counts as a change even though no
    // cell differs.
    ++rig.model.board.version;
    rig.view->pollModel();
    EXPECT_EQ(rig.view->dirtyBits, DirtyBoard | DirtyLabels);
    EXPECT_EQ(rig.view->board.version, rig.model.board.version);

    rig.view->dirtyBits = 0;
    // A new size adds DirtySize to the bits of an ordinary board change.
    rig.model.newGame(9, 0, 0.0f);
    rig.view->pollModel();
    EXPECT_EQ(rig.view->dirtyBits, DirtySize | DirtyBoard | DirtyLabels);
}

// The overlay starts switched on and the call returns the new state. Switching it off needs no
// labels; switching it on asks for them again.
TEST_F(View, ToggleOverlayTwiceRestoresItAndAsksForLabelsOnce)
{
    rig.view->dirtyBits = 0;
    EXPECT_FALSE(rig.view->toggleOverlay());
    EXPECT_EQ(rig.view->dirtyBits, 0);
    EXPECT_TRUE(rig.view->toggleOverlay());
    EXPECT_EQ(rig.view->dirtyBits, DirtyLabels);
}

// Names the kind in test listings and failures, the same in every build; at
// MoveType's own scope, where the printer looks.
void PrintTo(MoveType type, std::ostream* os) { *os << "MoveType " << static_cast<int>(type); }

class ViewIgnoredMove : public View, public testing::WithParamInterface<MoveType> {};

TEST_P(ViewIgnoredMove, ChangesNothing)
{
    // Column 3 differs from the initial 0 of lastMove, so a move that was stored by mistake would
    // show.
    rig.view->onMove(Move{GetParam(), Position{3, 4, 0, 0}, Colour::Black});
    EXPECT_EQ(labelled(), 0);
    EXPECT_EQ(rig.view->soundPlayer.playingCount(), 0);
    EXPECT_EQ(rig.view->lastMove.col, 0);
}

INSTANTIATE_TEST_SUITE_P(Moves, ViewIgnoredMove,
                         testing::Values(MoveType::Pass, MoveType::Undo, MoveType::Resign, MoveType::None,
                                         MoveType::Interrupt));

TEST_F(View, TheNewestStoneCarriesItsMoveNumberAlsoAfterAnUndo)
{
    // As the game thread tells them: a turn change per move the referee took
    // back, then the model, then the view; territory boards count no move.
    auto tell = [&](const Move& move, int undone) {
        for (int i = 0; i < undone; ++i)
            rig.model.changeTurn();
        rig.model.onMove(move);
        rig.view->onMove(move);
        const Board referee(rig.model.board);
        rig.model.onBoardChanged(referee);
        rig.model.onBoardChanged(referee);
    };
    const auto play = [](Colour colour, int col, int row) {
        return Move{MoveType::Play, Position{col, row, 0, 0}, colour};
    };
    const Move undo{MoveType::Undo, Position{}, Colour::Black};
    struct Step {
        Move move;
        int undone;
        int col, row; // the labelled cell; -1: none
        const char* label;
        int layer, sounds;
    } steps[] = {
        {play(Colour::Black, 3, 4), 0, 3, 4, "1", 1, 1},
        {play(Colour::White, 5, 6), 0, 5, 6, "2", 2, 2},
        {Move{MoveType::Pass, Position{}, Colour::Black}, 0, 5, 6, "2", 2, 2},
        {play(Colour::White, 7, 8), 0, 7, 8, "4", 2, 3},
        {undo, 2, 5, 6, "2", 2, 3}, // the pass goes too
        {play(Colour::Black, 9, 9), 0, 9, 9, "3", 1, 4},
        {undo, 1, 5, 6, "2", 2, 4},
        {undo, 1, 3, 4, "1", 1, 4},
        {undo, 1, -1, -1, "", -1, 4},
    };
    int n = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(++n);
        tell(s.move, s.undone);
        EXPECT_EQ(labelled(), s.col < 0 ? 0 : 1);
        if (s.col >= 0) {
            EXPECT_EQ(rig.view->board.cell(s.col, s.row).label, s.label);
            EXPECT_EQ(rig.view->board.cell(s.col, s.row).labelLayer, s.layer);
            EXPECT_EQ(rig.view->lastMove.col, s.col);
        }
        EXPECT_EQ(rig.view->soundPlayer.playingCount(), s.sounds);
    }
}

TEST_F(View, OffBoardPlaySoundsButLabelsNothing)
{
    rig.newGame(9);
    rig.model.onMove(Move{MoveType::Play, Position{2, 2, 0, 0}, Colour::Black});
    rig.view->onMove(Move{MoveType::Play, Position{2, 2, 0, 0}, Colour::Black});
    for (const Position& off : {Position{9, 0, 0, 0}, Position{-1, 3, 0, 0}, Position{4, 19, 0, 0}}) {
        rig.view->onMove(Move{MoveType::Play, off, Colour::White});
        EXPECT_EQ(rig.view->lastMove.col, 2);
        EXPECT_EQ(rig.view->board.cell(2, 2).labelLayer, 1);
    }
    EXPECT_EQ(rig.view->soundPlayer.playingCount(), 4);
}

// A hover stone pushed against a stone on the next point.
class ViewCollision : public View {
protected:
    // Puts a Black stone at (3, 3) and a hover stone half a step from it. The frame must come
    // first, since it brings the stone into the view's board, where its jitter can then be
    // removed. View coordinates count from the centre point, column 9, hence the 9 taken off.
    void armHover()
    {
        rig.setPosition({"", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "...X"}); // (3, 3)
        rig.frame();
        BoardPoint& stone = rig.view->board.point(3, 3);
        stone.x = 3.0f - 9.0f; // on its point, whatever its jitter
        stone.y = 3.0f - 9.0f;
        std::lock_guard guard(rig.model.modelLock);
        rig.model.record.stonePreview = true;
        // Cell 4 spans 4.0 to 5.0 with its point at 4.5, so 4.0 lies midway between it and the
        // stone's point at 3.5.
        rig.model.hover = Position{4, 3, 4.0f, 3.5f}; // the left edge of (4, 3)
    }
};

TEST_F(ViewCollision, HoverStonePushSoundsAndRebuildsTheLabels)
{
    armHover();
    // Read after armHover, whose own frame may rebuild the labels.
    const int before = overlay.rebuilds;
    LogCapture log;
    rig.view->setDirty(DirtyBoard);
    draw();
    EXPECT_EQ(rig.view->board.cell(4, 3).stone, Colour::Black);
    EXPECT_EQ(rig.model.board.cell(4, 3).stone, Colour::Empty); // the model is not changed
    EXPECT_EQ(rig.view->soundPlayer.playingCount(), 1);
    EXPECT_TRUE(log.contains("collision volume = "));
    EXPECT_EQ(rig.view->board.collisionVolume, 0.0);
    // Only DirtyBoard was set, so the push itself must have asked for the labels.
    EXPECT_EQ(overlay.rebuilds, before + 1);
}

TEST_F(ViewCollision, NoCollisionSoundWhileFiveArePlaying)
{
    armHover();
    // Five sounds reach the limit, so the collision adds no sixth; its volume is still reset and
    // the labels are still rebuilt.
    for (int i = 0; i < 5; ++i)
        rig.view->soundPlayer.play("data/sound/stone.wav", 1.0);
    const int before = overlay.rebuilds;
    rig.view->setDirty(DirtyBoard);
    draw();
    EXPECT_EQ(rig.view->soundPlayer.playingCount(), 5);
    EXPECT_EQ(rig.view->board.collisionVolume, 0.0);
    EXPECT_EQ(overlay.rebuilds, before + 1);
}

TEST_F(View, HoverGoesToTheModelAndRedrawsOnlyWithAPreview)
{
    draw();
    rig.view->dirtyBits = 0;
    // The window's centre looks at the middle of the board, 19 / 2 = 9.5 in board coordinates,
    // which falls in cell 9. The position reaches the model even without a preview, but then
    // nothing needs redrawing.
    rig.view->updateHover(512, 384);
    EXPECT_EQ(rig.model.hover.col, 9);
    EXPECT_EQ(rig.model.hover.row, 9);
    EXPECT_NEAR(rig.model.hover.fx, 9.5f, 1e-3f);
    EXPECT_EQ(rig.view->dirtyBits, 0);
    rig.model.record.stonePreview = true;
    rig.view->updateHover(512, 384);
    EXPECT_EQ(rig.view->dirtyBits, DirtyBoard | DirtyLabels);
}

// A preview disarmed with no new position from the referee (the move it
// armed was refused) takes its stone away at the next frame, and a preview
// armed again shows it again.
TEST_F(View, APreviewDisarmedWithoutANewPositionLeavesNoStone)
{
    rig.frame();
    const int version = rig.model.board.version;
    const auto previewAt = [&] { return rig.view->board.cell(9, 9).stone; };
    {
        std::lock_guard guard(rig.model.modelLock);
        rig.model.record.stonePreview = true; // the first click
    }
    rig.view->updateHover(512, 384);
    rig.frame();
    ASSERT_EQ(previewAt(), Colour::Black);
    for (int round = 0; round < 2; ++round) {
        {
            std::lock_guard guard(rig.model.modelLock);
            rig.model.record.stonePreview = false; // the second click, refused
        }
        rig.frame();
        EXPECT_EQ(previewAt(), Colour::Empty) << "round " << round;
        EXPECT_EQ(rig.model.board.version, version);
        rig.view->pollModel();
        EXPECT_EQ(rig.view->dirtyBits & DirtyBoard, 0) << "nothing more to redo";
        {
            std::lock_guard guard(rig.model.modelLock);
            rig.model.record.stonePreview = true; // the next first click, the pointer not moved
        }
        rig.frame();
        EXPECT_EQ(previewAt(), Colour::Black) << "round " << round;
    }
}

// The preview shows the stone of the side to move, as the record has it:
// nothing besides the view (no HUD, no labels) needs to run for it.
TEST_F(View, ThePreviewStoneIsOfTheSideToMove)
{
    rig.frame();
    for (const Colour toMove : {Colour::White, Colour::Black, Colour::White}) {
        {
            std::lock_guard guard(rig.model.modelLock);
            rig.model.record.colourToMove = toMove;
            rig.model.record.stonePreview = true;
        }
        rig.view->updateHover(512, 384);
        rig.frame();
        EXPECT_EQ(rig.view->board.cell(9, 9).stone, toMove);
    }
}

struct PickCase {
    float u; // X / s + N / 2
    int col;
};

// Names the case in test listings and failures, the same in every build.
void PrintTo(const PickCase& c, std::ostream* os) { *os << "u " << c.u; }

class ViewPick : public View, public testing::WithParamInterface<PickCase> {};

// Runs the pick backwards: u becomes a distance X from the board's middle, X a pixel, and the pick
// must return u and its floor. The draw comes first because it gives the view its window size.
TEST_P(ViewPick, FloorsTheBoardCoordinate)
{
    draw();
    const float s = rig.model.metrics.spacing;
    const PickCase& c = GetParam();
    const Position p = rig.view->pickBoardCell(pixelForX((c.u - 9.5f) * s), 384.0f);
    EXPECT_EQ(p.col, c.col);
    EXPECT_NEAR(p.fx, c.u, 2e-3f);
    EXPECT_EQ(p.row, 9);
}

// -0.3 must give -1, where cutting off the fraction would give 0 and put a pointer beside the
// board on its first column. 19.3 gives 19, one past the last column.
INSTANTIATE_TEST_SUITE_P(Edges, ViewPick,
                         testing::Values(PickCase{-0.3f, -1}, PickCase{0.3f, 0}, PickCase{18.7f, 18},
                                         PickCase{19.3f, 19}));

TEST_F(View, RayParallelToTheBoardPicksOffTheBoard)
{
    draw();
    rig.view->camera.trackball.orientation = Quaternion::identity(); // looking along the board
    const Position p = rig.view->pickBoardCell(512, 384);
    EXPECT_FALSE(isOnBoard(p, 19));
}
