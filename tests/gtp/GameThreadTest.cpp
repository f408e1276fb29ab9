#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

#include "game/GameThread.h"
#include "game/TavloModel.h"
#include "gtp/GtpEngine.h"
#include "support/FakeEngineEntry.h"
#include "support/LogCapture.h"
#include "support/ScratchFolder.h"
#include "support/WaitUntil.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// An engines folder written for one test.
class EnginesFolder {
public:
    void add(const std::string& file, const std::string& text) { std::ofstream(path / file) << text; }
    void gnugo(const std::string& file, const std::string& name, int flag)
    {
        add(file, "/usr/games\ngnugo\n--mode gtp --level 1\n" + name + "\n" + std::to_string(flag) + "\n");
    }
    void fake(const std::string& file, const std::string& name, const std::string& options, int flag)
    {
        add(file, fakeEngineDescription(name, flag, options));
    }
    std::string string() const { return path.string(); }

private:
    ScratchFolder folder{"engines"};

public:
    const fs::path path = folder.path();
};

int indexOf(const GameThread& game, const std::string& name)
{
    // The order of the engines follows the directory listing, so tests look players up by name
    // instead of assuming an index. The first match wins, and -1 means that nobody bears the name.
    for (size_t i = 0; i < game.players.size(); ++i)
        if (game.players[i]->getName() == name)
            return static_cast<int>(i);
    return -1;
}

// Step that moves a side from one player to another in the roster's cyclic order.
int stepFrom(const GameThread& game, int from, int to)
{
    // From player 2 to player 0 of three, the step is (0 - 2 + 3) % 3 = 1. Adding the count keeps
    // a negative difference out of the remainder, and the casts keep the arithmetic signed.
    return (to - from + static_cast<int>(game.playerCount)) % static_cast<int>(game.playerCount);
}

Position vertex(const char* text)
{
    std::istringstream in(text);
    Position pos;
    in >> pos;
    return pos;
}

// A model wired to a game thread as the game element wires them.
struct Game {
    LogCapture questions; // first: it outlives the game thread
    // Compared with the number of "LOCK human genmove" lines in the log: a larger count there
    // means that a question is open which no move has been handed to.
    int answered = 0;     // questions to the human answered so far
    TavloModel model{nullptr, 19, 0, 0};
    // Declared after the model so that it is destroyed before it: the thread holds pointers to the
    // model as long as it lives.
    std::unique_ptr<GameThread> thread;

    explicit Game(const EnginesFolder& folder, EngineFactory factory = &GtpEngine::create)
    {
        thread = std::make_unique<GameThread>(&model, std::move(factory), folder.string());
        thread->gameObservers.push_back(&model);
        thread->boardObservers.push_back(&model);
    }
    // A new game with the starting sides: the human Black, the referee White.
    void newGame(int size)
    {
        thread->newGame(size);
        assignSides();
    }
    void assignSides()
    {
        thread->activatePlayer(0, 0);
        thread->activatePlayer(1, 0);
    }
    // Moves the side (0 Black, 1 White) on to the named player.
    void giveSide(int side, const std::string& name)
    {
        thread->activatePlayer(side, stepFrom(*thread, thread->playerForColour(side), indexOf(*thread, name)));
    }
    size_t historySize()
    {
        std::lock_guard lock(model.modelLock);
        return model.history.size();
    }
    bool over()
    {
        std::lock_guard lock(model.modelLock);
        return model.gameOver;
    }
    Colour toMove()
    {
        std::lock_guard lock(model.modelLock);
        return model.record.colourToMove;
    }
    Colour stoneAt(const char* text)
    {
        const Position pos = vertex(text);
        std::lock_guard lock(model.modelLock);
        return model.board.cells[pos.col * 19 + pos.row].stone;
    }
    // An empty point of the model's board, searched from the corner A1.
    Position freePoint()
    {
        std::lock_guard lock(model.modelLock);
        for (int col = 0; col < model.board.size; ++col)
            for (int row = 0; row < model.board.size; ++row)
                if (model.board.cells[col * 19 + row].stone == Colour::Empty)
                    return Position{col, row, 0, 0};
        return Position{};
    }
    // The question waiting now was interrupted (a side changed hands): the
    // next move goes to the question asked after it.
    void questionInterrupted() { answered = questions.count("LOCK human genmove"); }
    // Waits until the human is asked again: the move handed over last has
    // been dealt with.
    void waitForNextQuestion()
    {
        ASSERT_TRUE(
            waitUntil([&] { return questions.count("LOCK human genmove") > answered && thread->isHumanOnTurn(); }));
    }
    // Hands the human's move over once a new question waits for it (the
    // previous move has been dealt with).
    void humanMoves(const Move& move)
    {
        ASSERT_TRUE(
            waitUntil([&] { return questions.count("LOCK human genmove") > answered && thread->isHumanOnTurn(); }));
        answered = questions.count("LOCK human genmove");
        EXPECT_TRUE(thread->suggestMove(move));
    }
};

Move humanPlay(Game& game, const char* text) { return game.thread->makeMove(vertex(text)); }

} // namespace

TEST(Roster, LoadsEnginesAndAssignsTheStartingSides)
{
    EnginesFolder folder;
    folder.gnugo("a", "Referee", 1);
    folder.fake("b", "Second", "", 0);
    LogCapture log;
    Game game(folder);
    ASSERT_EQ(game.thread->playerCount, 3u);
    ASSERT_EQ(game.thread->players.size(), 3u);
    EXPECT_EQ(game.thread->players[2]->getName(), "Human");
    EXPECT_EQ(game.thread->humanIndex, 2u);
    const int referee = indexOf(*game.thread, "Referee");
    ASSERT_GE(referee, 0);
    EXPECT_EQ(game.thread->refereeIndex, static_cast<unsigned>(referee));
    EXPECT_EQ(game.thread->getReferee()->getName(), "Referee");

    game.newGame(19);
    EXPECT_EQ(game.thread->players[2]->roleFlags, RoleBlack);
    EXPECT_EQ(game.thread->players[referee]->roleFlags, RoleEngine | RoleReferee | RoleWhite);
    EXPECT_EQ(game.thread->players[indexOf(*game.thread, "Second")]->roleFlags, RoleEngine);
    EXPECT_EQ(game.thread->playerForColour(0), 2);
    EXPECT_EQ(game.thread->playerForColour(1), referee);
    EXPECT_TRUE(
        log.contains("Player[2] newType = [human = true, computer = false] newRole = [black = true, whsite = false]"));
    // A new game gives every player the komi of 6.5.
    EXPECT_EQ(log.count(fakeName + " << komi 6.5"), 1);
    EXPECT_EQ(log.count("gnugo << komi 6.5"), 1);
}

TEST(Roster, RefereeFlagReading)
{
    struct Case {
        const char* fifthLines; // what follows the four lines
        bool referee;
    } cases[] = {
        {"1\n", true},  {"-1\n", true}, {" 2\n", true}, {"\n\n  7 trailing\n", true},
        {"0\n", false}, {"", false},    {"\n", false},  {"yes\n", false},
    };
    for (const auto& c : cases) {
        EnginesFolder folder;
        folder.add("entry", fakeDir + "\n" + fakeName + "\n\nName\n" + c.fifthLines);
        TavloModel model(nullptr, 19, 0, 0);
        if (c.referee) {
            GameThread game(&model, &GtpEngine::create, folder.string());
            EXPECT_NE(game.getReferee(), nullptr) << c.fifthLines;
        } else {
            EXPECT_THROW(GameThread(&model, &GtpEngine::create, folder.string()), RosterError) << c.fifthLines;
        }
    }
}

TEST(Roster, OnlyTheFirstFlaggedEntryIsTheReferee)
{
    EnginesFolder folder;
    folder.fake("one", "One", "", 1);
    folder.fake("two", "Two", "", 1);
    folder.add("short", fakeDir + "\n" + fakeName + "\n--crlf\n"); // three lines: no name, flag 0
    TavloModel model(nullptr, 19, 0, 0);
    LogCapture log;
    GameThread game(&model, &GtpEngine::create, folder.string());
    // The first flagged entry by file name wins.
    EXPECT_EQ(game.getReferee()->getName(), "One");
    int referees = 0;
    for (const auto& player : game.players)
        referees += (player->roleFlags & RoleReferee) != 0;
    EXPECT_EQ(referees, 1);
    EXPECT_GE(indexOf(game, ""), 0); // the three-line entry's empty name
    EXPECT_TRUE(log.contains("has 3 of its five lines"));
}

// A roster that cannot be built throws from the constructor, and the same text must stand in the
// log exactly once as an error. Each case gets its own capture, so the counts do not mix.
TEST(Roster, FailuresEndWithAClearError)
{
    struct Case {
        const char* what;
        std::function<void(EnginesFolder&)> fill;
        const char* message;
    } cases[] = {
        {"no referee", [](EnginesFolder& f) { f.fake("x", "X", "", 0); }, "is marked as referee"},
        {"engine not found", [](EnginesFolder& f) { f.add("bad", "/nowhere\nno-such-engine\n\nBad\n1\n"); },
         "Cannot start engine 'no-such-engine'"},
        {"empty folder", [](EnginesFolder&) {}, "is marked as referee"},
    };
    for (const auto& c : cases) {
        EnginesFolder folder;
        c.fill(folder);
        TavloModel model(nullptr, 19, 0, 0);
        LogCapture log;
        try {
            GameThread game(&model, &GtpEngine::create, folder.string());
            // Records the failure and goes on, so the remaining cases still run.
            ADD_FAILURE() << c.what << ": the roster was built";
        } catch (const RosterError& error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
            EXPECT_EQ(log.count(error.what(), spdlog::level::err), 1) << c.what;
        }
    }
    TavloModel model(nullptr, 19, 0, 0);
    EXPECT_THROW(GameThread(&model, &GtpEngine::create, "/no/such/folder"), RosterError);
}

TEST(GameThreadGnuGo, WholeNineByNineGameBetweenEngines)
{
    EnginesFolder folder;
    folder.gnugo("referee", "Referee", 1);
    folder.gnugo("opponent", "Opponent", 0);
    Game game(folder);
    game.newGame(9);
    game.giveSide(0, "Opponent");
    game.thread->start();
    ASSERT_TRUE(waitUntil([&] { return !game.thread->isRunning(); }, 240s));
    game.thread->interrupt();

    std::lock_guard lock(game.model.modelLock);
    EXPECT_TRUE(game.model.gameOver);
    ASSERT_NE(game.model.record.overReason, GameOverReason::None);
    EXPECT_EQ(game.model.record.breakdown.reason, game.model.record.overReason);
    EXPECT_GT(game.model.history.size(), 10u);
    if (game.model.record.overReason == GameOverReason::TwoPasses) {
        EXPECT_TRUE(game.model.board.territoryReady);
        const auto expected =
            game.model.record.breakdown.score > 0 ? GameMessage::WhiteWinsByScore : GameMessage::BlackWinsByScore;
        EXPECT_EQ(game.model.record.message, expected);
    }
}

TEST(GameThreadGnuGo, HumanAgainstTheRefereeWithIllegalMovePassUndoAndResignation)
{
    EnginesFolder folder;
    folder.gnugo("referee", "Referee", 1);
    Game game(folder);
    game.newGame(9);
    game.thread->start();
    EXPECT_TRUE(game.thread->isHumanOnTurn());

    game.humanMoves(humanPlay(game, "E5"));
    ASSERT_TRUE(waitUntil([&] { return game.historySize() == 2; }));
    EXPECT_EQ(game.stoneAt("E5"), Colour::Black);
    Position reply;
    {
        std::lock_guard lock(game.model.modelLock);
        reply = game.model.history[1].pos;
        ASSERT_EQ(game.model.history[1].type, MoveType::Play);
    }

    // Onto White's stone: the referee refuses, nothing changes but the
    // message, Black is asked again. White's board has come in first.
    game.waitForNextQuestion();
    std::uint32_t version;
    {
        std::lock_guard lock(game.model.modelLock);
        version = game.model.board.version;
    }
    game.humanMoves(game.thread->makeMove(reply));
    game.waitForNextQuestion(); // the refusal has been dealt with
    EXPECT_EQ(game.historySize(), 2u);
    EXPECT_EQ(game.toMove(), Colour::Black);
    {
        std::lock_guard lock(game.model.modelLock);
        EXPECT_EQ(game.model.board.version, version);
        EXPECT_EQ(game.model.record.message, GameMessage::IllegalMove);
        EXPECT_EQ(game.model.record.messageSubject, formatVertex(reply));
    }

    // A pass; White answers, and the refusal is no longer said.
    game.humanMoves(Move{MoveType::Pass, {}, Colour::Black});
    ASSERT_TRUE(waitUntil([&] { return game.historySize() == 4; }));
    EXPECT_EQ(game.toMove(), Colour::Black);
    {
        std::lock_guard lock(game.model.modelLock);
        EXPECT_NE(game.model.record.message, GameMessage::IllegalMove);
        EXPECT_TRUE(game.model.record.messageSubject.empty());
    }

    // Undo against a computer takes back its move and ours: Black to move again.
    game.humanMoves(Move{MoveType::Undo, {}, Colour::Black});
    ASSERT_TRUE(waitUntil([&] { return game.historySize() == 5; }));
    ASSERT_TRUE(waitUntil([&] { return game.thread->isHumanOnTurn(); }));
    EXPECT_EQ(game.toMove(), Colour::Black);
    EXPECT_EQ(game.stoneAt("E5"), Colour::Black);

    game.humanMoves(Move{MoveType::Resign, {}, Colour::Black});
    ASSERT_TRUE(waitUntil([&] { return !game.thread->isRunning(); }));
    game.thread->interrupt();
    std::lock_guard lock(game.model.modelLock);
    EXPECT_EQ(game.model.record.overReason, GameOverReason::Resignation);
    EXPECT_EQ(game.model.record.message, GameMessage::WhiteWinsByResignation);
}

TEST(GameThreadGnuGo, MoveHandedOverRightAfterStartIsPlayed)
{
    EnginesFolder folder;
    folder.gnugo("referee", "Referee", 1);
    Game game(folder);
    game.newGame(9);
    game.thread->start();
    game.thread->suggestMove(humanPlay(game, "E5")); // the click that started the game
    ASSERT_TRUE(waitUntil([&] { return game.historySize() == 2; }));
    EXPECT_EQ(game.stoneAt("E5"), Colour::Black);
    game.thread->interrupt();
}

TEST(GameThreadGnuGo, SideChangeInMidGameReplaysTheStandingMoves)
{
    EnginesFolder folder;
    folder.gnugo("referee", "Referee", 1);
    folder.fake("second", "Second", "", 0);
    LogCapture log;
    Game game(folder);
    game.newGame(9);
    game.thread->start();
    game.humanMoves(humanPlay(game, "C3"));
    ASSERT_TRUE(waitUntil([&] { return game.historySize() == 2; }));
    game.humanMoves(game.thread->makeMove(game.freePoint()));
    ASSERT_TRUE(waitUntil([&] { return game.historySize() == 4; }));
    std::vector<Move> history;
    {
        std::lock_guard lock(game.model.modelLock);
        history = game.model.history;
    }
    ASSERT_TRUE(waitUntil([&] { return game.thread->isHumanOnTurn(); }));

    // White from the referee to the second engine, while the human is asked.
    const int second = indexOf(*game.thread, "Second");
    const int referee = static_cast<int>(game.thread->refereeIndex);
    log.clear();
    EXPECT_EQ(game.thread->activatePlayer(1, stepFrom(*game.thread, referee, second)), second);
    EXPECT_EQ(game.thread->players[referee]->roleFlags, RoleEngine | RoleReferee); // kept, not cleared
    EXPECT_EQ(game.thread->players[second]->roleFlags, RoleEngine | RoleWhite);
    EXPECT_EQ(log.count(fakeName + " << clear_board"), 1);
    for (const auto& move : history)
        EXPECT_EQ(log.count(fakeName + " << play " + formatMove(move)), 1) << formatMove(move);
    EXPECT_TRUE(log.contains("Needs replaying history size=4 for player with role=9"));

    // The human is asked again and the second engine hears the next move.
    game.questionInterrupted();
    const Move next = game.thread->makeMove(game.freePoint());
    game.humanMoves(next);
    ASSERT_TRUE(waitUntil([&] { return log.count(fakeName + " << play " + formatMove(next)) == 1; }));
    game.thread->interrupt();
}

TEST(GameThreadGnuGo, FixedHandicapBeforeTheFirstMove)
{
    EnginesFolder folder;
    folder.gnugo("referee", "Referee", 1);
    folder.fake("second", "Second", "", 0);
    Game game(folder);
    game.newGame(19);
    LogCapture log;
    EXPECT_TRUE(game.thread->setFixedHandicap(4));
    EXPECT_EQ(log.count("gnugo << boardsize 19"), 1);
    EXPECT_EQ(log.count("gnugo << fixed_handicap 4"), 1);
    EXPECT_EQ(log.count(fakeName + " << boardsize 19"), 1);
    int blackPlays = 0;
    for (const auto& line : log.lines())
        blackPlays += line.text.rfind(fakeName + " << play B ", 0) == 0;
    EXPECT_EQ(blackPlays, 4);
    {
        std::lock_guard lock(game.model.modelLock);
        EXPECT_EQ(game.model.record.colourToMove, Colour::White);
        EXPECT_EQ(game.model.handicap(), 4);
        int black = 0;
        for (const auto& cell : game.model.board.cells)
            black += cell.stone == Colour::Black;
        EXPECT_EQ(black, 4);
    }
    // Withdrawn before the game starts: no stone stays behind.
    EXPECT_TRUE(game.thread->setFixedHandicap(0));
    {
        std::lock_guard lock(game.model.modelLock);
        EXPECT_TRUE(game.model.board.isEmpty());
        EXPECT_EQ(game.model.record.colourToMove, Colour::Black);
    }
    EXPECT_TRUE(game.thread->setFixedHandicap(1));
    {
        std::lock_guard lock(game.model.modelLock);
        EXPECT_EQ(game.model.handicap(), 1);
        EXPECT_TRUE(game.model.board.isEmpty());
    }

    // Once started, handicap and komi are refused.
    game.thread->start();
    log.clear();
    EXPECT_FALSE(game.thread->setFixedHandicap(2));
    game.thread->setKomi(0.5f);
    EXPECT_FALSE(log.contains("<< komi"));
    EXPECT_FALSE(log.contains("fixed_handicap"));
    game.thread->interrupt();
}

TEST(GameThreadFake, InterruptWakesTheWaitingHumanAndStopsTheLoop)
{
    EnginesFolder folder;
    folder.fake("referee", "Referee", "", 1);
    LogCapture log;
    Game game(folder);
    game.newGame(9);
    game.thread->start();
    EXPECT_TRUE(game.thread->isRunning());
    EXPECT_TRUE(game.thread->isHumanOnTurn());
    ASSERT_TRUE(waitUntil([&] { return log.count("LOCK human genmove") == 1; })); // the human waits
    game.thread->interrupt();
    EXPECT_FALSE(game.thread->isRunning());
    EXPECT_EQ(game.historySize(), 0u);
    EXPECT_TRUE(log.contains("MOVE to B , valid = false"));
    // Nobody is asked now: a move is dropped.
    game.thread->suggestMove(humanPlay(game, "D4"));
    EXPECT_FALSE(game.thread->isHumanOnTurn());
}

TEST(GameThreadFake, EngineThatDiesEndsTheGameThreadCleanly)
{
    EnginesFolder folder;
    folder.gnugo("referee", "Referee", 1);
    folder.fake("dies", "Dies", "--exit-on genmove", 0);
    LogCapture log;
    Game game(folder);
    game.newGame(9);
    game.giveSide(0, "Dies");
    game.thread->start();
    ASSERT_TRUE(waitUntil([&] { return !game.thread->isRunning(); }, 10s));
    game.thread->interrupt();
    EXPECT_EQ(log.count("Engine Dies has stopped: the game cannot go on", spdlog::level::err), 1);
    EXPECT_EQ(log.count("Invalid GTP response."), 1);
    EXPECT_EQ(game.historySize(), 0u);
    EXPECT_FALSE(game.over());
}

TEST(GameThreadFake, UnreadableMovesStopTheGameAfterThreeInARow)
{
    EnginesFolder folder;
    folder.fake("referee", "Referee", "", 1); // answers genmove with "= genmove B": no move
    LogCapture log;
    Game game(folder);
    game.newGame(9);
    game.giveSide(0, "Referee"); // the referee holds both sides
    game.thread->start();
    ASSERT_TRUE(waitUntil([&] { return !game.thread->isRunning(); }, 10s));
    game.thread->interrupt();
    EXPECT_EQ(log.count(fakeName + " << genmove B"), 3);
    for (int n = 1; n <= 3; ++n)
        EXPECT_EQ(log.count("Referee gave no usable move: '= genmove B' (" + std::to_string(n) + " in a row)",
                            spdlog::level::warn),
                  1);
    EXPECT_EQ(log.count(fakeName + " << undo"), 0); // "genmove" is no vertex: nothing to take back
    EXPECT_EQ(game.historySize(), 0u);
    EXPECT_EQ(log.count(fakeName + " << showboard"), 1); // only the one of the new game's handicap step
    std::lock_guard lock(game.model.modelLock);
    EXPECT_EQ(game.model.record.message, GameMessage::EngineReplyUnusable);
    EXPECT_EQ(game.model.record.messageSubject, "Referee");
    EXPECT_EQ(game.model.record.messageMove, "= genmove B");
    EXPECT_FALSE(game.model.gameOver);
}

TEST(GameThreadFake, ARefusedPassIsSaidAsAPass)
{
    EnginesFolder folder, scripts;
    const auto script = scripts.path / "script.txt";
    std::ofstream(script) << "play B PASS\t? illegal move\\n\\n\n";
    folder.fake("referee", "Referee", "--script " + script.string(), 1);
    Game game(folder);
    game.newGame(9);
    game.thread->start();
    game.humanMoves(Move{MoveType::Pass, {}, Colour::Black});
    game.waitForNextQuestion();
    game.thread->interrupt();
    EXPECT_EQ(game.historySize(), 0u);
    std::lock_guard lock(game.model.modelLock);
    EXPECT_EQ(game.model.record.message, GameMessage::IllegalMove);
    EXPECT_EQ(game.model.record.messageSubject, "PASS");
}

// Replies with ids, stray empty lines and chatter before them stay paired with
// their commands: the referee's boards and verdicts are those of the moves.
TEST(GameThreadFake, StrayLinesAndIdsKeepTheRefereeInStep)
{
    EnginesFolder folder, scripts;
    const auto script = scripts.path / "referee.txt";
    std::ofstream(script) << "showboard\t= \\n   A B C D E F G H J\\n"
                             " 9 . . . . . . . . . 9\\n 8 . . . . . . . . . 8\\n 7 . . . . . . . . . 7\\n"
                             " 6 . . . . . . . . . 6\\n 5 . . . . . . . . . 5\\n 4 . . . . . . . . . 4\\n"
                             " 3 . . X . . . . . . 3\\n 2 . . . . . . . . . 2\\n 1 . . . . . . . . . 1\\n"
                             "   A B C D E F G H J\\n\\n\n";
    folder.fake("referee", "Referee", "--ids --extra-empty --chatter thinking --script " + script.string(), 1);
    LogCapture log;
    Game game(folder);
    game.newGame(9);
    game.giveSide(1, "Human"); // one user, both sides: only the referee's verdicts count
    game.thread->start();
    game.humanMoves(humanPlay(game, "C3"));
    ASSERT_TRUE(waitUntil([&] { return game.historySize() == 1; }));
    game.waitForNextQuestion();
    game.thread->interrupt();
    EXPECT_EQ(game.stoneAt("C3"), Colour::Black);
    std::lock_guard lock(game.model.modelLock);
    EXPECT_NE(game.model.record.message, GameMessage::IllegalMove);
}

TEST(GameThreadFake, RefusedUndoLeavesTheTurnAlone)
{
    EnginesFolder folder, scripts; // the script may not lie in the engines folder
    const auto script = scripts.path / "script.txt";
    std::ofstream(script) << "undo\t? cannot undo\\n\\n\n";
    folder.fake("referee", "Referee", "--script " + script.string(), 1);
    Game game(folder);
    game.newGame(9);
    // The human takes White from the referee as well: one user, both sides.
    game.giveSide(1, "Human");
    game.thread->start();
    game.humanMoves(humanPlay(game, "D4"));
    ASSERT_TRUE(waitUntil([&] { return game.historySize() == 1; }));
    EXPECT_EQ(game.toMove(), Colour::White);
    game.humanMoves(Move{MoveType::Undo, {}, Colour::White});
    ASSERT_TRUE(waitUntil([&] { return game.thread->isHumanOnTurn(); }));
    game.thread->interrupt();
    EXPECT_EQ(game.historySize(), 1u);
    EXPECT_EQ(game.toMove(), Colour::White);
}

namespace {

// Engines as the tests start them, with a reply bound short enough that a
// hung fake is stopped within the test.
std::unique_ptr<Engine> shortBoundEngine(const std::string& name, const std::string& exe, const std::string& args,
                                         const std::string& dir)
{
    auto engine = std::make_unique<GtpEngine>(name, exe, args, dir);
    if (exe == fakeName)
        engine->setReplyTimeout(2s);
    return engine;
}

// Runs call on another thread and says whether it came back within a bound
// generous for a loaded machine: the caller stands for the UI thread.
bool returnsAtOnce(const std::function<void()>& call)
{
    auto done = std::async(std::launch::async, call);
    return done.wait_for(5s) == std::future_status::ready;
}

} // namespace

// Black is an engine that misbehaves as each row says, against GNU Go as
// referee and White (or a misbehaving referee against GNU Go). While the
// engine is asked the UI-side calls never wait; what happened is said in the
// model's message; a new game starts a stopped engine again.
TEST(GameThreadFaults, MisbehavingEngines)
{
    struct Case {
        const char* what;
        const char* refereeOptions; // nullptr: GNU Go
        const char* blackOptions;   // nullptr: GNU Go
        const char* blackScript;    // "command<TAB>reply" lines for Black's fake
        GameMessage message;        // said once the loop has ended; NoResult: the loop goes on
        const char* subject;
        const char* move;
        int refusalWarnings; // moves of Black's that were no use
        int undos;           // of those, the ones Black may have played
        // clang-format off
    } cases[] = {
        {"hang",          nullptr, "--hang-on genmove", "", GameMessage::EngineStopped, "Black", "", 0, 0},
        {"die",           nullptr, "--exit-on genmove", "", GameMessage::EngineStopped, "Black", "", 0, 0},
        {"junk",          nullptr, "", "genmove B\t= xyzzy\\n\\n", GameMessage::EngineReplyUnusable, "Black", "= xyzzy", 3, 0},
        {"error reply",   nullptr, "", "genmove B\t? what\\n\\n", GameMessage::EngineReplyUnusable, "Black", "? what", 3, 0},
        {"empty reply",   nullptr, "", "genmove B\t=\\n\\n", GameMessage::EngineReplyUnusable, "Black", "=", 3, 0},
        {"row past the board", nullptr, "--moves D4294967300,D4294967300,D4294967300", "",
         GameMessage::EngineReplyUnusable, "Black", "= D4294967300", 3, 3},
        {"column past the board", nullptr, "--moves Z5,Z5,Z5", "", GameMessage::EngineReplyUnusable, "Black", "= Z5", 3, 3},
        {"8 MiB lines",   nullptr, "--moves E5,E5,E5 --long-on genmove 8388608", "",
         GameMessage::EngineReplyUnusable, "Black", "= E5 xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx\u2026", 3, 3},
        {"refused",       nullptr, "", "genmove B\t= E5\\n\\n", GameMessage::EngineMoveRefused, "Black", "E5", 3, 3},
        {"refused, with ids", nullptr, "--ids --moves E5,E5,E5,E5", "", GameMessage::EngineMoveRefused, "Black", "E5", 3, 3},
        {"slow replies",  nullptr, "--delay-ms 300", "genmove B\t= E5\\n\\n", GameMessage::EngineMoveRefused, "Black", "E5", 3, 3},
        {"referee dies",  "--exit-on play", nullptr, "", GameMessage::EngineStopped, "Referee", "", 0, 0},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EnginesFolder folder, scripts; // a script may not lie in the engines folder
        const auto script = scripts.path / "black.txt";
        std::ofstream(script) << c.blackScript << "\n";
        if (c.refereeOptions)
            folder.fake("referee", "Referee", c.refereeOptions, 1);
        else
            folder.gnugo("referee", "Referee", 1);
        if (c.blackOptions)
            folder.fake("black", "Black", std::string(c.blackOptions) + " --script " + script.string(), 0);
        else
            folder.gnugo("black", "Black", 0);
        LogCapture log;
        Game game(folder, &shortBoundEngine);
        game.newGame(9);
        game.giveSide(0, "Black");
        if (c.refereeOptions) // the referee gives up White to a GNU Go of its own
            game.giveSide(1, "Black");
        game.thread->start();

        // While Black is asked, the UI side neither waits nor hands anything over.
        ASSERT_TRUE(waitUntil([&] { return game.thread->engineAsked() == "Black" || !game.thread->isRunning(); }, 10s));
        bool handedOver = true, humanOnTurn = true;
        EXPECT_TRUE(returnsAtOnce([&] {
            handedOver = game.thread->suggestMove(humanPlay(game, "A1"));
            humanOnTurn = game.thread->isHumanOnTurn();
        }));
        EXPECT_FALSE(handedOver);
        EXPECT_FALSE(humanOnTurn);

        if (c.message == GameMessage::NoResult) {
            ASSERT_TRUE(waitUntil([&] { return log.count(fakeName + " << genmove B") >= 3; }, 10s));
            EXPECT_TRUE(game.thread->isRunning());
        } else {
            ASSERT_TRUE(waitUntil([&] { return !game.thread->isRunning(); }, 30s));
        }
        game.thread->interrupt();
        {
            std::lock_guard lock(game.model.modelLock);
            EXPECT_EQ(game.model.record.message, c.message);
            EXPECT_EQ(game.model.record.messageSubject, c.subject);
            EXPECT_EQ(game.model.record.messageMove, c.move);
            EXPECT_FALSE(game.model.gameOver);
        }
        int refusals = 0;
        for (const auto& line : log.lines())
            refusals +=
                line.level == spdlog::level::warn && (line.text.rfind("The referee refused Black's move ", 0) == 0 ||
                                                      line.text.rfind("Black gave no usable move: '", 0) == 0);
        EXPECT_EQ(refusals, c.refusalWarnings);
        // A move the engine may have played is taken back on its own board.
        EXPECT_EQ(log.count(fakeName + " << undo"), c.undos);

        // The next game starts a stopped engine again from its entry.
        game.thread->resetFlags();
        game.thread->newGame(9);
        for (const Engine* engine : game.thread->engines)
            EXPECT_FALSE(engine->stopped()) << engine->getName();
        EXPECT_EQ(log.count("Engine " + std::string(c.subject) + " had stopped; started again", spdlog::level::warn),
                  c.message == GameMessage::EngineStopped ? 1 : 0);
        EXPECT_NE(game.thread->getReferee(), nullptr);
    }
}

TEST(GameThreadFaults, AnEngineThatCannotStartAgainIsStillSaid)
{
    EnginesFolder folder, bin;
    const auto copy = bin.path / "vanishing_engine";
    fs::copy_file(fakeEngine, copy);
    folder.gnugo("referee", "Referee", 1);
    folder.add("black", bin.string() + "\nvanishing_engine\n--exit-on genmove\nBlack\n0\n");
    LogCapture log;
    Game game(folder);
    game.newGame(9);
    game.giveSide(0, "Black");
    game.thread->start();
    ASSERT_TRUE(waitUntil([&] { return !game.thread->isRunning(); }, 10s));
    game.thread->interrupt();
    game.thread->resetFlags();

    fs::remove(copy);
    game.thread->newGame(9); // the new game clears the message
    EXPECT_TRUE(game.thread->reportStoppedEngine());
    std::lock_guard lock(game.model.modelLock);
    EXPECT_EQ(game.model.record.message, GameMessage::EngineStopped);
    EXPECT_EQ(game.model.record.messageSubject, "Black");
    int failures = 0;
    for (const auto& line : log.lines())
        failures += line.level == spdlog::level::err && line.text.rfind("Cannot start engine Black again: ", 0) == 0;
    EXPECT_EQ(failures, 1);
}

TEST(GameThreadFaults, ARefereeThatDiesPlacingTheHandicapIsSaid)
{
    EnginesFolder folder;
    folder.fake("referee", "Referee", "--exit-on fixed_handicap", 1);
    Game game(folder);
    game.newGame(9);
    game.thread->setFixedHandicap(3);
    std::lock_guard lock(game.model.modelLock);
    EXPECT_EQ(game.model.handicap(), 0);
    EXPECT_EQ(game.model.record.message, GameMessage::EngineStopped);
    EXPECT_EQ(game.model.record.messageSubject, "Referee");
}
