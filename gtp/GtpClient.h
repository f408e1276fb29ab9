#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include <boost/process/child.hpp>
#include <boost/process/pipe.hpp>
#include <spdlog/logger.h>

// One GTP engine child process with piped standard input and output: one
// command line out, the reply lines back up to the empty line that ends them.
// It knows nothing of the commands. Not thread-safe: callers serialise the
// exchanges (the game lock, or the game thread stopped).
class GtpClient {
public:
    using Reply = std::vector<std::string>;

    // How long one reply may take before the engine is taken for hung.
    static constexpr std::chrono::seconds defaultReplyTimeout{300};

    // Finds exe on PATH, then in dir, and starts it with the words of args.
    // The engine inherits the working directory and the environment; its
    // standard error goes nowhere. Throws boost::process::process_error when
    // the executable is not found or cannot be started.
    GtpClient(const std::string& exe, const std::string& args, const std::string& dir);
    ~GtpClient();
    GtpClient(const GtpClient&) = delete;
    GtpClient& operator=(const GtpClient&) = delete;

    // Sends one command line (without its line end) and returns the reply's
    // lines, trailing white space removed, the closing empty line left out.
    // An ended or broken engine gives an empty reply at once. A reply that
    // does not complete within the time-out ends the engine's process (a late
    // answer would pair with the wrong command) and gives an empty reply.
    Reply issueCommand(const std::string& command);

    // A reply succeeded when its first line starts with '='.
    static bool succeeded(const Reply& reply) { return !reply.empty() && reply.front().front() == '='; }

    // The engine's output has ended, or it was stopped after a time-out.
    bool hasEnded() const { return ended; }

    void setReplyTimeout(std::chrono::milliseconds timeout) { replyTimeout = timeout; }

private:
    enum class LineRead { Line, End, TimedOut };
    LineRead readLine(std::string& line, std::chrono::steady_clock::time_point deadline);

    boost::process::opstream engineIn;
    boost::process::ipstream engineOut;
    boost::process::child engineProcess;
    std::shared_ptr<spdlog::logger> logger;
    std::string exe;
    std::chrono::milliseconds replyTimeout = defaultReplyTimeout;
    bool ended = false; // the engine's output has ended or it was stopped
};
