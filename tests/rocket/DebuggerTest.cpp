/*
 * Checks the debugger overlay as text: one test moves the pointer, runs frames and searches the
 * overlay's markup for the element, its box and the log. The debugger must be initialised on a
 * context before it can be switched on.
 */
#include "RocketFixture.h"

#include <Rocket/Debugger.h>

#include "ContextData.h"

using namespace Rocket::Core;

class DebuggerTest : public RocketFixture {
protected:
    // Gives an empty string when the context has no overlay document, so a search in it simply
    // finds nothing.
    String OverlayText()
    {
        ElementDocument* overlay = Data(*context).debugger;
        return overlay ? overlay->GetInnerRML() : String();
    }
};

TEST_F(DebuggerTest, ShowsTheElementUnderThePointerAndTheLog)
{
    LoadFont();
    // A null context is refused, and so is a second call once the debugger is set up.
    ASSERT_FALSE(Rocket::Debugger::Initialise(nullptr));
    ASSERT_TRUE(Rocket::Debugger::Initialise(context));
    EXPECT_FALSE(Rocket::Debugger::Initialise(context));
    EXPECT_FALSE(Rocket::Debugger::IsVisible());
    ASSERT_NE(LoadBody("body { font-family: 'DejaVu Sans'; height: 100%; }"
                       "#box { position: absolute; left: 10px; top: 20px; width: 100px; height: 50px; }",
                       "<div id='box' class='hud label'/>"),
              nullptr);

    context->ProcessMouseMove(30, 30, 0);
    Frame();
    EXPECT_EQ(OverlayText().find("#box"), std::string::npos);  // hidden: nothing refreshed
    // The baseline for the draws of one frame without the overlay. The last check expects exactly
    // this number again, after several more frames.
    std::size_t hidden_draws = render.draws.size();

    Rocket::Debugger::SetVisible(true);
    EXPECT_TRUE(Rocket::Debugger::IsVisible());
    Log::Message(Log::LT_WARNING, "texture 'x.tga' missing");
    Frame();
    String text = OverlayText();
    // The markup is read back escaped, so the tag's brackets appear as entities. The box below
    // repeats the left, top, width and height of the style sheet.
    EXPECT_NE(text.find("&lt;div&gt; #box .hud label"), std::string::npos) << text;
    EXPECT_NE(text.find("box 10, 20  100 x 50"), std::string::npos) << text;
    EXPECT_NE(text.find("texture 'x.tga' missing"), std::string::npos) << text;
    EXPECT_GT(render.draws.size(), hidden_draws);

    // The overlay is never the element under the pointer.
    context->ProcessMouseMove(700, 10, 0);
    EXPECT_EQ(context->GetHoverElement(), document);
    Frame();
    EXPECT_NE(OverlayText().find("&lt;body&gt;"), std::string::npos);

    Rocket::Debugger::SetVisible(false);
    Frame();
    EXPECT_EQ(render.draws.size(), hidden_draws);
}
