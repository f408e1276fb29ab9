#pragma once

#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/Engine.h"
#include "gtp/GtpClient.h"

// The computer player: every player operation is one or a few GTP commands to
// its own engine process. Serves the referee and the ordinary engines alike.
// Runs on the calling thread; the caller serialises calls (game lock, or the
// game thread stopped).
class GtpEngine : public Engine, private GtpClient {
public:
    // Starts the engine process; throws boost::process::process_error when it
    // cannot be found or started.
    GtpEngine(const std::string& name, const std::string& exe, const std::string& args, const std::string& dir);
    // Sends "quit", gives the engine quitGrace to end, then kills it.
    ~GtpEngine() override;

    // Starts the engine and has it answer a first command ("boardsize 19")
    // within the quick bound; any answer in GTP form, '?' too, will do. The
    // two bounds then hold for its whole life. Throws
    // boost::process::process_error when it cannot be started, and
    // std::runtime_error when it dies, stays silent past the bound or writes
    // only what is not GTP: such an engine cannot be used.
    static std::unique_ptr<GtpEngine> start(const std::string& name, const std::string& exe, const std::string& args,
                                            const std::string& dir, std::chrono::milliseconds quick = shortReplyTimeout,
                                            std::chrono::milliseconds thinking = defaultReplyTimeout);
    // The factory the roster loads engines with: start() with the usual bounds.
    static std::unique_ptr<Engine> create(const std::string& name, const std::string& exe, const std::string& args,
                                          const std::string& dir)
    {
        return start(name, exe, args, dir);
    }

    // A reply with no usable move (a failure, no vertex, a vertex off the
    // board, a cut reply) gives MoveType::None and says why in unusableReply().
    Move genmove(const Colour& colour) override;
    bool play(const Move& move) override;
    bool boardsize(int size) override;
    bool fixed_handicap(int count, std::vector<Position>& stones) override;
    bool komi(float komi) override;
    bool clear() override;
    bool undo() override;
    const Board& showboard() override;
    const Board& territory(bool final, const Colour& colour) override;
    bool stopped() const override { return hasEnded(); }
    void stop() override { GtpClient::kill(); }
    std::chrono::steady_clock::duration busyFor() const override { return GtpClient::busyFor(); }

    // Writes the board's territory marks: after two passes from the engine's
    // final status lists, otherwise from its influence and dead dragons.
    // Every mark is cleared first; always true, territoryReady set.
    virtual bool estimateTerritory(bool final, const Colour& colour);

    using GtpClient::processId;
    using GtpClient::setReplyTimeout;
    using GtpClient::setReplyTimeouts;

private:
    bool command(const std::string& text);
    // Marks the vertices of a list reply; Colour::Empty marks each stone with
    // the colour opposite to it. Off-board vertices are skipped.
    bool parseVertexList(const Reply& reply, Colour mark);
    void markOpposite(const Position& pos);
};
