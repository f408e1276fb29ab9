// A board whose shaders did not build is said in "lblMessage", beside the
// game's own message, and cleared once a mode builds again.
#include "GuiFixture.h"

#include "app/HudLabels.h"

namespace {

const char* const hud = R"(<rml><body id="game_window"><div id="lblMessage"></div></body></rml>)";

class HudSceneProblemTest : public GuiFixture {};

} // namespace

TEST_F(HudSceneProblemTest, ProblemFollowsTheMessageAndClearsAgain)
{
    Rocket::Core::ElementDocument* document = load("hud.rml", hud);
    ASSERT_NE(document, nullptr);
    std::vector<std::string> players;
    GameState state;
    HudLabels::Shown shown;
    const Rocket::Core::String problem = "The 2D board did not build (see the log)";
    const struct {
        GameMessage message;
        const char* problem;
        bool redraw;
        const char* shows;
        // clang-format off
    } steps[] = {
        {GameMessage::None,        problem.c_str(), true,  "The 2D board did not build (see the log)"},
        {GameMessage::None,        problem.c_str(), false, "The 2D board did not build (see the log)"},
        {GameMessage::WhitePasses, problem.c_str(), true,  "White passes · The 2D board did not build (see the log)"},
        {GameMessage::WhitePasses, "",              true,  "White passes"},
        {GameMessage::None,        "",              true,  ""},
    };
    // clang-format on
    for (const auto& step : steps) {
        SCOPED_TRACE(step.shows);
        state.message = step.message;
        EXPECT_EQ(HudLabels::update(document, state, shown, false, players, step.problem), step.redraw);
        EXPECT_EQ(text(document, "lblMessage"), step.shows);
    }
}

// Each HUD remembers what it showed: a second document, loaded while the
// first already shows the problem, shows it too.
TEST_F(HudSceneProblemTest, EachHudKeepsItsOwnMemoryOfTheProblem)
{
    const Rocket::Core::String problem = "The 3D board did not build (see the log)";
    std::vector<std::string> players;
    GameState state;
    Rocket::Core::ElementDocument* first = load("first.rml", hud);
    ASSERT_NE(first, nullptr);
    HudLabels::Shown firstShown;
    EXPECT_TRUE(HudLabels::update(first, state, firstShown, false, players, problem));
    Rocket::Core::ElementDocument* second = load("second.rml", hud);
    ASSERT_NE(second, nullptr);
    HudLabels::Shown secondShown;
    EXPECT_TRUE(HudLabels::update(second, state, secondShown, false, players, problem));
    EXPECT_EQ(text(second, "lblMessage"), problem.c_str());
    EXPECT_EQ(text(first, "lblMessage"), problem.c_str());
}
