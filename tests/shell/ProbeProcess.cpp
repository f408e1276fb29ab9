/*
 * Starts the probe with its standard output on a pipe and cuts what arrives into lines.
 * waitForLine and linesUntil both take their lines from readLine, which holds surplus bytes in
 * pending, so a line consumed by one call is gone for the next. Callers therefore have to ask for
 * lines in the order the probe prints them. The free functions at the end run a shell command and
 * wait for it.
 */
#include "ProbeProcess.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

constexpr int graceMilliseconds = 20000;

} // namespace

ProbeProcess::ProbeProcess(const std::vector<std::string>& arguments)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);

    std::vector<char*> argv;
    // posix_spawn wants mutable character pointers, so the program name and the arguments are
    // copied into strings that outlive the call.
    std::string program = TAVLO_SHELL_PROBE;
    argv.push_back(program.data());
    std::vector<std::string> copies = arguments;
    for (std::string& argument : copies)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    if (posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ) != 0)
        child = -1;
    posix_spawn_file_actions_destroy(&actions);
    // While the parent holds a write end, read would not report end of file after the probe exits.
    close(pipeEnds[1]);
    output = pipeEnds[0];
}

ProbeProcess::~ProbeProcess()
{
    if (child > 0) {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
    }
    if (output >= 0)
        close(output);
}

bool ProbeProcess::readLine(std::string& line)
{
    for (;;) {
        // One read can bring several lines: "focused\nkeyd" gives "focused" now and leaves "keyd"
        // for the next read to complete.
        const auto end = pending.find('\n');
        if (end != std::string::npos) {
            line = pending.substr(0, end);
            pending.erase(0, end + 1);
            return true;
        }
        pollfd ready{output, POLLIN, 0};
        if (output < 0 || poll(&ready, 1, graceMilliseconds) <= 0)
            return false;
        char buffer[4096];
        const ssize_t n = read(output, buffer, sizeof buffer);
        if (n <= 0)
            return false;
        pending.append(buffer, static_cast<std::size_t>(n));
    }
}

std::string ProbeProcess::waitForLine(const std::string& prefix)
{
    std::string line;
    while (readLine(line))
        if (line.rfind(prefix, 0) == 0)
            return line;
    return "";
}

std::vector<std::string> ProbeProcess::linesUntil(const std::string& prefix, const std::string& part)
{
    std::vector<std::string> lines;
    std::string line;
    // If the output ends or stays quiet first, the lines gathered so far are returned.
    while (readLine(line)) {
        lines.push_back(line);
        if (line.rfind(prefix, 0) == 0 && line.find(part) != std::string::npos)
            break;
    }
    return lines;
}

int ProbeProcess::waitForExit()
{
    int status = 0;
    pid_t done;
    do
        done = waitpid(child, &status, 0);
    while (done < 0 && errno == EINTR);
    // Once reaped, the number may be reused, so the destructor must not signal it.
    child = -1;
    if (done < 0)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

bool run(const std::string& command) { return std::system(command.c_str()) == 0; }

std::string capture(const std::string& command)
{
    std::string text;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
            text.append(buffer, n);
        pclose(pipe);
    }
    return text;
}
