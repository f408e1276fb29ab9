/*
 * Attaches a recording sink to the console logger for as long as a LogCapture lives and answers
 * questions about the recorded lines. The constructor adds the sink and lowers the level; the
 * destructor undoes both. Queries work on a copy of the record, so logging may go on while a test
 * looks at its lines.
 */
#include "support/LogCapture.h"

#include <algorithm>

#include <spdlog/sinks/base_sink.h>

#include "game/Logger.h"

class LogCapture::Sink : public spdlog::sinks::base_sink<std::mutex> {
public:
    std::vector<Line> snapshot()
    {
        // The same mutex that base_sink holds while it calls sink_it_, so a copy never meets a
        // half-added line. sink_it_ must not lock it again, as std::mutex is not recursive.
        std::lock_guard lock(mutex_);
        return recorded;
    }
    void reset()
    {
        std::lock_guard lock(mutex_);
        recorded.clear();
    }

protected:
    void sink_it_(const spdlog::details::log_msg& msg) override
    {
        // The payload is only a view of the message's text, so it is copied into a string that
        // outlives the call.
        recorded.push_back({msg.level, std::string(msg.payload.data(), msg.payload.size())});
    }
    void flush_() override {}

private:
    std::vector<Line> recorded;
};

LogCapture::LogCapture()
    : sink(std::make_shared<Sink>())
{
    auto logger = consoleLogger();
    // Saved before the change below. Captures that overlap must end in reverse order for the first
    // level to come back.
    previousLevel = logger->level();
    logger->set_level(spdlog::level::trace);
    logger->sinks().push_back(sink);
}

LogCapture::~LogCapture()
{
    auto logger = consoleLogger();
    auto& sinks = logger->sinks();
    // Removes this capture's own sink by pointer and leaves the logger's other sinks in their
    // order.
    sinks.erase(std::remove(sinks.begin(), sinks.end(), sink), sinks.end());
    logger->set_level(previousLevel);
}

std::vector<LogCapture::Line> LogCapture::lines() const { return sink->snapshot(); }

int LogCapture::count(const std::string& text) const
{
    const auto all = lines();
    return static_cast<int>(std::count_if(all.begin(), all.end(), [&](const Line& l) { return l.text == text; }));
}

int LogCapture::count(const std::string& text, spdlog::level::level_enum level) const
{
    const auto all = lines();
    return static_cast<int>(
        std::count_if(all.begin(), all.end(), [&](const Line& l) { return l.text == text && l.level == level; }));
}

bool LogCapture::contains(const std::string& fragment) const
{
    const auto all = lines();
    return std::any_of(all.begin(), all.end(),
                       [&](const Line& l) { return l.text.find(fragment) != std::string::npos; });
}

void LogCapture::clear() { sink->reset(); }

std::string testFile(const std::string& relative) { return std::string(TAVLO_TEST_DIR) + "/" + relative; }
