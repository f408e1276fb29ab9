/*
 * Answers the GUI library's requests for time and logging: the clock comes from the shell, and a
 * message goes to the console logger once LevelFor has turned its type into an spdlog level.
 */
#include "app/shell/ShellSystemInterface.h"

#include "app/shell/Shell.h"
#include "game/Logger.h"

using Rocket::Core::Log;

ShellSystemInterface::ShellSystemInterface()
    : logger(consoleLogger())
{}

ShellSystemInterface::~ShellSystemInterface() = default;

float ShellSystemInterface::GetElapsedTime() { return Shell::Seconds(); }

bool ShellSystemInterface::LogMessage(Log::Type type, const Rocket::Core::String& message)
{
    // A type without a level is skipped. The text is passed as a string view, not as a format
    // string, so braces in it print as they stand.
    if (const auto level = LevelFor(type))
        logger->log(*level, spdlog::string_view_t(message.data(), message.size()));
    return true;
}

std::optional<spdlog::level::level_enum> ShellSystemInterface::LevelFor(int type)
{
    switch (type) {
    case Log::LT_ALWAYS: return spdlog::level::info;
    case Log::LT_ERROR:
    case Log::LT_ASSERT: return spdlog::level::err;
    case Log::LT_WARNING: return spdlog::level::warn;
    case Log::LT_INFO:
    case Log::LT_DEBUG: return spdlog::level::debug;
    case Log::LT_MAX: return spdlog::level::trace;
    default: return std::nullopt;
    }
}
