#include "GuiFixture.h"

#include "app/EventHandlerNewGame.h"

namespace {

class EventHandlerNewGameTest : public GuiFixture {};

} // namespace

// Without the game element there is no controller: every command is dropped,
// and the event stops all the same.
TEST_F(EventHandlerNewGameTest, CommandsWithoutAGameElementReachNothing)
{
    Rocket::Core::ElementDocument* document =
        load("plain.rml", "<rml><body id=\"game_window\"><div id=\"game\"/><div id=\"button\"/></body></rml>");
    ASSERT_NE(document, nullptr);
    Rocket::Core::Element* button = document->GetElementById("button");
    EventHandlerNewGame handler;
    for (const char* command : {"new 9", "new 13", "new 19", "mdown", "mup", "fullscreen", "aa", "fps", "pass",
                                "territory", "black", "white", "hand", "unknown"}) {
        Rocket::Core::Event event(button, "click", {}, true);
        event.SetCurrentElement(button);
        handler.HandleCommand(event, command);
        EXPECT_FALSE(event.IsPropagating()) << command;
    }
}
