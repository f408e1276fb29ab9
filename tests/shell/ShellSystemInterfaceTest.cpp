/*
 * Checks how the GUI library's log messages reach the game's logger. The table covers the mapping
 * from type to level; the other tests send messages directly or through the library and look for
 * them in a LogCapture. Both the installed system interface and the logger's level are global, so
 * the tests that change them set them again before ending.
 */
#include <gtest/gtest.h>

#include <optional>

#include <Rocket/Core/Core.h>
#include <Rocket/Core/Log.h>

#include "app/shell/ShellSystemInterface.h"
#include "game/Logger.h"
#include "support/LogCapture.h"

using Rocket::Core::Log;

namespace {

struct LevelCase {
    int type;
    // Empty for a type that has no level; such a message is dropped.
    std::optional<spdlog::level::level_enum> level;
};
void PrintTo(const LevelCase& c, std::ostream* os) { *os << "type " << c.type; }

class LogTypeTable : public ::testing::TestWithParam<LevelCase> {};

TEST_P(LogTypeTable, MapsTheLibrarysTypeToTheLoggersLevel)
{
    EXPECT_EQ(ShellSystemInterface::LevelFor(GetParam().type), GetParam().level);
}

// The library's info goes to debug and only LT_ALWAYS comes out as info, which the last test in
// this group builds on. 7 and -1 are numbers without a level.
INSTANTIATE_TEST_SUITE_P(
    Table, LogTypeTable,
    ::testing::Values(LevelCase{Log::LT_ALWAYS, spdlog::level::info}, LevelCase{Log::LT_ERROR, spdlog::level::err},
                      LevelCase{Log::LT_ASSERT, spdlog::level::err}, LevelCase{Log::LT_WARNING, spdlog::level::warn},
                      LevelCase{Log::LT_INFO, spdlog::level::debug}, LevelCase{Log::LT_DEBUG, spdlog::level::debug},
                      LevelCase{Log::LT_MAX, spdlog::level::trace}, LevelCase{7, std::nullopt},
                      LevelCase{-1, std::nullopt}));

TEST(ShellSystemInterface, WritesMessagesAsPlainTextAndAlwaysGoesOn)
{
    LogCapture log;
    ShellSystemInterface system;
    // The braces must arrive literally, which they would not if the message were used as a format
    // string.
    EXPECT_TRUE(system.LogMessage(Log::LT_WARNING, "width {} of {0}"));
    EXPECT_TRUE(system.LogMessage(static_cast<Log::Type>(9), "dropped"));
    EXPECT_EQ(log.count("width {} of {0}", spdlog::level::warn), 1);
    EXPECT_FALSE(log.contains("dropped"));
}

TEST(ShellSystemInterface, ReceivesTheLibrarysLogOnceInstalled)
{
    LogCapture log;
    ShellSystemInterface system;
    Rocket::Core::SetSystemInterface(&system);
    Log::Message(Log::LT_INFO, "sheet %s loaded", "game.rcss");
    // The interface is a local object, so the library must let go of it before it leaves scope.
    Rocket::Core::SetSystemInterface(nullptr);
    EXPECT_EQ(log.count("sheet game.rcss loaded", spdlog::level::debug), 1);
}

TEST(ShellSystemInterface, InfoMessagesShowOnlyAtDebugLevel)
{
    LogCapture log; // records everything; the logger's own level decides what it passes on
    ShellSystemInterface system;
    consoleLogger()->set_level(spdlog::level::info);
    system.LogMessage(Log::LT_INFO, "quiet");
    system.LogMessage(Log::LT_ALWAYS, "loud");
    // The logger is shared, so its level is opened up again for the tests that follow.
    consoleLogger()->set_level(spdlog::level::trace);
    EXPECT_FALSE(log.contains("quiet"));
    EXPECT_EQ(log.count("loud", spdlog::level::info), 1);
}

} // namespace
