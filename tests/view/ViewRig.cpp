/*
 * Puts a model and a view on one GL window and plays the part of their caller for the tests. The
 * position setters change the model's board and raise its version; frame() then polls, which
 * brings a changed board into the view, and draws it. newGame() resets both sides itself. Time
 * moves only when now is changed, so the start animation advances at the test's command.
 */
#include "view/ViewRig.h"

#include <GL/glew.h>

#include "view/PngWriter.h"

ViewRig::ViewRig(int width, int height)
    : gl(width, height),
      model(nullptr, 19, 0, 0.0f)
{
    // On failure view stays null, so methods that go through it, such as newGame() and frame(),
    // need ok() to be true first.
    if (!gl.ok())
        return;
    view = std::make_unique<TavloView>(&model, Mixer::NoOutput{});
    // The clock reads now through this, so the rig has to stay at its address while the view
    // lives.
    view->clock = [this] { return now; };
}

void ViewRig::newGame(int size)
{
    model.newGame(size, 0, 0.0f);
    // Takes both locks with deadlock avoidance, so a thread holding one of them cannot block this
    // one for good. The view's board and its dirty bits change together under them.
    std::scoped_lock locks(model.modelLock, view->viewLock);
    view->board.clear(size);
    view->board.moveCounter = 0;
    view->setDirty(DirtySize | DirtyBoard | DirtyLabels);
}

void ViewRig::setPosition(const std::vector<std::string>& rows)
{
    std::lock_guard guard(model.modelLock);
    Board& board = model.board;
    const int n = board.size;
    bool territory = false;
    for (int r = 0; r < n && r < static_cast<int>(rows.size()); ++r) {
        // Text starts with the top line but row 0 is the bottom one: on a 19 board rows[15] is row
        // 3. Cells past the last string or past the end of a short one keep what they held.
        const int row = n - 1 - r;
        for (int c = 0; c < n && c < static_cast<int>(rows[r].size()); ++c) {
            BoardCell& cell = board.cell(c, row);
            switch (rows[r][c]) {
            case 'X':
                cell.stone = Colour::Black;
                cell.mark = Colour::Black;
                break;
            case 'O':
                cell.stone = Colour::White;
                cell.mark = Colour::White;
                break;
            // A dead stone carries the other side's mark. One such cell, or one territory cell,
            // turns showTerritory on for the whole board.
            case 'x':
                cell.stone = Colour::Black;
                cell.mark = Colour::White;
                territory = true;
                break;
            case 'o':
                cell.stone = Colour::White;
                cell.mark = Colour::Black;
                territory = true;
                break;
            case 'b':
                cell.stone = Colour::Empty;
                cell.mark = Colour::Black;
                territory = true;
                break;
            case 'w':
                cell.stone = Colour::Empty;
                cell.mark = Colour::White;
                territory = true;
                break;
            default:
                cell.stone = Colour::Empty;
                cell.mark = Colour::Empty;
                break;
            }
        }
    }
    board.showTerritory = territory;
    // The poll recognises a new position by its version; without this step the view would keep the
    // old stones.
    ++board.version;
}

void ViewRig::fillBoard()
{
    std::vector<std::string> rows;
    const int n = model.board.size;
    for (int r = 0; r < n; ++r) {
        std::string row;
        // For column 1, row 0 gives 7, an 'O', and row 1 gives 11 % 9 = 2, an 'X'. Nothing is
        // random, so pictures can be compared.
        for (int c = 0; c < n; ++c)
            row.push_back(((c * 7 + r * 3 + (c * r) % 5) % 9) < 4 ? 'X' : 'O');
        rows.push_back(row);
    }
    setPosition(rows);
}

void ViewRig::setCaptured(int black, int white)
{
    {
        std::lock_guard guard(model.modelLock);
        model.board.capturedBlack = black;
        model.board.capturedWhite = white;
        model.record.capturedBlack = black;
        model.record.capturedWhite = white;
        model.dropCapturedStones(model.metrics, black, white);
        ++model.board.version;
    }
}

void ViewRig::setSpacing(bool withJitter)
{
    jitter = withJitter;
    const BoardMetrics& m = model.metrics;
    const float D = 2.0f * m.outerRadius / m.spacing;
    // Half the gap between stones on neighbouring points, in units of the spacing: with
    // outerRadius at 0.48 of the spacing, D is 0.96 and g is 0.02. The limit below stays just
    // under it.
    const float g = (1.0f - D) * 0.5f;
    view->board.stoneDistance = D;
    view->board.jitterDistribution = std::normal_distribution<float>(0.0f, withJitter ? 3.0f * g : 0.0f);
    view->board.jitterLimit = withJitter ? 0.98f * g : 0.0f;
}

void ViewRig::frame()
{
    setSpacing(jitter);
    view->pollModel();
    view->draw(gl.width, gl.height);
    // Past the start animation, so the next frame shows the settled scene.
    if (view->animating) {
        now += 1.0f;
        view->setDirty(DirtyRedraw);
        view->draw(gl.width, gl.height);
    }
    // Waits until the GPU is done, so a later read of the pixels sees the finished frame.
    glFinish();
}

// The mode has to be 0 to 3, as cycling yields no other value and the loop would not end. Cycling
// leaves ready false and the new program without current uniforms, hence the ready flag and
// DirtyAll before the frame.
void ViewRig::setMode(int mode)
{
    while (view->scene.mode != mode) {
        view->setDirty(DirtyAll);
        view->scene.cycleShaderMode();
        view->scene.ready = true;
    }
    frame();
}

bool ViewRig::savePng(const std::string& path) const { return writePng(path, gl.width, gl.height, pixels()); }
