#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

// The shell probe as a child process whose standard output is read line by line.
class ProbeProcess {
public:
    explicit ProbeProcess(const std::vector<std::string>& arguments = {});
    // Kills the probe if it still runs.
    ~ProbeProcess();
    ProbeProcess(const ProbeProcess&) = delete;
    ProbeProcess& operator=(const ProbeProcess&) = delete;

    // The next line that starts with prefix, skipping others; empty when the probe ends
    // or none comes within the grace period (a safety net, not a measurement).
    std::string waitForLine(const std::string& prefix);
    // Every line up to and including the first that starts with prefix and holds part.
    std::vector<std::string> linesUntil(const std::string& prefix, const std::string& part = "");
    // The exit status as a shell reports it: the code, or 128 + the signal.
    int waitForExit();
    pid_t pid() const { return child; }

private:
    bool readLine(std::string& line);

    pid_t child = -1;
    int output = -1;
    std::string pending;
};

// Runs a command line; true when it exited with 0.
bool run(const std::string& command);
// The output of a command line.
std::string capture(const std::string& command);
