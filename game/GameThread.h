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
// engine is the referee, and runs the turn loop on a thread of its own.
//
// Threads. The loop thread runs run() and talks to the engines while a game
// runs. Everything else that talks to an engine (loading, new game, handicap,
// komi, side changes, interrupt) runs on one worker thread (GameController's
// JobQueue), never on the UI thread, so the window goes on whatever an engine
// does. The UI thread calls only start(), isRunning(), engineAsked() and the
// non-blocking suggestMove() and isHumanOnTurn().
//
// Locks, in order: gameLock (the player being asked as the target of
// suggestions, all engine traffic while the loop runs, the observer calls,
// the standing moves) before rosterLock (every player's role bits), before
// the model lock and the human lock. The loop holds gameLock while an engine
// thinks; the worker waits for it there (interrupt, activatePlayer), the UI
// thread only tries it and drops the click when it is held. Actions that
// must wait for the engine's answer are pending in the controller: jobs
// carried out in order by the worker once the loop lets go of gameLock (new
// game, side change, handicap), and a pass or undo handed over when the user
// is next asked. The genmove under way is never abandoned: it ends with the
// engine's answer or its reply bound, after which the engine counts as
// stopped and the next new game starts it again. start() waits only until the
// loop asks its first player, never for an engine's answer.
class GameThread {
public:
    static constexpr const char* defaultEnginesFolder = "./config/engines.enabled";
    struct LoadLater {};
    static constexpr LoadLater loadLater{};

    // Loads the engines folder: starts every engine through makeEngine and
    // adds the human player. An engine that cannot be started is left out
    // with a warning (leftOut). Throws RosterError (after logging it) when
    // the folder is missing, the referee cannot be started or no engine is
    // marked as referee.
    GameThread(TavloModel* model, EngineFactory makeEngine, const std::string& enginesFolder = defaultEnginesFolder);
    // Starts no engine: the owner calls loadEngines later, off the UI thread.
    GameThread(TavloModel* model, EngineFactory makeEngine, LoadLater);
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
    // Hands the move to the player being asked; dropped (false) when nobody
    // is asked or the loop is busy with an engine. Never waits.
    bool suggestMove(const Move& move);
    // False while the loop is busy with an engine. Never waits.
    bool isHumanOnTurn();
    // The name of the engine being asked for a move; empty when none is.
    std::string engineAsked() const;
    Engine* getReferee();
    Player* playerOnTurn();
    // A Play move on pos for the colour to move, pointer coordinates kept.
    Move makeMove(const Position& pos);

    // The turn loop: the body of the loop thread.
    void run();

    // Roster (UI thread).
    void loadEngines(const std::string& folder);
    // Says in the model's message which engines were left out at loading,
    // if any. Loop stopped.
    bool reportLeftOutEngines();
    void setRole(unsigned playerIndex, int bits, bool set);
    // Gives the side (0 Black, 1 White) to the player step places further on,
    // cyclically; returns its index. May run while the loop runs.
    int activatePlayer(int side, int step);
    int playerForColour(int side) const { return sidePlayers[side]; }
    // Only while the loop is stopped. A new game first starts every stopped
    // engine again from its entry.
    void newGame(int size);
    // Throws RosterError (after logging it) when an engine has stopped.
    void requireRunningEngines();
    // Says in the model's message that an engine has stopped, if one has
    // (one that could not be started again). Loop stopped.
    bool reportStoppedEngine();
    bool setFixedHandicap(int count);
    void setKomi(float komi);

    // Appended to by the owner before the loop first starts; called in order.
    std::vector<GameObserver*> gameObservers;
    std::vector<BoardObserver*> boardObservers;

    std::vector<Engine*> engines;                 // loading order, not owned
    std::vector<EngineEntry> engineEntries;       // index parallel to engines
    std::vector<std::string> leftOut;             // printable names of entries that could not start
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
    Engine* engineOf(const Player* player) const;
    // One more move of the engine that was no use: refused by the referee,
    // off the board, or a reply that held none (what: the vertex or the
    // reply). Warns, has the engine undo it where it may have played it,
    // and at refusalLimit in a row says so in the model's message. Loop
    // thread, game lock held.
    void refused(Player* player, const std::string& what, bool mayHavePlayed, bool byReferee);
    void signalStart();
    void replayTo(Player& player);                 // caller holds gameLock
    void restartStoppedEngines();                  // loop stopped

    std::shared_ptr<spdlog::logger> logger;
    TavloModel* model;
    EngineFactory makeEngine;
    std::unique_ptr<std::thread> thread;
    mutable std::mutex rosterLock; // role bits; taken inside gameLock when a side changes hands
    std::atomic<bool> interruptRequested{false};
    std::atomic<bool> running{false};
    std::atomic<Player*> asked{nullptr};
    // Held by the loop while an engine thinks and until the observers are
    // told; by the worker for side changes and interrupts. The UI thread only
    // ever try-locks it (suggestMove, isHumanOnTurn), so it never waits.
    std::mutex gameLock;

    // start() waits on this until the loop is ready for the first suggestion
    // or has ended.
    std::mutex startLock;
    std::condition_variable startSignal;
    bool startSignalled = false;

    // The engine whose moves were no use last, and how many in a row. Loop thread only.
    struct Refusal {
        const Player* player = nullptr;
        int count = 0;
    } refusal;

    // The moves that stand on the referee's board, for bringing a newly
    // assigned engine up to date: handicap stones, then accepted plays and
    // passes, less those the referee took back. Guarded by gameLock.
    std::vector<Move> standing;
};
