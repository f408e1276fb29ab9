#pragma once

#include "app/EventHandler.h"

// The game's commands ("new 9", "pass", "mdown", ...) for the game controller
// of the document "game_window". UI thread.
class EventHandlerNewGame : public EventHandler {
public:
    void HandleCommand(Rocket::Core::Event& event, const Rocket::Core::String& command) override;
};
