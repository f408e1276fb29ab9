#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <spdlog/logger.h>

#include "game/BoardObserver.h"
#include "game/Engine.h"
#include "game/GameObserver.h"
#include "game/Player.h"

class TavloModel;

// The roster cannot play: an engine did not start, or none is the referee.
class RosterError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// How one engine is started, as its engines-folder file describes it; kept so
// that an engine that has stopped can be started again.
struct EngineEntry {
    std::string dir;  // searched after the PATH for exe
    std::string exe;
    std::string args; // split at white space
    std::string name; // the display name
};

// Makes the engine player of one engines-folder entry (display name,
// executable, argument line, directory); throws when it cannot start.
using EngineFactory = std::function<std::unique_ptr<Engine>(const std::string& name, const std::string& exe,
                                                            const std::string& args, const std::string& dir)>;

// Runs the game: owns every player, knows who holds which side and which
// engine is the referee, and runs the turn loop on a thread of its own. All
// operations but run() are for the UI thread.
//
// Locks, in order: gameLock (the player being asked as the target of
// suggestions, all engine traffic while the loop runs, the observer calls,
// the standing moves) before rosterLock (every player's role bits), before
// the model lock and the human lock.
class GameThread {
public:
    static constexpr const char* defaultEnginesFolder = "./config/engines.enabled";

    // Loads the engines folder: starts every engine through makeEngine and
    // adds the human player. Throws RosterError (after logging it) when an
    // engine cannot be started or no engine is marked as referee.
    GameThread(TavloModel* model, EngineFactory makeEngine, const std::string& enginesFolder = defaultEnginesFolder);
    // Stops the loop, then ends every engine ("quit") and deletes the players.
    ~GameThread();
    GameThread(const GameThread&) = delete;
    GameThread& operator=(const GameThread&) = delete;

    // Starts the loop; returns once it asks its first player (ready for a
    // suggestion) or has ended. Only while the loop is not running.
    void start();
    // Stops the loop and joins it; waits while an engine is thinking.
    void interrupt();
    bool isRunning() const { return running; }
    void resetFlags();
    // Hands the move to the player being asked; dropped when nobody is asked.
    void suggestMove(const Move& move);
    bool isHumanOnTurn();
    Engine* getReferee();
    Player* playerOnTurn();
    // A Play move on pos for the colour to move, pointer coordinates kept.
    Move makeMove(const Position& pos);

    // The turn loop: the body of the loop thread.
    void run();

    // Roster (UI thread).
    void loadEngines(const std::string& folder);
    void setRole(unsigned playerIndex, int bits, bool set);
    // Gives the side (0 Black, 1 White) to the player step places further on,
    // cyclically; returns its index. May run while the loop runs.
    int activatePlayer(int side, int step);
    int playerForColour(int side) const { return sidePlayers[side]; }
    // Only while the loop is stopped.
    void newGame(int size);
    bool setFixedHandicap(int count);
    void setKomi(float komi);

    // Appended to by the owner before the loop first starts; called in order.
    std::vector<GameObserver*> gameObservers;
    std::vector<BoardObserver*> boardObservers;

    std::vector<Engine*> engines;                 // loading order, not owned
    std::vector<EngineEntry> engineEntries;       // index parallel to engines
    std::vector<std::unique_ptr<Player>> players; // engines, then the human
    unsigned humanIndex = 0;
    unsigned refereeIndex = 0;
    unsigned playerCount = 0;
    int sidePlayers[2] = {0, 0}; // side 0 Black, 1 White

private:
    Engine* findReferee() const;                   // caller holds rosterLock or gameLock
    Player* findOnTurn(Colour toMove) const;       // likewise
    static int sideBit(Colour colour) { return colour == Colour::Black ? RoleBlack : RoleWhite; }
    static bool holdsSide(const Player& player) { return (player.roleFlags & (RoleBlack | RoleWhite)) != 0; }
    void logRole(unsigned index) const;            // caller holds rosterLock
    Colour colourToMove();
    bool engineStopped(const Player* player) const;
    void signalStart();
    void replayTo(Player& player);                 // caller holds gameLock

    std::shared_ptr<spdlog::logger> logger;
    TavloModel* model;
    EngineFactory makeEngine;
    std::unique_ptr<std::thread> thread;
    mutable std::mutex rosterLock;
    std::atomic<bool> interruptRequested{false};
    std::atomic<bool> running{false};
    std::atomic<Player*> asked{nullptr};
    std::mutex gameLock;

    // start() waits on this until the loop is ready for the first suggestion
    // or has ended.
    std::mutex startLock;
    std::condition_variable startSignal;
    bool startSignalled = false;

    // The moves that stand on the referee's board, for bringing a newly
    // assigned engine up to date: handicap stones, then accepted plays and
    // passes, less those the referee took back. Guarded by gameLock.
    std::vector<Move> standing;
};
