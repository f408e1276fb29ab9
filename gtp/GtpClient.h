#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include <boost/process/child.hpp>
#include <boost/process/pipe.hpp>
#include <spdlog/logger.h>

// One GTP engine child process with piped standard input and output: one
// command line out, the reply lines back up to the empty line that ends them.
// It knows nothing of the commands beyond which ones an engine may think
// about. Not thread-safe: callers serialise the exchanges (the game lock, or
// the game thread stopped); only endAll() may run beside an exchange.
class GtpClient {
public:
    using Reply = std::vector<std::string>;

    // How long a reply to a command the engine thinks about (genmove, the
    // final status lists, the influence and dragon estimates) may take before
    // the engine is taken for hung.
    static constexpr std::chrono::seconds defaultReplyTimeout{300};
    // The same for every other command: engines answer those at once.
    static constexpr std::chrono::seconds shortReplyTimeout{30};
    // How long an engine has to end after "quit" before it is killed.
    static constexpr std::chrono::seconds quitGrace{1};
    // How much of one reply is kept and logged; the rest is read and dropped,
    // so that no engine can fill the memory or the disk.
    static constexpr std::size_t replyLimit = 1 << 20;

    // Finds exe on PATH, then in dir, and starts it with the words of args,
    // in a process group of its own that is ended with it. The engine
    // inherits the working directory and the environment, but no descriptor
    // besides its three standard streams; its standard error goes nowhere.
    // Throws boost::process::process_error when the executable is not found,
    // is not executable, or cannot be started.
    GtpClient(const std::string& exe, const std::string& args, const std::string& dir);
    // Ends the engine as end() does.
    ~GtpClient();
    GtpClient(const GtpClient&) = delete;
    GtpClient& operator=(const GtpClient&) = delete;

    // Sends one command line (without its line end) and returns the reply's
    // lines, trailing white space removed, the closing empty line left out.
    // The reply starts at the first line whose first non-blank character is
    // '=' or '?': empty lines before it are skipped, other lines there are
    // skipped with one warning. An id after the first '=' or '?' ("=7 D4")
    // is dropped ("= D4"). Past replyLimit the reply is cut (lastReplyCut).
    // An ended or broken engine gives an empty reply at once (its process
    // reaped). A reply that does not complete within the command's bound, or
    // more than replyLimit that is not GTP before it, ends the engine's
    // process (a late answer would pair with the wrong command) and gives an
    // empty reply.
    Reply issueCommand(const std::string& command);
    // Whether the last reply was longer than replyLimit and lost its end.
    bool lastReplyCut() const { return replyCut; }
    // The first line that was not GTP before the last reply; empty if none.
    const std::string& lastSkippedLine() const { return skippedLine; }

    // A reply succeeded when its first line starts with '='.
    static bool succeeded(const Reply& reply) { return !reply.empty() && reply.front().front() == '='; }
    // Whether the command gets the long bound rather than the short one.
    static bool isThinkingCommand(const std::string& command);

    // The engine's output has ended, or it was stopped after a time-out.
    bool hasEnded() const { return ended; }
    // The engine's process id, for tests and log lines.
    int processId() const;
    // How long the exchange under way has lasted; zero when none is. Any thread.
    std::chrono::steady_clock::duration busyFor() const;
    // Kills the engine's process at once: an exchange under way on another
    // thread ends with an empty reply, later ones give empty replies. Any
    // thread; for an engine that must not hold up a new game.
    void kill();

    // Bounds for the replies of other commands and of thinking commands.
    void setReplyTimeouts(std::chrono::milliseconds quick, std::chrono::milliseconds thinking);
    // One bound for every reply.
    void setReplyTimeout(std::chrono::milliseconds timeout) { setReplyTimeouts(timeout, timeout); }

    // Ends the engine: "quit" unless it has ended, at most quitGrace for it
    // to exit, then SIGKILL; the process is reaped. Later exchanges give
    // empty replies. Calling it again does nothing.
    void end();

    // Ends every engine process of the program: "quit" to each, at most
    // quitGrace overall for them to exit, then SIGKILL, all reaped. For the
    // program's fast exit, which runs no destructor. Thread-safe, and takes
    // no lock that a thread waiting for an engine's reply holds, so it may
    // run while such a thread is blocked; that thread then sees the engine
    // ended.
    static void endAll();

    // The process-wide registry's record of one engine process; internal.
    struct Process;

private:
    enum class LineRead { Line, End, TimedOut };
    // Reads up to the next line feed; keeps at most keep bytes of the line
    // and counts the rest in dropped.
    LineRead readLine(std::string& line, std::size_t keep, std::size_t& dropped,
                      std::chrono::steady_clock::time_point deadline);
    // Stops the engine after an exchange that cannot be brought back in step.
    void stopOutOfStep();
    Reply exchange(const std::string& command, std::chrono::milliseconds bound);
    // The engine's output has ended: reap it, killing it when it does not
    // exit within the grace.
    void reapEnded();

    boost::process::opstream engineIn;
    boost::process::ipstream engineOut;
    boost::process::child engineProcess;
    std::shared_ptr<spdlog::logger> logger;
    std::string exe;
    std::chrono::milliseconds quickTimeout = shortReplyTimeout;
    std::chrono::milliseconds thinkingTimeout = defaultReplyTimeout;
    // The engine's output has ended or it was stopped. Written by the thread
    // that talks to the engine; hasEnded() may be asked from another.
    std::atomic<bool> ended{false};
    bool replyCut = false;
    std::string skippedLine;
    // When the exchange under way sent its command (steady clock ticks); 0 when none.
    std::atomic<std::chrono::steady_clock::rep> sentAt{0};
    // Shared with the process-wide registry that endAll() works on.
    std::shared_ptr<Process> process;
};
