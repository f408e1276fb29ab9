// Renders sample positions in every mode to PNG files: shots DIR [size] [mode].
#include <cstdio>
#include <cstdlib>
#include <string>

#include "view/ViewRig.h"

int main(int argc, char** argv)
{
    const std::string dir = argc > 1 ? argv[1] : ".";
    const int size = argc > 2 ? std::atoi(argv[2]) : 19;
    const int onlyMode = argc > 3 ? std::atoi(argv[3]) : -1;
    ViewRig rig;
    if (!rig.ok()) {
        std::fprintf(stderr, "no GL: %s\n", rig.gl.error().c_str());
        return 1;
    }
    rig.newGame(size);
    rig.setPosition({
        "...................", "...O..........X....", "..XOO....X...X.O...", "..XXO.......XO.O...",
        "...XO.......XO.....", "....O........XO....", "...................", "..X....O.....OX....",
        "....XX.OO....OXX...", "...X..XO.O...OX....", "...XOOX.....O......", "....XO.............",
        ".....O........X.X..", "..........bbbb.....", "..O.X....bxbbbwow..", "...OX.....bbbbwww..",
        "..OX.X.............", "...................", "...................",
    });
    rig.setCaptured(7, 4);
    // Black's stone after a first click, on an empty point near the top.
    rig.model.record.stonePreview = true;
    rig.model.hover = Position{size / 2, size - 7, size / 2 + 0.5f, size - 6.5f};
    rig.view->setDirty(DirtyBoard);
    for (int mode = 0; mode < 4; ++mode) {
        if (onlyMode >= 0 && mode != onlyMode)
            continue;
        rig.setMode(mode);
        rig.frame();
        rig.savePng(dir + "/mode" + std::to_string(mode) + "_" + std::to_string(size) + ".png");
    }
    // The 3D mode from a player's seat: tilted, turned a little and closer.
    rig.setMode(0);
    rig.view->beginRotate(512, 300);
    rig.view->drag(512, 100);
    rig.view->endRotate();
    rig.view->beginRotate(900, 400);
    rig.view->drag(960, 400);
    rig.view->endRotate();
    rig.view->wheelZoom(-1.0f);
    rig.frame();
    rig.savePng(dir + "/tilted_" + std::to_string(size) + ".png");
    // Every mode from the same seat.
    for (int mode = 1; mode < 4; ++mode) {
        if (onlyMode >= 0 && mode != onlyMode)
            continue;
        rig.setMode(mode);
        rig.frame();
        rig.savePng(dir + "/tilted_mode" + std::to_string(mode) + "_" + std::to_string(size) + ".png");
    }
    rig.setMode(0);
    // Low over the board, where the rays graze it.
    rig.view->beginRotate(512, 300);
    rig.view->drag(512, 250);
    rig.view->endRotate();
    rig.frame();
    rig.savePng(dir + "/low_" + std::to_string(size) + ".png");
    // A moment of the start animation.
    rig.view->resetCamera();
    rig.now += 0.25f;
    rig.view->setDirty(DirtyRedraw);
    rig.view->draw(rig.gl.width, rig.gl.height);
    rig.savePng(dir + "/start_" + std::to_string(size) + ".png");
    // Close up from the player's seat, where the stones' outlines are large.
    rig.view->resetCamera();
    rig.now += 1.0f;
    rig.view->beginRotate(512, 300);
    rig.view->drag(512, 120);
    rig.view->endRotate();
    for (int step = 0; step < 4; ++step)
        rig.view->wheelZoom(-1.0f);
    rig.frame();
    rig.savePng(dir + "/close_" + std::to_string(size) + ".png");
    return 0;
}
