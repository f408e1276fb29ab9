#include <gtest/gtest.h>

#include "game/Board.h"

namespace {
Position at(int col, int row) { return Position{col, row, 0.0f, 0.0f}; }
} // namespace

// The view's board shows the hover stone with its own kind until the source
// board (the model's) says what stands on that point.
TEST(BoardPreview, KindFollowsWhatTheSourceHoldsNext)
{
    struct Case {
        const char* what;
        Colour preview;
        Colour sourceAfter; // on the previewed point at the next update
        float kindAfter;
        Colour stoneAfter;
        // clang-format off
    } cases[] = {
        {"withdrawn",            Colour::Black, Colour::Empty, Board::kindNone,  Colour::Empty},
        {"played as previewed",  Colour::Black, Colour::Black, Board::kindBlack, Colour::Black},
        {"played, White",        Colour::White, Colour::White, Board::kindWhite, Colour::White},
        {"the other side plays", Colour::Black, Colour::White, Board::kindWhite, Colour::White},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Board source(9);
        Board view(9);
        view.jitterLimit = 0.05f;
        view.updateFrom(source);
        view.setPreviewStone(Position{2, 3, 2.8f, 3.5f}, c.preview);
        const float plain = c.preview == Colour::White ? Board::kindWhite : Board::kindBlack;
        EXPECT_EQ(view.point(2, 3).kind, plain + Board::kindPreviewOffset);
        EXPECT_TRUE(Board::isPreviewKind(view.point(2, 3).kind));
        const float x = view.point(2, 3).x;

        if (c.sourceAfter != Colour::Empty)
            source.setStone(at(2, 3), c.sourceAfter);
        view.updateFrom(source);
        EXPECT_EQ(view.point(2, 3).kind, c.kindAfter);
        EXPECT_EQ(view.cell(2, 3).stone, c.stoneAfter);
        EXPECT_FALSE(Board::isPreviewKind(view.point(2, 3).kind));
        if (c.sourceAfter == c.preview) {
            EXPECT_EQ(view.point(2, 3).x, x); // the played stone stays where it was shown
        }
    }
}

// A preview over a point of shown territory, then withdrawn: the mark is back.
TEST(BoardPreview, WithdrawnFromTerritoryShowsTheMarkAgain)
{
    Board source(9);
    source.cell(2, 3).mark = Colour::White;
    source.showTerritory = true;
    Board view(9);
    view.updateFrom(source);
    ASSERT_EQ(view.point(2, 3).kind, Board::kindWhiteMark);
    view.setPreviewStone(Position{2, 3, 2.5f, 3.5f}, Colour::Black);
    view.updateFrom(source);
    EXPECT_EQ(view.point(2, 3).kind, Board::kindWhiteMark);
    EXPECT_EQ(view.cell(2, 3).stone, Colour::Empty);
}

TEST(BoardPreview, OnlyPreviewStonesHaveThePreviewKind)
{
    const float kinds[] = {Board::kindNone,
                           Board::kindBlackMark,
                           Board::kindWhiteMark,
                           Board::kindBlack,
                           Board::kindWhite,
                           Board::kindBlack + Board::kindDeadOffset,
                           Board::kindWhite + Board::kindDeadOffset};
    for (float k : kinds)
        EXPECT_FALSE(Board::isPreviewKind(k)) << k;
    Board board(9);
    board.setPreviewStone(Position{4, 4, 4.5f, 4.5f}, Colour::Empty); // nothing to preview
    EXPECT_EQ(board.point(4, 4).kind, Board::kindNone);
}
