/*
 * Checks the words that HudLabels::update puts into the "lblMessage" element for a given
 * GameState. The fixture loads a small document before each test; each table row then changes the
 * state, runs one update and compares the element's text. Document, state and the record of what
 * was shown last for a whole test, so the rows depend on their order: each starts from what the
 * row before it left.
 */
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
        // A fatal failure in SetUp keeps the test body from running, so the tests use the document
        // without a null check of their own.
        ASSERT_NE(document, nullptr);
    }
    std::string shownAfterUpdate()
    {
        HudLabels::update(document, state, shown, true, players);
        return text(document, "lblMessage");
    }

    std::vector<std::string> players;
    Rocket::Core::ElementDocument* document = nullptr;
    GameState state;
    // Carried from one update to the next within a test; GoogleTest builds a new fixture, and so a
    // new record, for each test.
    HudLabels::Shown shown;
};

} // namespace

TEST_F(HudMessageTest, RefusalsStopsAndWaitsAreSaidInWords)
{
    struct Case {
        GameMessage message;
        const char* subject;
        const char* move;
        const char* waitingFor; // an engine's name, or "" for no wait
        // Expected as markup: the subject Go<bot>& must come out as Go&lt;bot&gt;&amp;.
        const char* text;
        // clang-format off
    } cases[] = {
        {GameMessage::IllegalMove,       "D4",       "",   "",       "D4 is not a legal move"},
        {GameMessage::IllegalMove,       "Q16",      "",   "",       "Q16 is not a legal move"}, // same code, new point
        {GameMessage::EngineStopped,     "GNU Go",   "",   "",       "GNU Go has stopped: press New game to start it again"},
        {GameMessage::EngineMoveRefused, "Go<bot>&", "E5", "",
         "Go&lt;bot&gt;&amp;'s move E5 was refused 3 times in a row: the game stops; press New game to play on"},
        {GameMessage::EngineReplyUnusable, "Fake", "? what", "",
         "Fake gave no usable move 3 times in a row (? what): the game stops; press New game to play on"},
        {GameMessage::EngineLeftOut,     "Bad, \\x01name", "", "", "Left out, could not be started: Bad, \\x01name"},
        {GameMessage::IllegalMove,       "D4",       "",   "GNU Go", "Waiting for GNU Go\u2026"}, // the wait comes first
        {GameMessage::IllegalMove,       "D4",       "",   "",       "D4 is not a legal move"},   // and goes again
        {GameMessage::None,              "",         "",   "",       ""},
    };
    // clang-format on
    for (const auto& c : cases) {
        state.message = c.message;
        state.messageSubject = c.subject;
        state.messageMove = c.move;
        // Looks at the first character: "" starts with its terminator and gives Wait::None, "GNU
        // Go" gives Wait::Engine.
        state.waiting = *c.waitingFor ? Wait::Engine : Wait::None;
        state.waitingFor = c.waitingFor;
        EXPECT_EQ(shownAfterUpdate(), c.text) << c.text;
    }
}

TEST_F(HudMessageTest, TheStartAndTheCountAreSaidAndGoAgain)
{
    // Set once and left alone under every wait, so the last row, with Wait::None, must bring
    // "White passes" back.
    state.message = GameMessage::WhitePasses;
    const struct {
        Wait waiting;
        const char* subject;
        const char* text;
        // clang-format off
    } steps[] = {
        {Wait::Start,  "GNU Go",   "Starting GNU Go\u2026"},
        {Wait::Start,  "Go<bot>",  "Starting Go&lt;bot&gt;\u2026"},
        {Wait::Engine, "Go<bot>",  "Waiting for Go&lt;bot&gt;\u2026"},
        {Wait::Score,  "",         "Counting the score\u2026"},
        {Wait::None,   "",         "White passes"},
    };
    // clang-format on
    for (const auto& step : steps) {
        state.waiting = step.waiting;
        state.waitingFor = step.subject;
        EXPECT_EQ(shownAfterUpdate(), step.text) << step.text;
    }
}
