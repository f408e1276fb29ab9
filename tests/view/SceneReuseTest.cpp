// The frame reuses the last traced scene unless something the scene shows changed.
#include <functional>
#include <mutex>
#include <string>

#include <gtest/gtest.h>

#include "view/ViewRig.h"

namespace {

class SceneReuse : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(rig.ok()) << rig.gl.error();
        rig.newGame(9);
        rig.setPosition({"X........", ".O......."});
        rig.frame(); // the first frames: every bit and the start animation
        redraw();    // the settled scene, kept
    }
    // One drawn frame, as the element draws it after an update.
    void redraw(int bits = DirtyRedraw)
    {
        rig.view->pollModel();
        rig.view->setDirty(bits);
        rig.view->draw(rig.gl.width, rig.gl.height);
        glFinish();
    }
    ViewRig rig;
};

TEST_F(SceneReuse, ARedrawOnlyCopiesTheSceneAndShowsTheSamePixels)
{
    const auto traced = rig.pixels();
    const long before = rig.view->tracedScenes();
    glClearColor(1.0f, 0.0f, 1.0f, 1.0f); // what the frame starts from
    for (int i = 0; i < 3; ++i) {
        glClear(GL_COLOR_BUFFER_BIT);
        redraw();
    }
    EXPECT_EQ(rig.view->tracedScenes(), before);
    EXPECT_TRUE(rig.pixels() == traced) << "the copy differs from the traced scene";
}

TEST_F(SceneReuse, WhatTheSceneShowsTracesItAgain)
{
    struct Case {
        const char* name;
        std::function<void(ViewRig&)> change;
        int bits;
    };
    const Case cases[] = {
        {"a stone", [](ViewRig& r) { r.setPosition({"XX......."}); }, DirtyRedraw},
        {"gamma", [](ViewRig& r) { r.view->scene.setGamma(1.4f); }, DirtyMetrics},
        {"the camera turns",
         [](ViewRig& r) {
             r.view->beginRotate(512.0f, 300.0f);
             r.view->drag(512.0f, 340.0f);
             r.view->endRotate();
         },
         DirtyRedraw},
        {"the camera pans", [](ViewRig& r) { r.view->camera.cameraTranslation[0] += 0.1f; }, DirtyRedraw},
        {"the start animation", [](ViewRig& r) { r.view->startAnimation(); }, DirtyRedraw},
        {"a new size", [](ViewRig& r) { r.newGame(13); }, DirtyRedraw},
        {"the mode",
         [](ViewRig& r) {
             r.view->scene.cycleShaderMode();
             r.view->scene.ready = true;
         },
         DirtyAll},
    };
    for (const Case& c : cases) {
        const auto shown = rig.pixels();
        const long before = rig.view->tracedScenes();
        c.change(rig);
        redraw(c.bits);
        EXPECT_EQ(rig.view->tracedScenes(), before + 1) << c.name;
        EXPECT_FALSE(rig.pixels() == shown) << c.name << " left the picture as it was";
        // And once settled (the start animation over, the scene kept), the next
        // frame reuses the new scene.
        rig.now += 1.0f;
        redraw();
        redraw();
        const long after = rig.view->tracedScenes();
        redraw();
        EXPECT_EQ(rig.view->tracedScenes(), after) << c.name << ": the next redraw traced again";
    }
}

TEST_F(SceneReuse, LabelsAloneLeaveTheSceneAsTraced)
{
    const long before = rig.view->tracedScenes();
    redraw(DirtyLabels);
    EXPECT_EQ(rig.view->tracedScenes(), before);
}

TEST_F(SceneReuse, ContinuousModeTracesEveryFrame)
{
    rig.view->continuous = true;
    const long before = rig.view->tracedScenes();
    for (int i = 0; i < 3; ++i)
        redraw();
    EXPECT_EQ(rig.view->tracedScenes(), before + 3);
    // Back to drawing on change: the scene is kept again and reused.
    rig.view->continuous = false;
    redraw();
    redraw();
    const long settled = rig.view->tracedScenes();
    redraw();
    EXPECT_EQ(rig.view->tracedScenes(), settled);
}

// A preview stone under the pointer at the board's centre, as the first click shows it.
class PlayedPreview : public SceneReuse {
protected:
    void SetUp() override
    {
        SceneReuse::SetUp();
        bare = rig.pixels();
        {
            std::lock_guard lock(rig.model.modelLock);
            rig.model.record.stonePreview = true;
        }
        rig.view->updateHover(512.0f, 384.0f);
        redraw(DirtyRedraw);
        redraw(); // kept
        preview = rig.pixels();
        ASSERT_FALSE(preview == bare) << "no preview stone shown";
    }
    // The second click: the preview is played and the pointer moves on.
    void play()
    {
        rig.view->holdPlayedPreview();
        {
            std::lock_guard lock(rig.model.modelLock);
            rig.model.record.stonePreview = false;
        }
        rig.view->updateHover(530.0f, 384.0f);
        rig.view->setDirty(DirtyBoard); // what a hover in the same pass before the click left
        redraw();
    }
    std::vector<std::uint8_t> bare; // the board without the preview
    std::vector<std::uint8_t> preview;
};

TEST_F(PlayedPreview, StaysAsItIsUntilTheBoardShowsTheStoneInOneTrace)
{
    const long before = rig.view->tracedScenes();
    play();
    EXPECT_EQ(rig.view->tracedScenes(), before) << "the preview's withdrawal was traced";
    EXPECT_TRUE(rig.pixels() == preview);

    // The referee's board with the stone: one trace shows it played.
    std::vector<std::string> rows = {"X........", ".O......."};
    rows.resize(9, ".........");
    rows[4][4] = 'X';
    rig.setPosition(rows);
    redraw();
    EXPECT_EQ(rig.view->tracedScenes(), before + 1);
    EXPECT_FALSE(rig.pixels() == preview);
}

TEST_F(PlayedPreview, GoesAtOnceWhenTheMoveIsRefused)
{
    play();
    rig.model.showMessage(GameMessage::IllegalMove, "E5");
    redraw();
    EXPECT_TRUE(rig.pixels() == bare) << "the refused stone is still shown";
}

// Every mode built and drawn once ahead, as the idle passes do: switching to
// each then draws what a program built afresh from its files draws.
TEST(PreparedModes, DrawAsFreshBuildsDo)
{
    ViewRig rig;
    ASSERT_TRUE(rig.ok()) << rig.gl.error();
    rig.newGame(9);
    rig.setPosition({"X........", ".O.......", "..X......"});
    rig.frame();
    BoardScene& scene = rig.view->scene;
    int prepared = 0;
    while (scene.prepareNextMode() && prepared < 10)
        ++prepared;
    EXPECT_EQ(prepared, 3);
    for (int turn = 0; turn < 4; ++turn) {
        rig.view->setDirty(DirtyAll);
        scene.cycleShaderMode();
        scene.ready = true;
        rig.frame();
        const auto shown = rig.pixels();
        scene.sceneInit(scene.mode);
        scene.ready = true;
        rig.view->setDirty(DirtyAll);
        rig.frame();
        EXPECT_TRUE(rig.pixels() == shown) << "mode " << scene.mode;
    }
}

} // namespace
