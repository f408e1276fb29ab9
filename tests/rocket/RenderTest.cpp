/*
 * Checks what reaches the render interface when small documents are laid out and painted. Each
 * test loads markup through the fixture, runs Frame, and then reads the recorded draws, scissor
 * calls and handles. Elements are given distinct colours so that drawOf can turn a colour into a
 * position in the paint order. Frame clears the per-frame records before rendering, so anything to
 * be compared across frames has to be copied first.
 */
#include "RocketFixture.h"

#include "LayoutEngine.h"

using namespace Rocket::Core;

namespace {

// Index of the first draw whose first vertex has the colour, or -1.
int drawOf(const RecordingRenderInterface& r, Colourb colour)
{
    // Only the first vertex is compared, which is enough for boxes of one flat colour. When
    // several draws share a colour, the earliest one is returned.
    for (std::size_t i = 0; i < r.draws.size(); ++i)
        if (!r.draws[i].vertices.empty() && r.draws[i].vertices[0].colour == colour) return static_cast<int>(i);
    return -1;
}

// These match the hex colours written in the style sheets below, so green is #00ff00 here and not
// the darker CSS keyword.
const Colourb red(255, 0, 0), green(0, 255, 0), blue(0, 0, 255), grey(128, 128, 128);

// Draws a one-vertex marker when the library reaches it in the paint order.
class MarkerElement : public Element {
public:
    using Element::Element;

protected:
    void OnRender() override
    {
        // The colour is one that no style sheet here uses, so drawOf finds this draw and no other.
        // Its translation is zero, so only its place in the order means anything.
        Vertex v{{0, 0}, Colourb(1, 2, 3), {0, 0}};
        int index = 0;
        GetRenderInterface()->RenderGeometry(&v, 1, &index, 1, 0, {0, 0});
    }
};

}  // namespace

class RenderTest : public RocketFixture {};

TEST_F(RenderTest, BackgroundAndBordersAtTheBox)
{
    ASSERT_NE(LoadBody("#a { position: absolute; left: 10px; top: 20px; width: 100px; height: 50px;"
                       " border: 2px #0000ff; background-color: #ff0000; }",
                       "<div id='a'/>"),
              nullptr);
    Frame();
    int bg = drawOf(render, red), border = drawOf(render, blue);
    ASSERT_GE(bg, 0);
    ASSERT_GT(border, bg);  // borders are drawn over the background
    // The background starts inside the 2px border: 10 + 2 = 12 across and 20 + 2 = 22 down.
    EXPECT_EQ(render.draws[static_cast<std::size_t>(bg)].Origin(), Vector2f(12, 22));  // the padding box
    EXPECT_EQ(render.draws[static_cast<std::size_t>(bg)].indices.size(), 6u);
    // Four edges, each a quad of two triangles, make 24 indices in a single draw.
    EXPECT_EQ(render.draws[static_cast<std::size_t>(border)].indices.size(), 4u * 6);
    EXPECT_EQ(render.draws[static_cast<std::size_t>(border)].Origin(), Vector2f(10, 20));
}

TEST_F(RenderTest, PaintOrderFollowsZIndex)
{
    ASSERT_NE(LoadBody("div { width: 10px; height: 10px; }"
                       "#r { position: absolute; z-index: 2; background-color: #ff0000; }"
                       "#g { position: absolute; z-index: -1; background-color: #00ff00; }"
                       "#b { position: relative; background-color: #0000ff; }"
                       "#s { background-color: #808080; }",
                       "<div id='r'/><div id='g'/><div id='b'/><div id='s'/>"),
              nullptr);
    Frame();
    int r = drawOf(render, red), g = drawOf(render, green), b = drawOf(render, blue), s = drawOf(render, grey);
    // A colour that was not drawn gives -1, which would satisfy some of the comparisons below by
    // accident.
    ASSERT_TRUE(r >= 0 && g >= 0 && b >= 0 && s >= 0);
    EXPECT_LT(g, s);  // negative z below the flow
    EXPECT_LT(s, b);  // in-flow before positioned
    EXPECT_LT(b, r);  // positive z on top
}

TEST_F(RenderTest, OverflowHiddenClipsChildrenToThePaddingBox)
{
    ASSERT_NE(LoadBody("#c { position: absolute; left: 10px; top: 20px; width: 100px; height: 50px; overflow: hidden;"
                       " border: 1px #000000; }"
                       "#i { position: absolute; left: 50px; top: 0; width: 300px; height: 300px; overflow: hidden;"
                       " background-color: #ff0000; }"
                       "#k { width: 10px; height: 10px; background-color: #00ff00; }",
                       "<div id='c'><div id='i'><div id='k'/></div></div>"),
              nullptr);
    Frame();
    // The five calls are: enable, outer region, inner region, outer region again, disable.
    ASSERT_EQ(render.scissors.size(), 5u);
    const auto& s = render.scissors;
    EXPECT_TRUE(s[0].enable_call && s[0].enabled);
    // The region is the padding box: the 1px border moves 10, 20 to 11, 21, and the content size
    // of 100 by 50 is unchanged.
    EXPECT_EQ((std::vector<int>{s[1].x, s[1].y, s[1].width, s[1].height}), (std::vector<int>{11, 21, 100, 50}));
    // The inner region is the intersection with the outer one.
    EXPECT_EQ((std::vector<int>{s[2].x, s[2].y, s[2].width, s[2].height}), (std::vector<int>{61, 21, 50, 50}));
    // The inner box's own background is drawn before its region is set, so an element clips its
    // children but not itself.
    EXPECT_EQ(s[2].before_draw, static_cast<std::size_t>(drawOf(render, red)) + 1);
    EXPECT_EQ(s[3].x, 11);  // restored for the rest of the outer box
    EXPECT_TRUE(s[4].enable_call && !s[4].enabled);
}

TEST_F(RenderTest, HiddenAndUndisplayedElementsDrawNothing)
{
    ASSERT_NE(LoadBody("div { width: 10px; height: 10px; background-color: #ff0000; }"
                       "#h { visibility: hidden; } #n { display: none; }",
                       "<div id='h'/><div id='n'/>"),
              nullptr);
    Frame();
    // Both elements match the red rule, so an empty list shows that each was skipped, not merely
    // drawn without colour.
    EXPECT_TRUE(render.draws.empty());
    Get("h")->SetProperty("visibility", "visible");
    Frame();
    // Only #h appears; #n keeps display: none.
    EXPECT_EQ(render.draws.size(), 1u);
    document->Hide();
    Frame();
    EXPECT_TRUE(render.draws.empty());
}

TEST_F(RenderTest, BackgroundImageAndImageElementUseTheirTextures)
{
    // Registered under the full path, while the document says only board.tga; the load succeeds
    // because names are resolved against the folder of gui/hud.rml.
    render.AddTexture("gui/board.tga", {64, 32});
    files.Add("gui/hud.rml",
              "<rml><head><style>#p { width: 200px; height: 100px; background-image: board.tga; }</style></head>"
              "<body><div id='p'/><img id='i' src='board.tga'/>"
              "<div style='width: 8px; height: 8px; background-image: url(\"board.tga\")'/></body></rml>");
    document = context->LoadDocument("gui/hud.rml");
    ASSERT_NE(document, nullptr);
    document->Show();
    // Drops the reference that LoadDocument gave to the caller; the context keeps the document
    // alive.
    document->RemoveReference();
    Frame();
    EXPECT_EQ(render.loaded, (std::vector<String>{"gui/board.tga"}));  // loaded once, shared
    ASSERT_EQ(render.draws.size(), 3u);
    // Texture 0 means untextured, so equal handles alone would not prove that an image was used.
    EXPECT_NE(render.draws[0].texture, 0u);
    EXPECT_EQ(render.draws[0].texture, render.draws[1].texture);
    EXPECT_EQ(render.draws[2].texture, render.draws[0].texture);  // a style attribute resolves like the sheet
    EXPECT_FLOAT_EQ(Get("i")->GetOffsetWidth(), 64.0f);  // an image takes its texture's size
    EXPECT_FLOAT_EQ(Get("i")->GetOffsetHeight(), 32.0f);
    // Vertex 2 is the corner opposite the origin, so the image's quad spans the full 64 by 32.
    EXPECT_EQ(render.draws[1].vertices[2].position, Vector2f(64, 32));
}

TEST_F(RenderTest, CustomElementRendersAtItsPlaceInTheOrder)
{
    auto* instancer = new ElementInstancerGeneric<MarkerElement>();
    Factory::RegisterElementInstancer("game", instancer);
    // The factory holds its own reference, so the creator's can be dropped once the instancer is
    // registered.
    instancer->RemoveReference();
    ASSERT_NE(LoadBody("div, game { display: block; width: 10px; height: 10px; }"
                       "#before { background-color: #ff0000; } #game { background-color: #00ff00; }"
                       "#after { background-color: #0000ff; }",
                       "<div id='before'/><game id='game'/><div id='after'/>"),
              nullptr);
    Frame();
    int marker = drawOf(render, Colourb(1, 2, 3));
    EXPECT_EQ(marker, drawOf(render, green) + 1);  // after its own background
    // The marker sits directly between the element's own background and the next sibling's, with
    // no draw in between.
    EXPECT_EQ(drawOf(render, blue), marker + 1);
    EXPECT_LT(drawOf(render, red), marker);
}

TEST_F(RenderTest, IdleUpdateLaysOutNothingAndRedrawsTheSame)
{
    ASSERT_NE(LoadBody("div { width: 50px; height: 20px; background-color: #ff0000; } .on { background-color: #00ff00; }",
                       "<div id='a'/><div id='b'/>"),
              nullptr);
    Frame();
    // A copy, because the next Frame clears render.draws.
    auto first = render.draws;
    unsigned layouts = LayoutEngine::LayoutCount();
    for (int i = 0; i < 3; ++i) Frame();
    // Three idle frames must leave the layout counter where it was, although each one still
    // paints.
    EXPECT_EQ(LayoutEngine::LayoutCount(), layouts);
    ASSERT_EQ(render.draws.size(), first.size());
    for (std::size_t i = 0; i < first.size(); ++i) EXPECT_EQ(render.draws[i].Origin(), first[i].Origin());

    Get("b")->SetClass("on", true);
    Frame();
    EXPECT_EQ(LayoutEngine::LayoutCount(), layouts + 1);
    // #a is draw 0 and stays red, so #b turning green is draw 1.
    EXPECT_EQ(drawOf(render, green), 1);
    // A class that changes nothing computed needs no layout.
    Get("a")->SetClass("unused", true);
    // No rule mentions this class, so the counter stays at the value reached after the change to
    // #b.
    Frame();
    EXPECT_EQ(LayoutEngine::LayoutCount(), layouts + 1);
}

TEST_F(RenderTest, CompiledGeometryIsDrawnByHandleAndReleasedWhenItChanges)
{
    render.compile = true;
    ASSERT_NE(LoadBody("div { width: 50px; height: 20px; background-color: #ff0000; } .on { background-color: #00ff00; }",
                       "<div id='a'/>"),
              nullptr);
    Frame();
    ASSERT_EQ(render.compiled.size(), 1u);
    CompiledGeometryHandle first = render.compiled.begin()->first;
    Frame();
    // With compiling on, the box is painted by handle and nothing comes through RenderGeometry.
    EXPECT_TRUE(render.draws.empty());
    // One entry, since Frame cleared the list and the second frame reused the handle instead of
    // compiling again.
    EXPECT_EQ(render.compiled_draws, (std::vector<CompiledGeometryHandle>{first}));
    EXPECT_EQ(render.compiled.begin()->second.vertices[0].colour, red);

    Get("a")->SetClass("on", true);
    Frame();
    // The colour is stored in the vertices, so a new background colour needs new geometry and the
    // old handle must be given back.
    EXPECT_EQ(render.compiled_released, (std::vector<CompiledGeometryHandle>{first}));
    ASSERT_EQ(render.compiled.size(), 1u);
    EXPECT_EQ(render.compiled.begin()->second.vertices[0].colour, green);

    // Unloading must release the remaining handle, since ReleaseCompiledGeometry is what empties
    // the map.
    context->UnloadDocument(document);
    EXPECT_TRUE(render.compiled.empty());  // nothing compiled outlives its element
}
