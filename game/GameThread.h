#pragma once

#include <atomic>
#include <chrono>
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
    std::string dir; // searched after the PATH for exe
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
// Threads and locks of the program, in one place.
//
// Threads:
// - The UI thread runs the event loop: input, the controller, the HUD, the
//   view's draw. It never waits for an engine: it takes only locks that are
//   held briefly (roster, model, view, job queue, mixer), only try-locks the
//   game lock, and calls here start() (only while no job runs),
//   isRunning(), isHumanOnTurn(), suggestMove(), makeMove(), engineAsked(),
//   playerNames(), busyEngine(), startingName(), and at the teardown hurry()
//   and interrupt().
// - The worker (the controller's JobQueue) does everything else that talks
//   to an engine while the loop may run: loading the engines, new game,
//   handicap, komi, side changes (which may start the loop again),
//   interrupt. It waits for the game lock at
//   most engineWaitBound; an engine still busy then is stopped (its process
//   killed) so that the loop lets go, and is started again from its
//   engines-folder entry by the next new game or side change.
// - The loop thread runs run(): asks the player on turn, has the referee
//   check the move, tells the other players and the observers.
// - The sound callback thread mixes under the mixer lock only.
//
// Locks, outermost first; a thread takes them only in this order:
// 1. gameLock (here): the player being asked as the target of suggestions,
//    all engine traffic while the loop runs, the observer calls. While the
//    loop runs the model's standing moves change only under it, so an engine
//    replayed under it gets a settled list.
//    The loop holds it while an engine thinks and until the observers are
//    told, never while the human waits for the user.
// 2. rosterLock (here): every player's role bits, the contents of `engines`,
//    `engineEntries` and `players` once loading has begun, and the name of
//    the engine being started. Other threads reach a player only under it,
//    and a replaced player is freed only after it was taken out under it.
// 3. TavloModel::modelLock: everything in the model, its metrics included.
// 4. TavloView::viewLock: the view's board and last move.
// 5. LocalHumanPlayer's human lock.
// Leaf locks, under which no other lock is taken: the start handshake here,
// the job queue's, the engine-process registry's (GtpClient), the mixer's.
// No lock is held while a thread is joined.
class GameThread {
public:
    // How many refused moves in a row an engine gets before the game stops.
    static constexpr int refusalLimit = 3;
    static constexpr const char* defaultEnginesFolder = "./config/engines.enabled";
    // How long a new game, a side change or the end of the loop waits for an
    // engine that is thinking before it stops that engine.
    static constexpr std::chrono::seconds engineWaitBound{5};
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
    // suggestion) or has ended, never waiting for an engine's answer. Worker
    // or UI thread, only while the loop is not running.
    void start();
    // Stops the loop and joins it. An engine still thinking after
    // engineWaitBound is stopped; the loop then ends without a message.
    void interrupt();
    // For the teardown: every engine busy with a command is stopped, and no
    // later wait for an engine lasts. Any thread.
    void hurry();
    // Another bound than engineWaitBound, for tests that stop many engines.
    void setEngineWait(std::chrono::milliseconds wait) { engineWait = wait.count(); }
    bool isRunning() const { return running; }
    void resetFlags();
    // Hands the move to the player being asked; dropped (false) when nobody
    // is asked or the loop is busy with an engine. Never waits.
    bool suggestMove(const Move& move);
    // False while the loop is busy with an engine. Never waits.
    bool isHumanOnTurn();
    // The name of the engine being asked for a move; empty when none is.
    std::string engineAsked() const;
    // The players' names by player index. Any thread.
    std::vector<std::string> playerNames() const;
    // The name of the engine that has been busy with one command for longer
    // than atLeast (the longest if several); empty when none has. Any thread.
    std::string busyEngine(std::chrono::steady_clock::duration atLeast) const;
    // The engine being started while the engines folder is loaded, then the
    // last one started. Any thread.
    std::string startingName() const;
    Engine* getReferee();
    Player* playerOnTurn();
    // A Play move on pos for the colour to move, pointer coordinates kept.
    Move makeMove(const Position& pos);

    // The turn loop: the body of the loop thread.
    void run();

    // Roster (worker, or the owner's thread before the worker starts).
    void loadEngines(const std::string& folder);
    // Says in the model's message which engines were left out at loading,
    // if any. Loop stopped.
    bool reportLeftOutEngines();
    void setRole(unsigned playerIndex, int bits, bool set);
    // Gives the side (0 Black, 1 White) to the player step places further on,
    // cyclically; returns its index. May run while the loop runs; waits for a
    // thinking engine as interrupt() does.
    int activatePlayer(int side, int step);
    // activatePlayer, then every stopped engine (also one stopped for this
    // wait) started again and brought to the position, and the loop, if it
    // ran, running again.
    int changeSide(int side, int step);
    int playerForColour(int side) const { return sidePlayers[side]; }
    // Only while the loop is stopped. A new game first starts every stopped
    // engine again from its entry.
    void newGame(int size);
    // Starts every stopped engine again from its entry, with the board size
    // and komi; toPosition replays the standing moves to it as well. The
    // stopped-engine message goes once every engine runs. Loop stopped.
    void restartStoppedEngines(bool toPosition);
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

    // Written under rosterLock; other threads than the worker's read them only
    // through the accessors above.
    std::vector<Engine*> engines;                 // loading order, not owned
    std::vector<EngineEntry> engineEntries;       // index parallel to engines
    std::vector<std::string> leftOut;             // printable names of entries that could not start
    std::vector<std::unique_ptr<Player>> players; // engines, then the human
    unsigned humanIndex = 0;
    unsigned refereeIndex = 0;
    unsigned playerCount = 0;
    int sidePlayers[2] = {0, 0}; // side 0 Black, 1 White

private:
    Engine* findReferee() const;             // caller holds rosterLock or gameLock
    Player* findOnTurn(Colour toMove) const; // likewise
    static int sideBit(Colour colour) { return colour == Colour::Black ? RoleBlack : RoleWhite; }
    static bool holdsSide(const Player& player) { return (player.roleFlags & (RoleBlack | RoleWhite)) != 0; }
    void logRole(unsigned index) const; // caller holds rosterLock
    Colour colourToMove();
    bool engineStopped(const Player* player) const;
    Engine* engineOf(const Player* player) const;
    // One more move of the engine that was no use: refused by the referee,
    // off the board, or a reply that held none (what: the vertex or the
    // reply). Warns, has the engine undo it where it may have played it,
    // and at refusalLimit in a row says so in the model's message. Loop
    // thread, game lock held.
    void refused(Player* player, const std::string& what, bool mayHavePlayed, bool byReferee);
    // A move of player's that the referee accepted ends its run of refusals.
    void accepted(const Player* player);
    // The last engine's run of refusals has reached refusalLimit.
    bool refusedTooOften() const;

    // One pass of the turn loop: who is asked, by whom it is checked, and
    // what they answered. Loop thread only.
    struct Turn {
        Colour toMove = Colour::Black;
        Engine* referee = nullptr;
        Player* player = nullptr; // on turn
        bool human = false;
        Move move;
        std::vector<Player*> others; // told what the referee accepted
    };
    // The steps of run(), in their order.
    // False once the game is over, not started or interrupted.
    bool gameGoesOn(Colour& toMove);
    // The referee and the player on turn; false while either is missing.
    bool findTurnPlayers(Turn& turn);
    // Publishes the question and waits for the answer. Leaves the game lock
    // held whenever it returns true; false when the question was withdrawn.
    bool askForMove(Turn& turn, std::unique_lock<std::mutex>& game);
    // The players other than the referee and the one on turn that hold a side.
    std::vector<Player*> othersToTell(const Turn& turn) const;
    // Each true when the move counts; game lock held.
    bool dealWithMove(const Turn& turn);
    bool undoMoves(const Turn& turn);
    bool playMove(const Turn& turn);
    void unusableReply(const Turn& turn);
    void tellObservers(const Turn& turn);
    // Fresh territory marks when the display is on; game lock held.
    void requestTerritory(const Turn& turn, bool valid);
    // The game is over, an engine has stopped, or one refused too often.
    bool mustStop(const Turn& turn, bool valid);
    void signalStart();
    void replayTo(Player& player); // caller holds gameLock
    // Takes the game lock, waiting at most engineWaitBound for the loop to let
    // go before stopping the engines busy with a command.
    void lockGame(std::unique_lock<std::mutex>& game);
    void stopBusyEngines(const char* why);
    bool anyEngineStopped() const;

    std::shared_ptr<spdlog::logger> logger;
    TavloModel* model;
    EngineFactory makeEngine;
    std::unique_ptr<std::thread> thread;
    mutable std::mutex rosterLock; // role bits; taken inside gameLock when a side changes hands
    std::atomic<bool> interruptRequested{false};
    std::atomic<bool> running{false};
    std::atomic<Player*> asked{nullptr};
    std::atomic<bool> hurried{false};
    std::atomic<std::chrono::milliseconds::rep> engineWait{
        std::chrono::duration_cast<std::chrono::milliseconds>(engineWaitBound).count()};
    // Held by the loop while an engine thinks and until the observers are
    // told; by the worker for side changes and interrupts. The UI thread only
    // ever try-locks it (suggestMove, isHumanOnTurn), so it never waits.
    std::mutex gameLock;
    std::string starting; // guarded by rosterLock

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
};
