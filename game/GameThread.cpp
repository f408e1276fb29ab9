/*
 * Plays the game on a worker thread: the loop asks the player on turn for a move, has the referee
 * judge it, passes it to the opponent and tells the observers, until the game ends or is
 * interrupted. The roster is loaded first, with the engines ahead of the human. Shared state has
 * three locks: gameLock for a turn being dealt with, rosterLock for players and roles, modelLock
 * for the record; where they nest, they are taken in that order. A change of side may stop a
 * thinking engine to get gameLock; the loop is then ended, the engine restarted and the position
 * replayed.
 */
#include "game/GameThread.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <sstream>
#include <utility>

#include "game/Board.h"
#include "game/DataFile.h"
#include "game/LocalHumanPlayer.h"
#include "game/Logger.h"
#include "game/PrintableText.h"
#include "game/TavloModel.h"

namespace {

// Slept with the game lock free. It is ten times lockSlice, so a thread waiting in lockGame gets
// several tries within one pause.
constexpr auto loopPause = std::chrono::milliseconds(50);
// How often a wait for the game lock tries it again. Tried rather than timed:
// the loop lets go of it for a whole pause between questions.
constexpr auto lockSlice = std::chrono::milliseconds(5);

// One engines-folder file: four whole lines and an integer flag.
struct EntryFile {
    EngineEntry entry;
    // Nonzero marks the referee; loadEngines takes the first such entry.
    int flag = 0;
    // How many of the five lines were read; below 5 loadEngines warns but still tries to start the
    // engine.
    int lines = 0;
};

// Five short lines: anything longer is no engine description.
constexpr std::size_t entryFileLimit = 64u << 10;

// An unreadable file is logged and then parsed as empty text, giving lines = 0 and empty fields. A
// file that ends after three lines gives lines = 3: the failed getline leaves the stream failed,
// so the flag cannot be read either and stays 0.
EntryFile readEntry(const std::filesystem::path& path)
{
    EntryFile file;
    const DataFile bytes = readDataFile(path.string(), entryFileLimit);
    if (!bytes)
        consoleLogger()->warn("Engine description {} cannot be read: {}", path.string(), bytes.reason);
    std::istringstream in(bytes.bytes);
    std::string* fields[] = {&file.entry.dir, &file.entry.exe, &file.entry.args, &file.entry.name};
    for (auto* field : fields) {
        if (!std::getline(in, *field))
            break;
        // Files with CRLF line ends would otherwise leave a carriage return at the end of the
        // folder, program or name. The flag needs no such step, as integer extraction stops before
        // it.
        if (!field->empty() && field->back() == '\r')
            field->pop_back();
        ++file.lines;
    }
    // On a number too large for int the extraction fails but still stores the largest int, so the
    // else branch must put the flag back to 0 or the entry would count as marked.
    if (in >> file.flag)
        ++file.lines;
    else
        file.flag = 0;
    return file;
}

// The engine descriptions of the folder in file-name order, so the referee
// does not depend on the directory's listing order. Only regular files count
// (links to them included); hidden files and editor backups are skipped.
std::vector<std::filesystem::path> entryFiles(const std::string& folder)
{
    auto logger = consoleLogger();
    std::vector<std::filesystem::path> files;
    std::error_code error;
    std::filesystem::directory_iterator listing(folder, error), end;
    // A failed increment sets error and ends the loop, as does a failed opening of the folder. The
    // check after the loop therefore tells a broken listing from one that simply came to its end.
    for (; !error && listing != end; listing.increment(error)) {
        const auto& path = listing->path();
        const auto name = path.filename().string();
        if (name.front() == '.' || name.back() == '~') {
            logger->debug("Engines folder: skipping {} (hidden or a backup)", path.string());
            continue;
        }
        // Kept apart from error: an entry that cannot be examined, such as a dangling link, is
        // skipped, while the same failure stored in error would condemn the whole folder.
        std::error_code typeError;
        if (!std::filesystem::is_regular_file(path, typeError)) {
            logger->debug("Engines folder: skipping {} (not a regular file)", path.string());
            continue;
        }
        files.push_back(path);
    }
    // The folder's own fault, said as such: without its files no engine is
    // the referee, and that would be all the user is told.
    if (error) {
        const auto text = fmt::format("Cannot read the engines folder {}: {}", folder, error.message());
        logger->error(text);
        throw RosterError(text);
    }
    // Names compare byte by byte, so "10-x" comes before "2-x". With both marked as referee,
    // "10-x" gets the role.
    std::sort(files.begin(), files.end(),
              [](const auto& a, const auto& b) { return a.filename().string() < b.filename().string(); });
    return files;
}

} // namespace

GameThread::GameThread(TavloModel* model, EngineFactory makeEngine, const std::string& enginesFolder)
    : GameThread(model, std::move(makeEngine), loadLater)
{
    // The delegated constructor has finished by now, so the object counts as constructed: if this
    // throws, the destructor runs and frees the engines started so far.
    loadEngines(enginesFolder);
}

GameThread::GameThread(TavloModel* model, EngineFactory makeEngine, LoadLater)
    : logger(consoleLogger()),
      model(model),
      makeEngine(std::move(makeEngine))
{}

GameThread::~GameThread()
{
    // The loop must be joined before the roster goes, since it uses raw pointers to the players.
    // The engines list is cleared first because its pointers refer to objects that players owns.
    interrupt();
    std::lock_guard roster(rosterLock);
    engines.clear();
    players.clear();
}

// Throws RosterError when the folder cannot be used, when the chosen referee cannot start or when
// no entry is marked; another engine that fails to start is noted in leftOut and skipped. With a
// unmarked and b and c both marked, b becomes the referee and c joins as an ordinary engine with a
// warning.
void GameThread::loadEngines(const std::string& folder)
{
    const auto shownFolder = printableText(folder, printablePathLimit);
    std::error_code error;
    const bool exists = std::filesystem::exists(folder, error);
    if (!exists || !std::filesystem::is_directory(folder, error)) {
        const auto text = exists ? fmt::format("The engines folder {} is not a folder", shownFolder)
                                 : fmt::format("The engines folder {} is missing", shownFolder);
        logger->error(text);
        throw RosterError(text);
    }

    std::filesystem::path refereeFile;
    for (const auto& path : entryFiles(folder)) {
        const auto file = readEntry(path);
        const auto& entry = file.entry;
        const auto shownPath = printableText(path.string(), printablePathLimit);
        if (file.lines < 5)
            logger->warn("Engine description {} has {} of its five lines", shownPath, file.lines);
        // The first marked entry is the referee even when it cannot start:
        // without it no game can be played.
        const bool referee = file.flag != 0 && refereeFile.empty();
        {
            // Published before the slow start, which runs without the lock, so that startingName()
            // can tell another thread which engine is being waited for.
            std::lock_guard roster(rosterLock);
            starting = entry.name;
        }
        std::unique_ptr<Engine> engine;
        try {
            engine = makeEngine(entry.name, entry.exe, entry.args, entry.dir);
        } catch (const std::exception& failure) {
            const auto text = fmt::format("Cannot start engine '{}' of {}: {}",
                                          printableText(entry.exe, printableNameLimit), shownPath, failure.what());
            if (referee) {
                logger->error("{} (the referee)", text);
                throw RosterError(text + " (the referee)");
            }
            logger->warn("{}; left out", text);
            leftOut.push_back(
                printableText(entry.name.empty() ? path.filename().string() : entry.name, printableNameLimit));
            continue;
        }
        // The three lists grow together under one lock, so index i means the same engine in
        // engines, engineEntries and players. restartStoppedEngines relies on this when it swaps
        // an engine in place.
        std::lock_guard roster(rosterLock);
        const unsigned index = static_cast<unsigned>(players.size());
        engines.push_back(engine.get());
        engineEntries.push_back(entry);
        players.push_back(std::move(engine));
        players[index]->roleFlags = RoleEngine | (referee ? RoleReferee : 0);
        if (referee) {
            refereeIndex = index;
            refereeFile = path;
        } else if (file.flag != 0) {
            logger->warn("Engines folder: {} is marked as referee too; {} stays the referee", shownPath,
                         printableText(refereeFile.string(), printablePathLimit));
        }
        logRole(index);
    }

    {
        // Appended after the engines, so that their indices in players stay equal to those in
        // engines. With two engines the human gets index 2 and playerCount becomes 3.
        std::lock_guard roster(rosterLock);
        players.push_back(std::make_unique<LocalHumanPlayer>());
        humanIndex = static_cast<unsigned>(players.size() - 1);
        playerCount = humanIndex + 1;
    }

    if (getReferee() == nullptr) {
        const auto text = fmt::format("No engine in {} is marked as referee: cannot play", shownFolder);
        logger->error(text);
        throw RosterError(text);
    }
    // The indices activatePlayer steps on from: Black starts at the human, White at the referee.
    sidePlayers[0] = static_cast<int>(humanIndex);
    sidePlayers[1] = static_cast<int>(refereeIndex);
}

bool GameThread::reportLeftOutEngines()
{
    if (leftOut.empty())
        return false;
    std::string names;
    for (const auto& name : leftOut)
        names += (names.empty() ? "" : ", ") + name;
    model->showMessage(GameMessage::EngineLeftOut, names);
    return true;
}

// Takes no lock itself; getReferee and findTurnPlayers hold rosterLock around it.
Engine* GameThread::findReferee() const
{
    for (auto* engine : engines)
        if (engine->roleFlags & RoleReferee)
            return engine;
    return nullptr;
}

// Null while no player holds the side, which happens briefly in activatePlayer between taking the
// bit from the old player and giving it to the next. The loop then pauses and looks again. The
// caller holds rosterLock.
Player* GameThread::findOnTurn(Colour toMove) const
{
    const int bit = sideBit(toMove);
    for (const auto& player : players)
        if (player->roleFlags & bit)
            return player.get();
    return nullptr;
}

Engine* GameThread::getReferee()
{
    std::lock_guard roster(rosterLock);
    return findReferee();
}

Player* GameThread::playerOnTurn()
{
    const Colour toMove = colourToMove();
    std::lock_guard roster(rosterLock);
    return findOnTurn(toMove);
}

Colour GameThread::colourToMove()
{
    std::lock_guard lock(model->modelLock);
    return model->record.colourToMove;
}

void GameThread::logRole(unsigned index) const
{
    const auto& player = *players[index];
    logger->debug("Player[{}] newType = [human = {}, computer = {}] newRole = [black = {}, whsite = {}]", index,
                  (player.typeFlags & TypeHuman) != 0, (player.typeFlags & TypeComputer) != 0,
                  (player.roleFlags & RoleBlack) != 0, (player.roleFlags & RoleWhite) != 0);
}

Move GameThread::makeMove(const Position& pos) { return Move{MoveType::Play, pos, colourToMove()}; }

// Null for the human. The loop calls this under gameLock, which restartStoppedEngines also holds
// while it replaces an engine.
Engine* GameThread::engineOf(const Player* player) const
{
    for (auto* engine : engines)
        if (engine == player)
            return engine;
    return nullptr;
}

// Counts refusals in a row for one player; a refusal of another player starts again at 1. At
// refusalLimit the message is shown here, and mustStop() then ends the loop by reading the same
// count. The undo comes before that test, so the engine's board is put right on the last refusal
// too.
void GameThread::refused(Player* player, const std::string& what, bool mayHavePlayed, bool byReferee)
{
    refusal.count = player == refusal.player ? refusal.count + 1 : 1;
    refusal.player = player;
    if (byReferee)
        logger->warn("The referee refused {}'s move {} ({} in a row)", player->getName(), what, refusal.count);
    else
        logger->warn("{} gave no usable move: '{}' ({} in a row)", player->getName(), what, refusal.count);
    // The engine may have the move on its own board: take it back there, so
    // it keeps the referee's position.
    if (mayHavePlayed)
        player->undo();
    if (!refusedTooOften())
        return;
    logger->error("{} gave no usable move {} times in a row, the last {}: the game stops", player->getName(),
                  refusal.count, what);
    model->showMessage(byReferee ? GameMessage::EngineMoveRefused : GameMessage::EngineReplyUnusable, player->getName(),
                       what);
}

// An accepted move ends only the mover's own streak; the opponent's moves leave it standing.
void GameThread::accepted(const Player* player)
{
    if (player == refusal.player)
        refusal = {};
}

bool GameThread::refusedTooOften() const { return refusal.count >= refusalLimit; }

bool GameThread::engineStopped(const Player* player) const
{
    for (auto* engine : engines)
        if (engine == player)
            return engine->stopped();
    return false;
}

// Lets start() return. Sent once a question is published, and again when the loop ends, so that
// start() does not hang if the loop stops before it asks anyone. The flag is set under startLock,
// so a wake-up sent before the wait begins is not lost.
void GameThread::signalStart()
{
    {
        std::lock_guard lock(startLock);
        startSignalled = true;
    }
    startSignal.notify_all();
}

void GameThread::start()
{
    // A loop that ended by itself leaves its thread joinable, and destroying a joinable
    // std::thread terminates the program. The join blocks until the old loop is over, so a loop
    // still playing has to be interrupted first.
    if (thread) {
        thread->join();
        thread.reset();
    }
    {
        std::lock_guard lock(model->modelLock);
        model->gameStarted = true;
        model->gameOver = false;
    }
    {
        // Must be reset before the thread exists: reset afterwards, it could wipe out the new
        // loop's signal and leave the wait below without an end.
        std::lock_guard lock(startLock);
        startSignalled = false;
    }
    thread = std::make_unique<std::thread>(&GameThread::run, this);
    std::unique_lock lock(startLock);
    startSignal.wait(lock, [this] { return startSignalled; });
}

void GameThread::interrupt()
{
    if (!thread)
        return;
    // Set before asked is read, while askForMove sets asked before it reads this flag. Whichever
    // thread comes first, either the question is woken here or the loop sees the request itself.
    interruptRequested = true;
    {
        std::unique_lock game(gameLock, std::defer_lock);
        lockGame(game);
        if (Player* player = asked.load())
            player->suggest(Move{MoveType::Interrupt, Position{}, colourToMove()});
    }
    // Joined after the block has released gameLock: a human's question, once woken, takes that
    // lock before the turn can finish, so joining while holding it would deadlock.
    thread->join();
    thread.reset();
}

void GameThread::hurry()
{
    // Set first, so that a lockGame() already waiting gives up its deadline at the next slice; the
    // call below deals with engines that are busy right now.
    hurried = true;
    stopBusyEngines("the program ends");
}

// Returns with the lock held, however long that takes. Once the deadline has passed it stays
// passed, so each further failed try stops whatever engine is busy by then. With engineWait at
// 1000, the first stop comes after about a second and at most some 200 tries. Callers must check
// interruptRequested or the engines afterwards, as changeSide does.
void GameThread::lockGame(std::unique_lock<std::mutex>& game)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(engineWait.load());
    while (!game.try_lock()) {
        std::this_thread::sleep_for(lockSlice);
        if (hurried || std::chrono::steady_clock::now() >= deadline) {
            // The loop ends after the stopped engine's failure, without a
            // message: the action that waited starts the engine again.
            interruptRequested = true;
            stopBusyEngines(hurried ? "the program ends" : "an action waits");
        }
    }
}

void GameThread::stopBusyEngines(const char* why)
{
    std::lock_guard roster(rosterLock);
    for (Engine* engine : engines) {
        const auto busy = engine->busyFor();
        // Zero means no command is under way. Engines already stopped are passed over, so the
        // repeated calls from lockGame do not log and stop them again.
        if (busy == std::chrono::steady_clock::duration::zero() || engine->stopped())
            continue;
        logger->warn("Engine {} has been busy for {} ms and {}: stopping it", engine->getName(),
                     std::chrono::duration_cast<std::chrono::milliseconds>(busy).count(), why);
        engine->stop();
    }
}

bool GameThread::anyEngineStopped() const
{
    std::lock_guard roster(rosterLock);
    return std::any_of(engines.begin(), engines.end(), [](const Engine* engine) { return engine->stopped(); });
}

void GameThread::resetFlags()
{
    // For use once the loop has been joined; changeSide calls it right after interrupt(), so that
    // the old request does not count as a new one.
    interruptRequested = false;
    running = false;
    asked = nullptr;
}

bool GameThread::suggestMove(const Move& move)
{
    // The loop holds the game lock while an engine thinks or a move is being
    // dealt with, and then nobody waits for a move: drop it rather than wait.
    std::unique_lock game(gameLock, std::try_to_lock);
    if (!game.owns_lock())
        return false;
    // Null between questions, for instance during the loop's pause; the move is then dropped and
    // false tells the caller so. Holding gameLock keeps the player from being replaced while the
    // move is handed over.
    Player* player = asked.load();
    if (player == nullptr)
        return false;
    player->suggest(move);
    return true;
}

// False also means "not at this moment": the lock is busy while an engine thinks or a move is
// dealt with, and no question is open during the pause.
bool GameThread::isHumanOnTurn()
{
    std::unique_lock game(gameLock, std::try_to_lock);
    if (!game.owns_lock() || asked.load() == nullptr)
        return false;
    Player* player = playerOnTurn();
    return player != nullptr && (player->typeFlags & TypeHuman) != 0;
}

std::string GameThread::engineAsked() const
{
    // Under the roster lock: a player is freed only after it was taken out
    // under it, and `asked` never names one taken out.
    std::lock_guard roster(rosterLock);
    const Player* player = asked.load();
    return player != nullptr && (player->typeFlags & TypeComputer) ? player->getName() : std::string();
}

std::vector<std::string> GameThread::playerNames() const
{
    std::lock_guard roster(rosterLock);
    std::vector<std::string> names;
    names.reserve(players.size());
    for (const auto& player : players)
        names.push_back(player->getName());
    return names;
}

std::string GameThread::busyEngine(std::chrono::steady_clock::duration atLeast) const
{
    std::lock_guard roster(rosterLock);
    const Engine* longest = nullptr;
    auto longestTime = atLeast;
    for (const Engine* engine : engines) {
        const auto busy = engine->busyFor();
        // Strictly longer, so idle engines at zero are never named, even with atLeast zero. With
        // atLeast at 2 s and engines busy for 3 s and 5 s, the second one is named.
        if (busy > longestTime) {
            longest = engine;
            longestTime = busy;
        }
    }
    return longest != nullptr ? longest->getName() : std::string();
}

std::string GameThread::startingName() const
{
    std::lock_guard roster(rosterLock);
    return starting;
}

// Replaces each stopped engine by a new one in the same roster slot. With toPosition the standing
// moves are replayed into it; newGame passes false because it sets up the boards itself
// afterwards. An engine that cannot be started stays in its slot as stopped, so a later call tries
// it again.
void GameThread::restartStoppedEngines(bool toPosition)
{
    int size;
    float komi;
    {
        std::lock_guard lock(model->modelLock);
        size = model->board.size;
        komi = model->komi();
    }
    bool restarted = false;
    for (size_t i = 0; i < engines.size() && i < engineEntries.size(); ++i) {
        if (!engines[i]->stopped())
            continue;
        const EngineEntry& entry = engineEntries[i];
        std::unique_ptr<Engine> fresh;
        try {
            fresh = makeEngine(entry.name, entry.exe, entry.args, entry.dir);
        } catch (const std::exception& failure) {
            logger->error("Cannot start engine {} again: {}", entry.name, failure.what());
            continue;
        }
        logger->warn("Engine {} had stopped; started again", entry.name);
        fresh->boardsize(size);
        fresh->komi(komi);
        std::unique_ptr<Player> stopped;
        {
            std::lock_guard game(gameLock);
            if (toPosition)
                replayTo(*fresh);
            std::lock_guard roster(rosterLock);
            // Roles are stored in the player object, not in the slot. Without this copy the
            // replacement would not take over the old engine's side, or its place as referee.
            fresh->roleFlags = engines[i]->roleFlags;
            engines[i] = fresh.get();
            stopped = std::exchange(players[i], std::move(fresh)); // the engines lead the players, in the same order
        }
        restarted = true;
        // Ended outside the locks: ending a process may take a moment.
    }
    // The message is withdrawn only when no engine remains stopped; after a partly failed restart
    // it still holds.
    if (restarted && !anyEngineStopped()) {
        std::lock_guard lock(model->modelLock);
        if (model->record.message == GameMessage::EngineStopped)
            model->record.message = GameMessage::NoResult;
    }
}

bool GameThread::reportStoppedEngine()
{
    for (const Engine* engine : engines)
        if (engine->stopped()) {
            model->showMessage(GameMessage::EngineStopped, engine->getName());
            return true;
        }
    return false;
}

void GameThread::requireRunningEngines()
{
    for (const Engine* engine : engines)
        if (engine->stopped()) {
            const auto text = fmt::format("Engine {} stopped as soon as it was started", engine->getName());
            logger->error(text);
            throw RosterError(text);
        }
}

// Reads the flags and the colour under one lock, so they belong to the same moment. toMove is
// written even when the answer is false.
bool GameThread::gameGoesOn(Colour& toMove)
{
    bool over, started;
    {
        std::lock_guard lock(model->modelLock);
        over = model->gameOver;
        started = model->gameStarted;
        toMove = model->record.colourToMove;
    }
    return !over && started && !interruptRequested;
}

bool GameThread::findTurnPlayers(Turn& turn)
{
    {
        std::lock_guard roster(rosterLock);
        turn.referee = findReferee();
        turn.player = findOnTurn(turn.toMove);
    }
    if (turn.referee == nullptr || turn.player == nullptr || interruptRequested)
        return false;
    turn.human = (turn.player->typeFlags & TypeHuman) != 0;
    return true;
}

// On true the caller holds gameLock, whoever was asked, and turn.move is set. On false nothing was
// asked; an engine's lock is then released when run() leaves the iteration.
bool GameThread::askForMove(Turn& turn, std::unique_lock<std::mutex>& game)
{
    // An engine is asked under the game lock; the human waits for the user
    // without it, so that the UI thread's try-lock can hand over a move.
    if (!turn.human)
        game.lock();
    // Discard what was handed over while nobody asked, and only then
    // publish the question: a move suggested from here on is kept.
    turn.player->suggest(Move{MoveType::None, Position{}, turn.toMove});
    asked = turn.player;
    signalStart();
    // An interrupt or a side change that came before `asked` was set
    // could not wake the question; look again now that it is set.
    bool stillOnTurn;
    {
        std::lock_guard roster(rosterLock);
        stillOnTurn = (turn.player->roleFlags & sideBit(turn.toMove)) != 0;
    }
    if (interruptRequested || !stillOnTurn) {
        asked = nullptr;
        return false;
    }
    turn.move = turn.player->genmove(turn.toMove);
    logger->debug("MOVE to {}, valid = {}", formatMove(turn.move), turn.move);
    asked = nullptr;
    if (turn.human)
        game.lock();
    return true;
}

// Leaves out the referee, which has judged the move, and the mover, which made it. An engine
// without a side is not told either; replayTo() brings it up to date when it gets one. The list is
// copied so that rosterLock is not held during the engines' answers.
std::vector<Player*> GameThread::othersToTell(const Turn& turn) const
{
    std::vector<Player*> others;
    std::lock_guard roster(rosterLock);
    for (const auto& other : players)
        if (holdsSide(*other) && other.get() != turn.referee && other.get() != turn.player)
            others.push_back(other.get());
    return others;
}

// With the user as Black against an engine as White, an undo on Black's turn first removes White's
// move. White, a computer, is then on turn, so Black's move goes as well: undone = 2 and Black is
// on turn again. Between two humans it stops at 1. The others take back exactly as many moves as
// the referee did.
bool GameThread::undoMoves(const Turn& turn)
{
    // The colour turns once for every move the referee takes back, and
    // against a computer a second move goes too, so the user is on turn
    // again. The model takes each back from its standing moves.
    int undone = 0;
    if (turn.referee->undo()) {
        ++undone;
        model->changeTurn();
        Player* now = playerOnTurn();
        if (now != nullptr && (now->typeFlags & TypeComputer) && turn.referee->undo()) {
            ++undone;
            model->changeTurn();
        }
    }
    for (auto* other : turn.others) {
        logger->debug("DEBUG play iter");
        for (int i = 0; i < undone; ++i)
            other->undo();
    }
    return undone > 0;
}

bool GameThread::playMove(const Turn& turn)
{
    const Move& move = turn.move;
    bool onBoard = true;
    if (move.type == MoveType::Play) {
        std::lock_guard lock(model->modelLock);
        // Tested before the referee is asked, because Board's operations assert that a position
        // lies on the board and do not check it at run time.
        onBoard = model->isOnBoard(move.pos);
    }
    if (!onBoard) {
        logger->warn("Move {} lies off the board; not played", formatMove(move));
        if (!turn.human)
            refused(turn.player, printableText(formatVertex(move.pos), printableNameLimit), true, false);
        return false;
    }
    // The referee's own move is not sent back to it: genmove has already played it on its board.
    const bool valid = turn.player == turn.referee || turn.referee->play(move);
    // A referee that has stopped fails too, but that says nothing about the move. It is not
    // counted as a refusal; mustStop() reports the stopped engine.
    if (!valid && !turn.referee->stopped()) {
        const std::string what = move.type == MoveType::Pass ? "PASS" : formatVertex(move.pos);
        if (turn.human)
            model->showMessage(GameMessage::IllegalMove, what);
        else
            refused(turn.player, what, true, true);
    }
    // Only a move the referee accepted reaches the others, so no engine's
    // position drifts from the referee's.
    if (valid) {
        accepted(turn.player);
        for (auto* other : turn.others) {
            logger->debug("DEBUG play iter");
            other->play(move);
        }
    }
    return valid;
}

void GameThread::unusableReply(const Turn& turn)
{
    // An engine's reply that holds no move counts as a refused move: asked
    // again at once, it would mostly answer the same.
    if (const Engine* engine = engineOf(turn.player); engine != nullptr && !engine->stopped() && !interruptRequested) {
        // Reached only by a running engine in an undisturbed game: a stopped engine or an
        // interrupt also yields no move, and must not count towards the refusal limit.
        const auto& unusable = engine->unusableReply();
        refused(turn.player, unusable.text, unusable.mayHavePlayed, false);
    }
}

// True means the position or the game has changed, so the observers are told. An undo counts as
// soon as one move was taken back; an interrupt ends up in the default branch and gives false.
bool GameThread::dealWithMove(const Turn& turn)
{
    switch (turn.move.type) {
    case MoveType::Undo: return undoMoves(turn);
    case MoveType::Play:
    case MoveType::Pass: return playMove(turn);
    case MoveType::Resign:
        // A resignation ends the game; GTP has no move for it to tell.
        return true;
    case MoveType::None: unusableReply(turn); return false;
    default: return false;
    }
}

void GameThread::tellObservers(const Turn& turn)
{
    // The referee's board is refreshed first, then the move is told, then the position, so a
    // receiver of both hears of the move before it sees the result. The copy keeps observers off
    // the board that the engine goes on updating.
    const Board& refereeBoard = turn.referee->showboard();
    for (auto* observer : gameObservers)
        observer->onMove(turn.move);
    const Board copy(refereeBoard);
    for (auto* observer : boardObservers)
        observer->onBoardChanged(copy);
}

void GameThread::requestTerritory(const Turn& turn, bool valid)
{
    bool showTerritory, finalTerritory;
    Colour toMove;
    {
        std::lock_guard lock(model->modelLock);
        showTerritory = model->board.showTerritory;
        finalTerritory = model->record.overReason == GameOverReason::TwoPasses;
        toMove = model->record.colourToMove;
    }
    // After a refused move the position and its marks are unchanged, so no estimate is made. An
    // interrupt passes although it is not valid: it wakes a waiting question, and the marks can
    // then be refreshed without a move.
    if (!showTerritory || !(valid || turn.move.type == MoveType::Interrupt))
        return;
    const Board copy(turn.referee->territory(finalTerritory, toMove));
    // A referee stopped while it counted left no marks to count.
    if (!turn.referee->stopped())
        for (auto* observer : boardObservers)
            observer->onBoardChanged(copy);
}

bool GameThread::mustStop(const Turn& turn, bool valid)
{
    {
        std::lock_guard lock(model->modelLock);
        if (model->gameOver)
            return true;
    }
    // An engine whose process has ended answers nothing: asking it again
    // would only repeat the failure every pause.
    const Player* dead = engineStopped(turn.referee)  ? turn.referee
                         : engineStopped(turn.player) ? turn.player
                                                      : nullptr;
    // An engine that dies after its move was accepted is not reported at once; the next turn that
    // fails because of it brings the message. With an interrupt pending nothing is shown, since
    // lockGame may have stopped the engine on purpose.
    if (!valid && dead != nullptr && !interruptRequested) {
        logger->error("Engine {} has stopped: the game cannot go on", dead->getName());
        model->showMessage(GameMessage::EngineStopped, dead->getName());
        return true;
    }
    return refusedTooOften();
}

void GameThread::run()
{
    running = true;
    interruptRequested = false;
    // A streak from an earlier run must not count, or a restarted game could stop at its first
    // refusal.
    refusal = {};

    for (;;) {
        Turn turn;
        if (!gameGoesOn(turn.toMove))
            break;
        if (!findTurnPlayers(turn)) {
            std::this_thread::sleep_for(loopPause);
            continue;
        }
        std::unique_lock game(gameLock, std::defer_lock);
        if (!askForMove(turn, game))
            continue;
        turn.others = othersToTell(turn);
        const bool valid = dealWithMove(turn);
        if (valid)
            tellObservers(turn);
        requestTerritory(turn, valid);
        if (mustStop(turn, valid))
            break;
        game.unlock();
        std::this_thread::sleep_for(loopPause);
    }

    asked = nullptr;
    running = false;
    signalStart();
}

void GameThread::setRole(unsigned playerIndex, int bits, bool set)
{
    if (playerIndex >= players.size())
        return;
    std::lock_guard roster(rosterLock);
    auto& flags = players[playerIndex]->roleFlags;
    flags = set ? (flags | bits) : (flags & ~bits);
    logRole(playerIndex);
    // Wakes whoever is being asked, even if it is another player; one still on turn is simply
    // asked again. colourToMove() takes modelLock under rosterLock here, so no code may take
    // rosterLock while holding modelLock.
    if (!set)
        if (Player* player = asked.load())
            player->suggest(Move{MoveType::Interrupt, Position{}, colourToMove()});
}

int GameThread::activatePlayer(int side, int step)
{
    std::unique_lock game(gameLock, std::defer_lock);
    lockGame(game);
    const int bit = side == 0 ? RoleBlack : RoleWhite;
    const unsigned old = static_cast<unsigned>(sidePlayers[side]);
    // Steps round the roster: with three players, step 1 leads from index 2 to (2 + 1) % 3 = 0.
    const unsigned next = (old + static_cast<unsigned>(step)) % playerCount;
    sidePlayers[side] = static_cast<int>(next);

    setRole(old, bit, false);
    {
        std::lock_guard roster(rosterLock);
        players[next]->roleFlags |= bit;
        logRole(next);
    }
    Player& oldPlayer = *players[old];
    // Exactly RoleEngine means that it holds no side any more and is not the referee, so its
    // position is dropped. An engine that still plays the other colour keeps its board.
    if (oldPlayer.roleFlags == RoleEngine && !(oldPlayer.typeFlags & TypeHuman)) {
        oldPlayer.clear();
        logger->debug("Clearing board");
    }
    Player& newPlayer = *players[next];
    // The referee already has the current position and the human needs none; another engine has
    // missed the moves played while it held no side.
    if (!(newPlayer.roleFlags & RoleReferee) && !(newPlayer.typeFlags & TypeHuman))
        replayTo(newPlayer);
    return static_cast<int>(next);
}

int GameThread::changeSide(int side, int step)
{
    // Read before activatePlayer, whose wait for the lock can end the loop and clear running; read
    // later, the game might not be resumed.
    const bool wasRunning = running;
    const int index = activatePlayer(side, step);
    // The wait may have stopped the engine that thought, and with it the loop.
    if (anyEngineStopped() || interruptRequested) {
        interrupt(); // the loop ends after the stopped engine's failure, if it has not yet
        resetFlags();
        restartStoppedEngines(true);
        bool over;
        {
            std::lock_guard lock(model->modelLock);
            over = model->gameOver;
        }
        if (wasRunning && !over)
            start();
    }
    return index;
}

// The moves are copied first, so modelLock is not held while the engine answers. Both callers hold
// gameLock, which keeps the loop from adding a move during the replay.
void GameThread::replayTo(Player& player)
{
    logger->debug("Replaying history");
    std::vector<Move> moves;
    {
        std::lock_guard lock(model->modelLock);
        moves = model->movesOnBoard();
    }
    // The engine may hold anything from an earlier stint: start it from the
    // empty board and give it exactly the moves that stand.
    player.clear();
    for (const auto& move : moves)
        player.play(move);
    logger->debug("Needs replaying history size={} for player with role={}", moves.size(), player.roleFlags);
}

void GameThread::newGame(int size)
{
    // Stopped engines are replaced first, so that the new ones also receive the size, komi and
    // handicap below.
    restartStoppedEngines(false);
    model->newGame(size, 0, 0); // takes the model lock itself
    float komi;
    int handicap;
    {
        std::lock_guard lock(model->modelLock);
        komi = model->komi();
        handicap = model->handicap();
    }
    for (const auto& player : players)
        player->boardsize(size);
    logger->debug("setting komi {}", komi);
    for (const auto& player : players)
        player->komi(komi);
    setFixedHandicap(handicap);
}

// Does nothing once the game has started. Below 2 there are no handicap stones and Black moves
// first; from 2 up the referee picks the points and the other players holding a role receive them
// as Black moves.
bool GameThread::setFixedHandicap(int count)
{
    int size;
    bool hadStones;
    {
        std::lock_guard lock(model->modelLock);
        if (model->gameStarted)
            return false;
        size = model->board.size;
        hadStones = !model->movesOnBoard().empty();
    }
    Engine* referee = getReferee();
    if (referee == nullptr)
        return false;

    bool result = true;
    std::vector<Position> stones;
    if (count >= 2) {
        referee->boardsize(size);
        if (!referee->fixed_handicap(count, stones)) {
            // The inner call has count 0 and so goes no deeper. It also clears stones of an
            // earlier handicap, as the model still lists them. Its result is returned, so true
            // does not prove that the wanted stones were placed.
            const bool result = setFixedHandicap(0);
            reportStoppedEngine(); // a referee that died placing them is said like any stopped engine
            return result;
        }
        for (const auto& player : players) {
            if (player.get() == referee || player->roleFlags == 0)
                continue;
            player->boardsize(size);
            // play() stands on the left of &&, so the remaining stones are still sent after one
            // has failed.
            for (const auto& stone : stones)
                result = player->play(Move{MoveType::Play, stone, Colour::Black}) && result;
        }
    } else if (hadStones) {
        // Withdrawing an earlier handicap: its stones must not stay behind.
        for (const auto& player : players)
            player->boardsize(size);
    }

    // Asked before modelLock is taken, so that the model is not blocked while the engine answers.
    const Board& refereeBoard = referee->showboard();
    std::lock_guard lock(model->modelLock);
    model->record.colourToMove = count >= 2 ? Colour::White : Colour::Black;
    model->setHandicap(count, stones);
    // This assignment copies the position alone; the model's board keeps its own display switches,
    // counters and jitter settings.
    model->board = refereeBoard;
    return result;
}

// Ignored without notice once the game has started. The players are told after modelLock is
// released.
void GameThread::setKomi(float komi)
{
    {
        std::lock_guard lock(model->modelLock);
        if (model->gameStarted)
            return;
        logger->debug("setting komi {}", komi);
        model->setKomi(komi);
    }
    for (const auto& player : players)
        player->komi(komi);
}
