#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <spdlog/common.h>

// Records every line the "console" logger writes while it lives, so tests can
// assert on log lines and their levels. Lowers the logger's level to trace for
// its lifetime.
class LogCapture {
public:
    struct Line {
        spdlog::level::level_enum level;
        std::string text;
    };

    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<Line> lines() const;
    // How many lines equal text exactly (at any level, or at the given one).
    int count(const std::string& text) const;
    int count(const std::string& text, spdlog::level::level_enum level) const;
    // Whether some line contains the fragment.
    bool contains(const std::string& fragment) const;
    void clear();

private:
    class Sink;
    std::shared_ptr<Sink> sink;
    spdlog::level::level_enum previousLevel;
};

// Path of a file under tests/ in the source tree.
std::string testFile(const std::string& relative);
