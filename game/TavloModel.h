#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <glm/vec3.hpp>
#include <spdlog/logger.h>

#include "game/Board.h"
#include "game/BoardMetrics.h"
#include "game/BoardObserver.h"
#include "game/BowlDrop.h"
#include "game/GameObserver.h"
#include "game/GameState.h"
#include "game/GameTypes.h"

class ElementGame;

// The observed game: move history, side to move, passes and the end of the
// game, captured stones in the bowls, and the score counted from the
// referee's territory marks. It implements no Go rule; the game thread tells
// it only the moves that count and hands it the referee's boards.
//
// Other parts read and write the public members directly, always under
// modelLock. Lock order: the game lock before modelLock, modelLock before the
// view lock; while holding modelLock the model takes no other lock.
class TavloModel : public GameObserver, public BoardObserver {
public:
    static constexpr int bowlSlots = 191; // resting places per bowl
    static constexpr int ddcPerBowl = 32; // newest stones of each bowl handed to the scene

    // UI thread. Takes modelLock (through newGame).
    TavloModel(ElementGame* owner, int size, int handicap, float komi);
    TavloModel(const TavloModel&) = delete;
    TavloModel& operator=(const TavloModel&) = delete;

    // Komi of an even game, and of one where Black has handicap stones.
    static constexpr float evenKomi = 6.5f;
    static constexpr float handicapKomi = 0.5f;
    static float defaultKomi(int handicap) { return handicap > 0 ? handicapKomi : evenKomi; }

    // A new game; komi 0 means defaultKomi(handicap). The controller's
    // worker (or the constructor) with the turn loop stopped, while the UI
    // thread goes on reading the model under modelLock; takes modelLock, the
    // caller must not hold it.
    void newGame(int size, int handicap, float komi);

    // Game thread; each take modelLock for their whole run.
    void onMove(const Move& move) override;
    void onBoardChanged(const Board& referee) override;
    // Turns the colour to move for a move the referee undid, and takes that
    // move back from the standing moves; returns the new colour.
    Colour changeTurn();
    // Puts a message about a refused move or a stopped engine on show. Any
    // thread; takes modelLock.
    void showMessage(GameMessage message, const std::string& subject, const std::string& move = {});

    // Caller holds modelLock (they run inside onBoardChanged).
    void countScore(const Move& last, ScoreBreakdown& out);
    // Drops the stones captured since the last call into the bowls and
    // refreshes ddc. A bowl holds bowlSlots stones; beyond that the count is
    // kept but no more stones are dropped into it.
    void dropCapturedStones(const BoardMetrics& metrics, int capturedBlack, int capturedWhite);

    // Caller holds modelLock. Komi and handicap live in the record the GUI
    // shows, and are written only through these.
    float komi() const { return record.komi; }
    int handicap() const { return record.handicap; }
    void setKomi(float komi) { record.komi = komi; }
    // The handicap and the stones the referee placed for it.
    void setHandicap(int count, const std::vector<Position>& stones);
    // What stands on the referee's board, as moves to bring an engine to its
    // position: the handicap stones, then the standing moves. Caller holds modelLock.
    std::vector<Move> movesOnBoard() const;

    // Caller holds modelLock.
    int boardSize() const { return board.size; }
    Move makePass() const { return Move{MoveType::Pass, Position{}, record.colourToMove}; }
    Move makeUndo() const { return Move{MoveType::Undo, Position{}, record.colourToMove}; }
    bool isOnBoard(const Position& pos) const { return ::isOnBoard(pos, board.size); }
    // The newest stone that stands, as its move, and its move number in the
    // game as it stands (passes count, handicap stones and undone moves do
    // not); 0 and a move of type None when no stone stands. Caller holds modelLock.
    int newestStone(Move& stone) const;

    ElementGame* owner; // not owned, not used here

    // modelLock guards every member below.
    std::mutex modelLock;
    Board board{19};       // the referee's latest position, with the model's own counters and switches
    bool passSeen = false; // the previous accepted move was a pass
    bool gameOver = false;
    bool gameStarted = false; // set by the game thread; handicap and komi are refused once set
    GameState record;
    std::vector<Move> history;
    // The plays and passes of the game as it stands: history less what the
    // referee took back. Its length is the number of the newest move.
    // While the turn loop runs, changed only under the game thread's game lock.
    std::vector<Move> standing;
    std::vector<Position> handicapStones; // Black's, as the referee placed them
    int droppedBlack = 0;                 // counts of the last drop into the bowls
    int droppedWhite = 0;
    glm::vec3 bowlStones[2 * bowlSlots] = {}; // first bowl's slots, then the second's
    BoardMetrics metrics;
    glm::vec3 ddc[2 * ddcPerBowl] = {}; // newest stones of the first bowl, then the second's
    Position hover;                     // the board point under the pointer
    BowlDrop bowlDrop;                  // random source of the drop

    std::shared_ptr<spdlog::logger> logger;

private:
    Colour turn(); // changeTurn's work; caller holds modelLock
};
