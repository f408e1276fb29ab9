/*
 * Translates command strings from the GUI documents into calls on the game's controller.
 * HandleCommand looks the controller up afresh for each command, then compares the whole string
 * with fixed texts. Several commands are played as key releases, so a button and its key share one
 * path through handleKey.
 */
#include "app/EventHandlerNewGame.h"

#include "app/ElementGame.h"
#include "app/GameController.h"
#include "game/GameTypes.h"

namespace {

// Key identifiers whose release a command stands for.
constexpr int keyA = 12, keyF = 17, keyP = 27, keyT = 31, keyX = 35;

// Null when the event has no current element or context, when "game_window" is not loaded, or when
// its "game" is not an ElementGame.
GameController* controllerOf(Rocket::Core::Event& event)
{
    Rocket::Core::Element* current = event.GetCurrentElement();
    Rocket::Core::Context* context = current ? current->GetContext() : nullptr;
    Rocket::Core::ElementDocument* document = context ? context->GetDocument("game_window") : nullptr;
    auto* game = document ? dynamic_cast<ElementGame*>(document->GetElementById("game")) : nullptr;
    return game ? &game->controller : nullptr;
}

} // namespace

void EventHandlerNewGame::HandleCommand(Rocket::Core::Event& event, const Rocket::Core::String& command)
{
    // Without the game element there is no controller to act on.
    if (GameController* controller = controllerOf(event)) {
        // A missing button becomes -1, which handleMouse matches to no action.
        auto mouse = [&](bool pressed) {
            controller->handleMouse(event.GetParameter<int>("button", -1), pressed,
                                    event.GetParameter<int>("mouse_x", -1), event.GetParameter<int>("mouse_y", -1));
        };
        // The match is exact: "new 15" fits no branch and does nothing.
        if (command == "new 9")
            controller->newGame(9);
        else if (command == "new 13")
            controller->newGame(13);
        else if (command == "new 19")
            controller->newGame(19);
        else if (command == "mdown")
            mouse(true);
        else if (command == "mup")
            mouse(false);
        else if (command == "fullscreen")
            controller->handleKey(keyF, false);
        else if (command == "aa")
            controller->handleKey(keyA, false);
        else if (command == "fps")
            controller->handleKey(keyX, false);
        else if (command == "pass")
            controller->handleKey(keyP, false);
        else if (command == "territory")
            controller->handleKey(keyT, false);
        else if (command == "black")
            controller->cyclePlayer(0, 1);
        else if (command == "white")
            controller->cyclePlayer(1, 1);
        else if (command == "hand")
            controller->increaseHandicap();
    }
    // Stopped even when nothing matched, so listeners further up do not act on the same event.
    event.StopPropagation();
}
