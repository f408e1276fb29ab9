#pragma once

#include <cstdint>
#include <string>

#include "game/GameTypes.h"

// What the program is waiting for, said in place of the message.
enum class Wait : std::int32_t {
    None = 0,
    Engine = 1, // an engine's answer (waitingFor: its name)
    Score = 2,  // the referee's count after two passes
    Start = 3,  // the engines starting up (waitingFor: the one being started)
};

// Why a game ended.
enum class GameOverReason : std::int32_t {
    None = 0,      // the game goes on
    TwoPasses = 1, // scored by territory
    Resignation = 2,
};

// The message the GUI shows; the texts belong to the GUI.
enum class GameMessage : std::int32_t {
    None = 0,
    WhitePasses = 1,
    BlackPasses = 2,
    WhiteWinsByResignation = 5,
    BlackWinsByResignation = 6,
    WhiteWinsByScore = 7,
    BlackWinsByScore = 8,
    NoResult = 9,
    IllegalMove = 10,         // the referee refused the user's move (messageSubject: its vertex)
    EngineStopped = 11,       // messageSubject: the engine's name; the game cannot go on
    EngineMoveRefused = 12,   // messageSubject: the engine's name, messageMove: its last move
    EngineReplyUnusable = 13, // messageSubject: the engine's name, messageMove: its last reply
    EngineLeftOut = 14,       // messageSubject: the names of the engines that could not be started
};

// The counted result. A dead stone is worth two points to the side that
// surrounds it: its point in that side's territory, and the stone itself.
struct ScoreBreakdown {
    std::int32_t blackTerritory = 0; // empty points marked Black, plus White stones marked Black
    std::int32_t whiteTerritory = 0; // empty points marked White, plus Black stones marked White
    std::int32_t deadBlack = 0;      // Black stones marked White
    std::int32_t deadWhite = 0;      // White stones marked Black
    std::int32_t capturedBlack = 0;  // the board's counts when the score was counted
    std::int32_t capturedWhite = 0;
    float score = 0.0f;                           // White's points minus Black's; above 0 White wins
    GameOverReason reason = GameOverReason::None; // None: nothing counted yet
};

// The game record the model keeps and the view copies as what the GUI shows.
struct GameState {
    Colour colourToMove = Colour::Black;
    std::int32_t capturedBlack = 0; // Black stones captured, from the referee's board
    std::int32_t capturedWhite = 0;
    float komi = 0.5f;
    std::int32_t handicap = 0;
    // Kept by the GUI: in the model the caption due, in the view's copy the one
    // last written. "xxx" matches no caption, so the first comparison writes it.
    std::string passCaption = "xxx";
    GameMessage message = GameMessage::NoResult;
    std::string messageSubject; // the vertex or engine name the message is about
    std::string messageMove;    // the move the message is about
    // What the user is kept waiting for; while not None it is shown instead
    // of the message. Written by the UI thread.
    Wait waiting = Wait::None;
    std::string waitingFor;
    std::int32_t playerIndex[2] = {-1, -1}; // roster index of Black's [0] and White's [1] player; -1 none
    GameOverReason overReason = GameOverReason::None;
    ScoreBreakdown breakdown;
    bool stonePreview = false; // a first board click armed a preview stone
};
