// The frame reuses the last traced scene unless something the scene shows changed.
#include <functional>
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
        {"the camera turns", [](ViewRig& r) {
             r.view->beginRotate(512.0f, 300.0f);
             r.view->drag(512.0f, 340.0f);
             r.view->endRotate();
         }, DirtyRedraw},
        {"the camera pans", [](ViewRig& r) { r.view->cameraTranslation[0] += 0.1f; }, DirtyRedraw},
        {"the start animation", [](ViewRig& r) { r.view->startAnimation(); }, DirtyRedraw},
        {"a new size", [](ViewRig& r) { r.newGame(13); }, DirtyRedraw},
        {"the mode", [](ViewRig& r) {
             r.view->scene.cycleShaderMode();
             r.view->scene.ready = true;
         }, DirtyAll},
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

} // namespace
