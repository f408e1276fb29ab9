// The controller's waits, through the real game element and a roster of fake
// engines: a quick referee, one that thinks 1.5 s over each move and one that
// never answers a move. Keys and clicks come as the GUI hands them over; the
// event loop's passes go on between them, and none may hang.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <random>
#include <sstream>
#include <string>
#include <thread>

#include <unistd.h>

#include <GL/glew.h>
#include <SDL.h>
#include <gtest/gtest.h>
#include <Rocket/Core.h>

#include "GuiStartUp.h"
#include "app/DocumentManager.h"
#include "app/ElementGame.h"
#include "app/shell/Shell.h"
#include "app/shell/ShellRenderInterfaceOpenGL.h"
#include "app/shell/ShellSystemInterface.h"
#include "app/shell/WindowInput.h"
#include "support/FakeEngineEntry.h"
#include "support/ScratchFolder.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// GUI key identifiers.
enum Key : int { KeyE = 16, KeyK = 22, KeyL = 23, KeyP = 27, KeyQ = 28, KeyU = 32, KeyW = 34, KeyRight = 92 };

// The roster, in file-name order: its player indices.
enum : int { Referee = 0, Thinker = 1, Hanger = 2, Human = 3, Players = 4 };

std::string someMoves()
{
    // Points of every board size; the fake referee accepts any play.
    std::string list;
    for (int round = 0; round < 4; ++round)
        for (const char* col : {"C", "G", "E", "D", "F", "B", "H", "A", "J"})
            for (int row = 1; row <= 9; ++row)
                list += std::string(list.empty() ? "" : ",") + col + std::to_string(row);
    return list;
}

// A pass of the event loop that does not return within this is a hang.
constexpr auto hangLimit = 60s;

class ControllerWait : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        scratch = std::make_unique<ScratchFolder>("controller-wait");
        folder = scratch->path();
        fs::create_directories(folder / "config" / "engines.enabled");
        scratch->linkSourceData();
        const std::string moves = "--moves " + someMoves();
        const auto entry = [](const char* file, const char* name, int flag, const std::string& options) {
            // The folder among the arguments tells this suite's processes apart.
            std::ofstream(folder / "config" / "engines.enabled" / file)
                << fakeEngineDescription(name, flag, options + " --script " + (folder / "no-script").string());
        };
        entry("1-referee", "Referee", 1, moves);
        entry("2-thinker", "Thinker", 0, moves + " --think-ms 1500");
        entry("3-hanger", "Hanger", 0, "--hang-on genmove");
        std::ofstream(folder / "no-script");
        fs::current_path(folder);

        startTheGui(render, system, context, game);
        if (HasFatalFailure())
            return;
        watchdog = std::thread([] {
            while (!stopWatch) {
                const auto started = passStarted.load();
                if (started != 0 && Clock::now().time_since_epoch().count() - started >
                                        std::chrono::duration_cast<Clock::duration>(hangLimit).count()) {
                    std::fprintf(stderr, "The event loop's pass has not returned for %lld s: the UI thread hangs\n",
                                 static_cast<long long>(hangLimit.count()));
                    std::_Exit(3);
                }
                std::this_thread::sleep_for(100ms);
            }
        });
    }

    static void TearDownTestSuite()
    {
        // The orderly teardown while a side change waits on an engine that
        // never answers: it ends, and takes every engine process with it.
        if (game != nullptr && game->controller.settled()) {
            giveSides(Human, Hanger);
            playAMove();
            if (!waitFor([] { return game->thread.engineAsked() == "Hanger"; }, 10s))
                ADD_FAILURE() << "Hanger was not asked";
            game->controller.handleKey(KeyL, false);
            if (!game->controller.jobUnderWay())
                ADD_FAILURE() << "no job under way at the teardown";
        }
        const auto start = Clock::now();
        WindowInput::SetTarget(nullptr);
        game = nullptr;
        if (context != nullptr)
            context->RemoveReference();
        context = nullptr;
        const auto took = Clock::now() - start;
        if (took > 20s)
            ADD_FAILURE() << "the teardown took " << std::chrono::duration_cast<std::chrono::seconds>(took).count()
                          << " s";
        Rocket::Core::ReleaseTextures();
        Rocket::Core::Shutdown();
        Shell::DestroyMainWindow();
        Shell::Stop();
        Shell::SetMessageBox({});
        stopWatch = true;
        if (watchdog.joinable())
            watchdog.join();
        fs::current_path(TAVLO_SOURCE_DIR);
        if (!run("pgrep -f '" + (folder / "no-scrip[t]").string() + "'").empty())
            ADD_FAILURE() << "an engine process outlived the teardown";
        scratch.reset();
    }

    static std::string run(const std::string& command)
    {
        std::string text;
        if (FILE* pipe = ::popen(command.c_str(), "r")) {
            char buffer[256];
            while (std::fgets(buffer, sizeof buffer, pipe))
                text += buffer;
            ::pclose(pipe);
        }
        return text;
    }

    // One pass of the event loop, watched.
    static void frame()
    {
        passStarted = Clock::now().time_since_epoch().count();
        game->gameLoop();
        passStarted = 0;
    }
    static bool waitFor(const std::function<bool()>& condition, Clock::duration limit)
    {
        const auto end = Clock::now() + limit;
        while (!condition()) {
            if (Clock::now() > end)
                return false;
            frame();
        }
        return true;
    }
    static void framesFor(Clock::duration gap)
    {
        const auto end = Clock::now() + gap;
        do
            frame();
        while (Clock::now() < end);
    }
    static void key(int id)
    {
        passStarted = Clock::now().time_since_epoch().count();
        if (id == KeyRight)
            game->controller.handleKey(id, true);
        game->controller.handleKey(id, false);
        passStarted = 0;
    }
    static void click(int x, int y)
    {
        passStarted = Clock::now().time_since_epoch().count();
        game->controller.handleMouse(0, true, x, y);
        game->controller.handleMouse(0, false, x, y);
        passStarted = 0;
    }
    static void playAMove()
    {
        waitFor([] { return game->thread.isHumanOnTurn() || !game->thread.isRunning(); }, 10s);
        click(512, 384); // starts the loop when it is stopped, then the preview
        waitFor([] { return game->thread.isHumanOnTurn(); }, 10s);
        if (!record().stonePreview)
            click(512, 384);
        click(512, 384);
    }

    template <typename T>
    static T underModelLock(const std::function<T(TavloModel&)>& read)
    {
        std::lock_guard lock(game->model.modelLock);
        return read(game->model);
    }
    static GameState record()
    {
        return underModelLock<GameState>([](TavloModel& m) { return m.record; });
    }
    static int boardSize()
    {
        return underModelLock<int>([](TavloModel& m) { return m.boardSize(); });
    }
    static int side(int s) { return record().playerIndex[s]; }
    static bool quiet() { return game->controller.settled(); }
    // Nothing but a pass or undo waits, for an engine that thinks.
    static bool onlyAMoveWaits()
    {
        return game->controller.waitingIntents() == 1 && !game->controller.jobUnderWay() &&
               !game->thread.engineAsked().empty();
    }
    // Steps the sides on to the players wanted and waits until that is done.
    static void giveSides(int black, int white)
    {
        for (int s = 0; s < 2; ++s) {
            const int wanted = s == 0 ? black : white;
            const int steps = (wanted - side(s) + Players) % Players;
            if (steps > 0)
                game->controller.cyclePlayer(s, steps);
        }
        waitFor([&] { return quiet() && side(0) == black && side(1) == white; }, 30s);
    }
    // A fresh 9 x 9 game with the sides given, the loop stopped.
    static void freshGame(int black, int white)
    {
        game->thread.setEngineWait(std::chrono::milliseconds(300));
        key(KeyQ);
        ASSERT_TRUE(waitFor([] { return quiet() && boardSize() == 9; }, 30s));
        giveSides(black, white);
        ASSERT_EQ(side(0), black);
        ASSERT_EQ(side(1), white);
        game->thread.setEngineWait(GameThread::engineWaitBound);
    }
    static const Engine* engine(int index) { return game->thread.engines[static_cast<size_t>(index)]; }

    static inline std::unique_ptr<ScratchFolder> scratch;
    static inline fs::path folder;
    static inline ShellRenderInterfaceOpenGL render;
    static inline ShellSystemInterface system;
    static inline Rocket::Core::Context* context = nullptr;
    static inline ElementGame* game = nullptr;
    static inline std::thread watchdog;
    static inline std::atomic<bool> stopWatch{false};
    static inline std::atomic<Clock::rep> passStarted{0};
};

TEST_F(ControllerWait, NewGameAndPassesTypedAtOnceDrainAndEndInTheNewGame)
{
    ASSERT_NE(game, nullptr);
    ASSERT_TRUE(waitFor(quiet, 60s));
    freshGame(Human, Referee);
    playAMove(); // from now on P passes once the game runs
    ASSERT_TRUE(waitFor([] { return game->thread.isHumanOnTurn(); }, 10s));
    // Nothing thinks; the keys 10 ms apart, as a quick hand types them.
    for (const auto& keys : {std::vector<int>{KeyW, KeyP, KeyP}, std::vector<int>{KeyQ, KeyP, KeyRight},
                             std::vector<int>{KeyL, KeyU, KeyU}, std::vector<int>{KeyE, KeyRight, KeyRight}}) {
        for (int id : keys) {
            key(id);
            framesFor(10ms);
        }
        EXPECT_LE(game->controller.waitingIntents(), GameController::intentLimit);
        EXPECT_TRUE(waitFor([] { return quiet() || onlyAMoveWaits(); }, 30s)) << "the actions did not drain";
    }
    EXPECT_EQ(boardSize(), 19);
}

// Hundreds of random sequences of the game keys and board clicks, with gaps of
// 0 to 100 ms: the loop's passes go on, each sequence ends in the board size
// and sides its keys asked for, and no job is left.
TEST_F(ControllerWait, RandomKeysAndClicksEndInTheStateTheyAskFor)
{
    ASSERT_NE(game, nullptr);
    ASSERT_TRUE(waitFor(quiet, 60s));
    game->thread.setEngineWait(std::chrono::milliseconds(200)); // many engines are stopped here
    std::mt19937 random(2323);
    const int inputs[] = {KeyQ, KeyW, KeyE, KeyK, KeyL, KeyP, KeyRight, KeyU, 0, 0};
    std::uniform_int_distribution<int> pick(0, static_cast<int>(std::size(inputs)) - 1);
    std::uniform_int_distribution<int> length(1, 8), gap(0, 100), x(250, 780), y(120, 650);
    int size = boardSize();
    for (int sequence = 0; sequence < 200; ++sequence) {
        int sides[2] = {side(0), side(1)};
        std::string typed;
        for (int n = length(random); n > 0; --n) {
            const int input = inputs[pick(random)];
            if (input == 0) {
                click(x(random), y(random));
                typed += "click ";
            } else {
                key(input);
                typed += std::to_string(input) + " ";
            }
            if (input == KeyQ || input == KeyW || input == KeyE)
                size = input == KeyQ ? 9 : input == KeyW ? 13 : 19;
            if (input == KeyK || input == KeyL)
                sides[input == KeyK ? 0 : 1] = (sides[input == KeyK ? 0 : 1] + 1) % Players;
            EXPECT_LE(game->controller.waitingIntents(), GameController::intentLimit);
            framesFor(std::chrono::milliseconds(gap(random)));
        }
        SCOPED_TRACE("sequence " + std::to_string(sequence) + ": " + typed);
        ASSERT_TRUE(waitFor([] { return quiet() || onlyAMoveWaits(); }, 60s)) << "the actions did not drain";
        EXPECT_FALSE(game->controller.jobUnderWay());
        EXPECT_EQ(boardSize(), size);
        EXPECT_EQ(side(0), sides[0]);
        EXPECT_EQ(side(1), sides[1]);
        if (HasFailure())
            break;
    }
    game->thread.setEngineWait(GameThread::engineWaitBound);
}

// A new game, a side change or an undo pressed while an engine thinks is
// carried out after its answer when it comes within the bound; a new game or
// side change stops an engine that does not answer within it and starts it again.
TEST_F(ControllerWait, WaitingActionsAreCarriedOutAfterTheAnswerOrTheBound)
{
    ASSERT_NE(game, nullptr);
    ASSERT_TRUE(waitFor(quiet, 60s));
    struct Row {
        const char* name;
        int white; // the engine asked when the action comes
        int key;
        bool restarted;
        std::function<bool()> done;
    };
    const Row rows[] = {
        {"new game, answered", Thinker, KeyW, false, [] { return boardSize() == 13; }},
        {"new game, past the bound", Hanger, KeyW, true, [] { return boardSize() == 13; }},
        {"side change, answered", Thinker, KeyL, false, [] { return side(1) == Hanger; }},
        {"side change, past the bound", Hanger, KeyL, true,
         [] { return side(1) == Human && game->thread.isHumanOnTurn(); }},
        {"undo, answered", Thinker, KeyU, false,
         [] {
             return underModelLock<bool>([](TavloModel& m) {
                 return !m.history.empty() && m.history.back().type == MoveType::Undo && m.standing.empty();
             });
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        freshGame(Human, row.white);
        playAMove();
        ASSERT_TRUE(waitFor([&] { return game->thread.engineAsked() == game->thread.playerNames()[row.white]; }, 10s));
        const Engine* asked = engine(row.white);
        if (row.restarted) // a long genmove is said with nothing waiting on it too
            EXPECT_TRUE(waitFor([] { return record().waiting == Wait::Engine; }, 10s)) << "the long wait was not said";
        const auto pressed = Clock::now();
        key(row.key);
        EXPECT_TRUE(waitFor([&] { return record().waiting == Wait::Engine; }, 5s)) << "the wait was not said";
        EXPECT_EQ(record().waitingFor, game->thread.playerNames()[row.white]);
        ASSERT_TRUE(waitFor([&] { return row.done() && !game->controller.jobUnderWay(); }, 30s));
        const auto took = Clock::now() - pressed;
        EXPECT_EQ(engine(row.white) != asked, row.restarted) << "whether the engine was started again";
        EXPECT_FALSE(engine(row.white)->stopped());
        if (row.restarted)
            EXPECT_GE(took, GameThread::engineWaitBound - 500ms) << "stopped before the bound";
        else
            EXPECT_LT(took, GameThread::engineWaitBound) << "waited out the bound for an engine that answered";
        EXPECT_NE(record().message, GameMessage::EngineStopped) << "a stop for the user's action is no failure";
    }
}

} // namespace
