#include "gtp/GtpClient.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <mutex>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <boost/process/args.hpp>
#include <boost/process/env.hpp>
#include <boost/process/io.hpp>
#include <boost/process/search_path.hpp>

#include "game/Logger.h"

namespace bp = boost::process;
using namespace std::chrono_literals;

// One started engine process as the registry sees it. Every field is guarded
// by the registry lock: the owning client and endAll() both reap, and a pid
// must never be signalled once reaped, for it may then name another process.
struct GtpClient::Process {
    pid_t pid = -1;
    int inputFd = -1; // the engine's standard input, our end; -1 once closed
    std::string exe;
    bool reaped = false;
    bool awaiting = false; // a command has been sent and its reply is not complete
};

namespace {

// The live engine processes. Never destroyed: endAll() runs at the fast exit,
// after which no destructor runs anyway.
struct Registry {
    std::mutex lock;
    std::vector<std::shared_ptr<GtpClient::Process>> live;
};

Registry& registry()
{
    static auto* instance = new Registry;
    return *instance;
}

constexpr auto reapPoll = 5ms;

// Caller holds the registry lock.
bool tryReap(GtpClient::Process& process)
{
    if (process.reaped)
        return true;
    int status = 0;
    const pid_t done = ::waitpid(process.pid, &status, WNOHANG);
    if (done == process.pid || (done < 0 && errno == ECHILD))
        process.reaped = true;
    return process.reaped;
}

// Caller holds the registry lock. SIGKILL cannot be refused, so the wait
// that follows is short.
void killAndReap(GtpClient::Process& process)
{
    if (process.reaped)
        return;
    ::kill(process.pid, SIGKILL);
    int status = 0;
    while (::waitpid(process.pid, &status, 0) < 0 && errno == EINTR) {
    }
    process.reaped = true;
}

// Waits until the deadline for the processes to exit by themselves, without
// holding the lock between looks; true when all have been reaped.
bool awaitExit(const std::vector<std::shared_ptr<GtpClient::Process>>& processes,
               std::chrono::steady_clock::time_point deadline)
{
    for (;;) {
        bool all = true;
        {
            std::lock_guard lock(registry().lock);
            for (const auto& process : processes)
                all = tryReap(*process) && all;
        }
        if (all)
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(reapPoll);
    }
}

// Pipes whose ends no engine inherits: the child's own ends are duplicated
// onto its standard streams, which clears the flag there.
bp::pipe closeOnExecPipe()
{
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        throw bp::process_error(std::error_code(errno, std::system_category()), "pipe2() failed");
    return bp::pipe(fds[0], fds[1]);
}

// A write to an engine that has died must fail the stream, not end the program.
void ignoreBrokenPipes()
{
    static std::once_flag once;
    std::call_once(once, [] { std::signal(SIGPIPE, SIG_IGN); });
}

std::vector<std::string> splitWords(const std::string& line)
{
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

void trimRight(std::string& line)
{
    const auto end = line.find_last_not_of(" \n\r\t");
    line.erase(end == std::string::npos ? 0 : end + 1);
}

} // namespace

GtpClient::GtpClient(const std::string& exe, const std::string& args, const std::string& dir)
    : engineIn(closeOnExecPipe()), engineOut(closeOnExecPipe()), logger(consoleLogger()), exe(exe)
{
    ignoreBrokenPipes();
    logger->info("Starting GTP client [{}/{}]", dir, exe);

    // The PATH comes first, so an engine of the same name there wins.
    auto searchList = boost::this_process::path();
    searchList.emplace_back(dir);
    const auto found = bp::search_path(exe, searchList);
    if (found.empty())
        throw bp::process_error(std::make_error_code(std::errc::no_such_file_or_directory),
                                "cannot find engine '" + exe + "' on PATH or in '" + dir + "'");

    logger->info("running child");
    // Standard error goes to the null device rather than staying closed: a
    // closed descriptor 2 could be reused by a file the engine opens.
    engineProcess = bp::child(found, bp::args(splitWords(args)), bp::std_out > engineOut, bp::std_in < engineIn,
                              bp::std_err > bp::null);
    // From here on the registry reaps the process, not the child object.
    process = std::make_shared<Process>();
    process->pid = engineProcess.id();
    process->inputFd = engineIn.pipe().native_sink();
    process->exe = exe;
    engineProcess.detach();
    std::lock_guard lock(registry().lock);
    registry().live.push_back(process);
}

GtpClient::~GtpClient() { end(); }

int GtpClient::processId() const { return process->pid; }

bool GtpClient::isThinkingCommand(const std::string& command)
{
    static const char* const thinking[] = {"genmove", "final_status_list", "initial_influence", "dragon_status",
                                           "dragon_stones"};
    std::istringstream in(command);
    std::string word;
    in >> word;
    return std::any_of(std::begin(thinking), std::end(thinking), [&](const char* name) { return word == name; });
}

void GtpClient::setReplyTimeouts(std::chrono::milliseconds quick, std::chrono::milliseconds thinking)
{
    quickTimeout = quick;
    thinkingTimeout = thinking;
}

void GtpClient::end()
{
    {
        auto& r = registry();
        std::lock_guard lock(r.lock);
        if (std::find(r.live.begin(), r.live.end(), process) == r.live.end())
            return;
    }
    const auto deadline = std::chrono::steady_clock::now() + quitGrace;
    if (!ended)
        exchange("quit", quitGrace);
    if (!awaitExit({process}, deadline))
        logger->warn("{} did not end within {} s of \"quit\"; killing it", exe, quitGrace.count());
    auto& r = registry();
    std::lock_guard lock(r.lock);
    killAndReap(*process);
    // endAll() must not write to the descriptor once the stream closes it.
    process->inputFd = -1;
    r.live.erase(std::remove(r.live.begin(), r.live.end(), process), r.live.end());
    ended = true;
}

std::chrono::steady_clock::duration GtpClient::busyFor() const
{
    const auto at = sentAt.load();
    if (at == 0)
        return {};
    return std::chrono::steady_clock::now() - std::chrono::steady_clock::time_point(std::chrono::steady_clock::duration(at));
}

void GtpClient::kill()
{
    {
        std::lock_guard lock(registry().lock);
        if (process->reaped)
            return;
        logger->warn("{} is stopped at once", exe);
        killAndReap(*process);
    }
    ended = true;
}

void GtpClient::endAll()
{
    auto& r = registry();
    std::vector<std::shared_ptr<Process>> processes;
    {
        std::lock_guard lock(r.lock);
        processes = r.live;
        for (const auto& process : processes) {
            if (process->reaped || process->inputFd < 0)
                continue;
            // An engine reads "quit" only after answering what it works on:
            // the exit must not wait for a move it is thinking about.
            if (process->awaiting) {
                consoleLogger()->warn("{} is busy with a command at the exit; killing it", process->exe);
                killAndReap(*process);
                continue;
            }
            // Only when the pipe has room: a hung engine that reads nothing
            // must not block the exit.
            pollfd room{process->inputFd, POLLOUT, 0};
            if (::poll(&room, 1, 0) == 1 && (room.revents & POLLOUT))
                [[maybe_unused]] const auto written = ::write(process->inputFd, "quit\n", 5);
        }
    }
    if (awaitExit(processes, std::chrono::steady_clock::now() + quitGrace))
        return;
    std::lock_guard lock(r.lock);
    for (const auto& process : processes) {
        if (process->reaped)
            continue;
        consoleLogger()->warn("{} did not end within {} s of \"quit\"; killing it", process->exe, quitGrace.count());
        killAndReap(*process);
    }
}

void GtpClient::reapEnded()
{
    ended = true;
    if (awaitExit({process}, std::chrono::steady_clock::now() + quitGrace))
        return;
    logger->warn("{} closed its output but goes on running; killing it", exe);
    std::lock_guard lock(registry().lock);
    killAndReap(*process);
}

GtpClient::LineRead GtpClient::readLine(std::string& line, std::chrono::steady_clock::time_point deadline)
{
    line.clear();
    auto* buffer = engineOut.rdbuf();
    const int fd = engineOut.pipe().native_source();
    for (;;) {
        // Wait only when nothing is buffered, so a fragmentary reply is
        // assembled without blocking past the deadline.
        if (buffer->in_avail() <= 0) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                return LineRead::TimedOut;
            pollfd wanted{fd, POLLIN, 0};
            const int ready = ::poll(&wanted, 1, static_cast<int>(std::min<long long>(left.count(), 1 << 30)));
            if (ready < 0 && errno == EINTR)
                continue;
            if (ready == 0)
                return LineRead::TimedOut;
        }
        const int c = buffer->sbumpc();
        if (c == std::char_traits<char>::eof()) {
            engineOut.setstate(std::ios::eofbit | std::ios::failbit);
            return line.empty() ? LineRead::End : LineRead::Line;
        }
        if (c == '\n')
            return LineRead::Line;
        line.push_back(static_cast<char>(c));
    }
}

GtpClient::Reply GtpClient::issueCommand(const std::string& command)
{
    return exchange(command, isThinkingCommand(command) ? thinkingTimeout : quickTimeout);
}

GtpClient::Reply GtpClient::exchange(const std::string& command, std::chrono::milliseconds bound)
{
    struct Awaiting {
        Process& process;
        std::atomic<std::chrono::steady_clock::rep>& sentAt;
        Awaiting(Process& p, std::atomic<std::chrono::steady_clock::rep>& at) : process(p), sentAt(at)
        {
            set(true);
            sentAt = std::max<std::chrono::steady_clock::rep>(1, std::chrono::steady_clock::now().time_since_epoch().count());
        }
        ~Awaiting()
        {
            sentAt = 0;
            set(false);
        }
        void set(bool value)
        {
            std::lock_guard lock(registry().lock);
            process.awaiting = value;
        }
    } awaiting(*process, sentAt);
    logger->info("{1} << {0}", command, exe);
    engineIn << command << '\n';
    engineIn.flush();
    // Nobody reads the other end any more: drop what could not be written,
    // so the stream's destructor does not try to write it again.
    if (!engineIn && engineIn.pipe().is_open()) {
        {
            std::lock_guard lock(registry().lock);
            process->inputFd = -1;
        }
        engineIn.pipe().close();
    }
    logger->info("getting response...");

    Reply reply;
    {
        // endAll() may have ended it; what its "quit" left in the pipe is no reply.
        std::lock_guard lock(registry().lock);
        if (process->reaped)
            ended = true;
    }
    if (ended || !engineOut) {
        if (!ended)
            reapEnded();
        return reply;
    }

    const auto deadline = std::chrono::steady_clock::now() + bound;
    auto level = spdlog::level::info;
    std::string line;
    for (;;) {
        const auto read = readLine(line, deadline);
        if (read == LineRead::TimedOut) {
            const auto millis = bound.count();
            logger->error("{} gave no complete reply to '{}' within {}; stopping the engine", exe, command,
                          millis % 1000 == 0 ? fmt::format("{} s", millis / 1000) : fmt::format("{} ms", millis));
            {
                std::lock_guard lock(registry().lock);
                killAndReap(*process);
            }
            ended = true;
            return {};
        }
        if (read == LineRead::End) {
            reapEnded();
            break;
        }
        trimRight(line);
        if (reply.empty())
            level = (!line.empty() && line.front() == '=') ? spdlog::level::info : spdlog::level::err;
        // The empty line that closes a failure reply is framing, not a failure.
        logger->log(line.empty() && !reply.empty() ? spdlog::level::info : level, "{1} >> {0}", line, exe);
        if (line.empty())
            break;
        reply.push_back(line);
        if (!engineOut) {
            reapEnded();
            break;
        }
    }
    return reply;
}
