#pragma once

#include <memory>
#include <string>
#include <vector>

#include <Rocket/Core.h>

#include "game/GameState.h"

// The HUD labels of the document "game_window", kept in line with the game
// record. shown is what the labels last showed; a label is rewritten only
// when its value changed, and a missing label is skipped.
class HudLabels {
public:
    // What the labels last showed.
    struct Shown : GameState {
        Rocket::Core::String sceneProblem; // what "lblMessage" last showed of the scene
    };

    // Returns whether a rewrite asks for a redraw (every rewrite does, a
    // player name's included). names holds the players' names by player
    // index. UI thread; no lock may be held.
    // sceneProblem (empty when none) follows the message in "lblMessage", so a
    // board that could not be built says so on screen.
    static bool update(Rocket::Core::ElementDocument* document, const GameState& state, Shown& shown, bool running,
                       const std::vector<std::string>& names,
                       const Rocket::Core::String& sceneProblem = Rocket::Core::String());

    // A player's name cut to fit its card: a word too long for the card's
    // width ends in an ellipsis, and so does a name cut at a word to a length
    // well beyond what the card's two lines show. UTF-8 in and out.
    static std::string fitName(const std::string& name);

    // The text of a message code; empty for codes without one.
    static Rocket::Core::String messageText(const GameState& state);
};
