#include "GuiFixture.h"

#include "app/HudLabels.h"

namespace {

const char* const hud = R"(<rml><body id="game_window"><div id="lblMessage">hello</div></body></rml>)";

class HudMessageTest : public GuiFixture {
protected:
    void SetUp() override
    {
        GuiFixture::SetUp();
        document = load("message.rml", hud);
        ASSERT_NE(document, nullptr);
    }
    std::string shownAfterUpdate()
    {
        HudLabels::update(document, state, shown, true, players);
        return text(document, "lblMessage");
    }

    std::vector<std::unique_ptr<Player>> players;
    Rocket::Core::ElementDocument* document = nullptr;
    GameState state;
    GameState shown;
};

} // namespace

TEST_F(HudMessageTest, RefusalsStopsAndWaitsAreSaidInWords)
{
    struct Case {
        GameMessage message;
        const char* subject;
        const char* move;
        const char* waitingFor;
        const char* text;
    } cases[] = {
        {GameMessage::IllegalMove,       "D4",       "",   "",       "D4 is not a legal move"},
        {GameMessage::IllegalMove,       "Q16",      "",   "",       "Q16 is not a legal move"}, // same code, new point
        {GameMessage::EngineStopped,     "GNU Go",   "",   "",       "GNU Go has stopped: the game cannot go on"},
        {GameMessage::EngineMoveRefused, "Go<bot>&", "E5", "",
         "Go&lt;bot&gt;&amp;'s move E5 was refused 3 times in a row: the game stops"},
        {GameMessage::EngineReplyUnusable, "Fake", "? what", "",
         "Fake gave no usable move 3 times in a row (? what): the game stops"},
        {GameMessage::EngineLeftOut,     "Bad, \\x01name", "", "", "Left out, could not be started: Bad, \\x01name"},
        {GameMessage::IllegalMove,       "D4",       "",   "GNU Go", "Waiting for GNU Go\u2026"}, // the wait comes first
        {GameMessage::IllegalMove,       "D4",       "",   "",       "D4 is not a legal move"},   // and goes again
        {GameMessage::None,              "",         "",   "",       ""},
    };
    for (const auto& c : cases) {
        state.message = c.message;
        state.messageSubject = c.subject;
        state.messageMove = c.move;
        state.waitingFor = c.waitingFor;
        EXPECT_EQ(shownAfterUpdate(), c.text) << c.text;
    }
}
