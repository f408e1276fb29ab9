// The program's own cost per accepted move on a 19x19 board, GNU Go at
// level 1 against itself: GTP round trips per move, and the time the game
// thread spends beyond the engines' replies and its fixed 50 ms pause.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include <benchmark/benchmark.h>
#include <spdlog/sinks/base_sink.h>

#include "game/GameThread.h"
#include "game/Logger.h"
#include "game/TavloModel.h"
#include "gtp/GtpEngine.h"
#include "support/ScratchFolder.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// Adds up the time between each command line and the empty line that ends its reply.
class ExchangeTimer : public spdlog::sinks::base_sink<std::mutex> {
public:
    int exchanges = 0;
    Clock::duration inEngines{};

protected:
    void sink_it_(const spdlog::details::log_msg& msg) override
    {
        // The payload is not null-terminated, so its size has to go along.
        const std::string_view text(msg.payload.data(), msg.payload.size());
        // A command starts the clock, and a line that ends in " >> " with nothing after it stops
        // it. There is one start time, so exchanges must not overlap.
        if (text.find(" << ") != std::string_view::npos) {
            ++exchanges;
            started = Clock::now();
        } else if (text.size() >= 4 && text.substr(text.size() - 4) == " >> ") {
            inEngines += Clock::now() - started;
        }
    }
    void flush_() override {}

private:
    Clock::time_point started;
};

void gameThreadOverhead(benchmark::State& state)
{
    const int wantedMoves = static_cast<int>(state.range(0));
    const ScratchFolder scratch("bench");
    const fs::path& folder = scratch.path();
    std::ofstream(folder / "referee") << "/usr/games\ngnugo\n--mode gtp --level 1\nReferee\n1\n";
    std::ofstream(folder / "opponent") << "/usr/games\ngnugo\n--mode gtp --level 1\nOpponent\n0\n";

    auto logger = consoleLogger();
    logger->set_level(spdlog::level::info);
    auto timer = std::make_shared<ExchangeTimer>();
    // Only the timer sees the traffic; the console stays quiet.
    auto sinks = logger->sinks();
    // Replaces the sinks copied just above; the copy is put back at the end.
    logger->sinks().assign({timer});

    for (auto _ : state) {
        TavloModel model(nullptr, 19, 0, 0);
        GameThread game(&model, &GtpEngine::create, folder.string());
        // The loop below reads the moves from the model, which hears of them as an observer.
        game.gameObservers.push_back(&model);
        game.boardObservers.push_back(&model);
        game.newGame(19);
        game.activatePlayer(0, 0);
        game.activatePlayer(1, 0);
        unsigned opponent = 0;
        while (game.players[opponent]->getName() != "Opponent")
            ++opponent;
        // The step from the human to the opponent in cyclic order. Adding playerCount first keeps
        // the unsigned difference from wrapping: with 3 players, opponent 0 and human 2 it is (0 +
        // 3 - 2) % 3 = 1.
        game.activatePlayer(0, static_cast<int>((opponent + game.playerCount - game.humanIndex) % game.playerCount));

        // Cleared after the set-up, so its commands do not count towards the moves.
        timer->exchanges = 0;
        timer->inEngines = {};
        const auto start = Clock::now();
        game.start();
        size_t moves = 0;
        for (;;) {
            {
                // Held only for the look at the model and released before the sleep, so the game
                // thread can go on writing.
                std::lock_guard lock(model.modelLock);
                moves = model.history.size();
                if (model.gameOver || moves >= static_cast<size_t>(wantedMoves))
                    break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        game.interrupt();
        // Taken after interrupt, so stopping the loop counts in the total.
        const auto total = Clock::now() - start;

        const double perMove = 1.0 / static_cast<double>(moves);
        const auto pauses = std::chrono::milliseconds(50) * static_cast<long>(moves);
        // Whatever is neither engine time nor pause: 60 moves take off 3000 ms of pauses.
        const auto overhead = total - timer->inEngines - pauses;
        state.counters["moves"] = static_cast<double>(moves);
        state.counters["gtp_per_move"] = timer->exchanges * perMove;
        state.counters["engine_ms_per_move"] =
            std::chrono::duration<double, std::milli>(timer->inEngines).count() * perMove;
        state.counters["overhead_ms_per_move"] = std::chrono::duration<double, std::milli>(overhead).count() * perMove;
    }

    logger->sinks() = sinks;
}

} // namespace

// Arg(60) is the number of moves, played in one game. Real time is used because the work happens
// in other threads and processes, which this thread's CPU time would miss.
BENCHMARK(gameThreadOverhead)->Arg(60)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
