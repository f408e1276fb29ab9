#include "gtp/GtpClient.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <mutex>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <linux/close_range.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <boost/filesystem/operations.hpp>
#include <boost/process/args.hpp>
#include <boost/process/env.hpp>
#include <boost/process/extend.hpp>
#include <boost/process/io.hpp>
#include <boost/process/search_path.hpp>

#include "game/PrintableText.h"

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

void reap(GtpClient::Process& process)
{
    int status = 0;
    while (::waitpid(process.pid, &status, 0) < 0 && errno == EINTR) {}
    process.reaped = true;
}

// Caller holds the registry lock. The engine's process group goes with it
// (what a wrapper script started, an engine's helpers). The group is
// signalled before its leader is reaped: until then its id names no other.
bool tryReap(GtpClient::Process& process)
{
    if (process.reaped)
        return true;
    siginfo_t info{};
    if (::waitid(P_PID, process.pid, &info, WEXITED | WNOHANG | WNOWAIT) < 0) {
        if (errno == ECHILD)
            process.reaped = true;
        return process.reaped;
    }
    if (info.si_pid != process.pid)
        return false; // still running
    ::kill(-process.pid, SIGKILL);
    reap(process);
    return true;
}

// Caller holds the registry lock. SIGKILL cannot be refused, so the wait
// that follows is short.
void killAndReap(GtpClient::Process& process)
{
    if (process.reaped)
        return;
    ::kill(-process.pid, SIGKILL);
    ::kill(process.pid, SIGKILL); // in case it left its group
    reap(process);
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

// Commands carry no ids, but an engine may answer with one: "=7 D4" is read
// as "= D4", "?3" as "?".
void dropId(std::string& line)
{
    if (line.empty() || (line[0] != '=' && line[0] != '?'))
        return;
    std::size_t end = 1;
    while (end < line.size() && line[end] >= '0' && line[end] <= '9')
        ++end;
    if (end == 1 || (end < line.size() && line[end] != ' ' && line[end] != '\t'))
        return;
    line.erase(1, end - 1);
}

// Whether the line opens a reply: '=' or '?' after any blanks.
bool opensReply(const std::string& line)
{
    const auto first = line.find_first_not_of(" \t");
    return first != std::string::npos && (line[first] == '=' || line[first] == '?');
}

// The file named exe in one of the folders that exists but may not be run;
// empty when there is none.
std::string notExecutable(const std::string& exe, const std::vector<boost::filesystem::path>& folders)
{
    for (const auto& folder : folders) {
        const auto candidate = folder / exe;
        boost::system::error_code error;
        if (boost::filesystem::is_regular_file(candidate, error) && ::access(candidate.c_str(), X_OK) != 0)
            return candidate.string();
    }
    return {};
}

// The highest descriptor number worth looking at where close_range() is missing.
int descriptorBound()
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur > 65536)
        return 65536;
    return static_cast<int>(limit.rlim_cur);
}

// In the child between fork and exec, so only async-signal-safe calls: a
// process group of its own, so the engine ends with everything it started;
// and every descriptor above the standard streams closed at the exec (the
// sound device, files and pipes of ours). Marking rather than closing keeps
// the launcher's own pipe that reports a failed exec.
void prepareEngineProcess(int bound)
{
    ::setpgid(0, 0);
    if (::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) == 0)
        return;
    for (int fd = 3; fd < bound; ++fd) {
        const int flags = ::fcntl(fd, F_GETFD);
        if (flags >= 0 && !(flags & FD_CLOEXEC))
            ::fcntl(fd, F_SETFD, flags | FD_CLOEXEC);
    }
}

std::string boundText(std::chrono::milliseconds bound)
{
    const auto millis = bound.count();
    return millis % 1000 == 0 ? fmt::format("{} s", millis / 1000) : fmt::format("{} ms", millis);
}

} // namespace

GtpClient::GtpClient(const std::string& exe, const std::string& args, const std::string& dir)
    : engineIn(closeOnExecPipe()),
      engineOut(closeOnExecPipe()),
      logger(consoleLogger()),
      exe(exe)
{
    ignoreBrokenPipes();
    logger->info("Starting GTP client [{}/{}]", dir, exe);

    // The PATH comes first, so an engine of the same name there wins.
    auto searchList = boost::this_process::path();
    searchList.emplace_back(dir);
    const auto found = bp::search_path(exe, searchList);
    if (found.empty()) {
        if (const auto file = notExecutable(exe, searchList); !file.empty())
            throw bp::process_error(std::make_error_code(std::errc::permission_denied),
                                    "engine file '" + printableText(file, printablePathLimit) + "' is not executable");
        throw bp::process_error(std::make_error_code(std::errc::no_such_file_or_directory),
                                "cannot find engine '" + printableText(exe, printableNameLimit) + "' on PATH or in '" +
                                    printableText(dir, printablePathLimit) + "'");
    }

    logger->info("running child");
    const int bound = descriptorBound();
    // Standard error goes to the null device rather than staying closed: a
    // closed descriptor 2 could be reused by a file the engine opens.
    engineProcess = bp::child(found, bp::args(splitWords(args)), bp::std_out > engineOut,
                              bp::std_in<engineIn, bp::std_err> bp::null,
                              bp::extend::on_exec_setup([bound](auto&) { prepareEngineProcess(bound); }));
    // Also from this side, so that the group exists before anything is sent
    // to it; fails harmlessly once the child has done it and run exec.
    ::setpgid(engineProcess.id(), engineProcess.id());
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
    return std::chrono::steady_clock::now() -
           std::chrono::steady_clock::time_point(std::chrono::steady_clock::duration(at));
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
            if (::poll(&room, 1, 0) == 1 && (room.revents & POLLOUT)) [[maybe_unused]]
                const auto written = ::write(process->inputFd, "quit\n", 5);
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

void GtpClient::stopOutOfStep()
{
    {
        std::lock_guard lock(registry().lock);
        killAndReap(*process);
    }
    ended = true;
}

GtpClient::LineRead GtpClient::readLine(std::string& line, std::size_t keep, std::size_t& dropped,
                                        std::chrono::steady_clock::time_point deadline)
{
    line.clear();
    dropped = 0;
    auto* buffer = engineOut.rdbuf();
    const int fd = engineOut.pipe().native_source();
    for (;;) {
        // Wait only when nothing is buffered, so a fragmentary reply is
        // assembled without blocking past the deadline.
        if (buffer->in_avail() <= 0) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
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
            return line.empty() && dropped == 0 ? LineRead::End : LineRead::Line;
        }
        if (c == '\n')
            return LineRead::Line;
        if (line.size() < keep)
            line.push_back(static_cast<char>(c));
        else
            ++dropped;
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
        Awaiting(Process& p, std::atomic<std::chrono::steady_clock::rep>& at)
            : process(p),
              sentAt(at)
        {
            set(true);
            sentAt = std::max<std::chrono::steady_clock::rep>(
                1, std::chrono::steady_clock::now().time_since_epoch().count());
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
    replyCut = false;
    skippedLine.clear();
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
    bool started = false;    // a line opening the reply has come
    std::size_t logged = 0;  // bytes of this exchange kept and logged
    std::size_t leftOut = 0; // bytes read past replyLimit and dropped
    std::size_t notGtp = 0;  // bytes before the reply that are not GTP
    std::string line;
    for (;;) {
        std::size_t dropped = 0;
        const auto read = readLine(line, replyLimit - std::min(logged, replyLimit), dropped, deadline);
        if (read == LineRead::TimedOut) {
            if (!started && notGtp > 0)
                logger->error(
                    "{} gave no GTP reply to '{}' within {}, only lines that are not GTP; stopping the "
                    "engine",
                    exe, command, boundText(bound));
            else
                logger->error("{} gave no complete reply to '{}' within {}; stopping the engine", exe, command,
                              boundText(bound));
            stopOutOfStep();
            return {};
        }
        if (read == LineRead::End) {
            reapEnded();
            break;
        }
        trimRight(line);
        logged += line.size();
        leftOut += dropped;
        const bool blank = line.empty() && dropped == 0;
        if (!started && blank)
            continue; // a stray line end, left over from an earlier reply or a banner
        if (!started && !opensReply(line)) {
            if (skippedLine.empty()) {
                skippedLine = line.empty() ? std::string("…") : line.substr(0, 200);
                logger->warn("{} wrote lines that are not GTP before its reply to '{}'; skipped", exe, command);
            }
            if (!line.empty())
                logger->info("{1} >> {0}", line, exe);
            notGtp += line.size() + dropped;
            if (notGtp > replyLimit) {
                logger->error(
                    "{} wrote more than {} bytes that are not GTP before its reply to '{}'; stopping the "
                    "engine",
                    exe, replyLimit, command);
                stopOutOfStep();
                return {};
            }
            if (!engineOut) {
                reapEnded();
                break;
            }
            continue;
        }
        if (!started)
            level = line.front() == '=' ? spdlog::level::info : spdlog::level::err;
        started = true;
        if (dropped > 0)
            replyCut = true;
        // The empty line that closes a failure reply is framing, not a failure.
        if (!line.empty() || blank)
            logger->log(blank ? spdlog::level::info : level, "{1} >> {0}", line, exe);
        if (blank)
            break;
        if (reply.empty())
            dropId(line);
        if (!line.empty())
            reply.push_back(line);
        if (!engineOut) {
            reapEnded();
            break;
        }
    }
    if (leftOut > 0)
        logger->warn("{}: {} bytes of its reply to '{}' past the first {} left out", exe, leftOut, command, replyLimit);
    return reply;
}
