/*
 * Checks the two steps from the command line to a log level: finding the level's name among the
 * arguments, and turning a name into a level. Both tests run through a table of inputs and
 * expected results. The first step passes on unknown names unchanged, and the second turns them
 * into off.
 */
#include <vector>

#include <gtest/gtest.h>

#include "app/CommandLine.h"

namespace {

std::string levelOf(std::vector<const char*> args)
{
    // Index 0 is the program's name, as in main. The list is taken by value, so the insertion
    // leaves the table's row alone.
    args.insert(args.begin(), "tavlo");
    return verbosityFromArguments(static_cast<int>(args.size()), args.data());
}

} // namespace

TEST(CommandLine, Verbosity)
{
    struct Case {
        std::vector<const char*> args;
        const char* level;
        // clang-format off
    } cases[] = {
        {{}, "info"},
        {{"-v", "debug"}, "debug"},
        {{"--verbosity", "trace"}, "trace"},
        {{"-v", "Debug"}, "Debug"},            // taken as given; the lookup then gives off
        {{"-v", "loud"}, "loud"},
        {{"-v"}, "info"},                       // no value
        {{"-v", "de-bug"}, "info"},             // not letters and digits
        {{"-v", ""}, "info"},
        {{"-v", "warn.ing"}, "info"},
        {{"stray", "-v", "error", "more"}, "error"},
        {{"-vdebug"}, "info"},                  // flag and value are two arguments
        {{"--verbosity=debug"}, "info"},
    };
    // clang-format on
    for (const auto& c : cases) {
        // The arguments in one line, to tell the rows apart in a failure message.
        std::string joined;
        for (auto* a : c.args)
            joined += std::string(a) + " ";
        EXPECT_EQ(levelOf(c.args), c.level) << joined;
    }
}

// Only the exact lower-case names count: "Debug" gives off, and so do the short forms "warn" and
// "err" and the empty name.
TEST(CommandLine, LevelNames)
{
    using spdlog::level::level_enum;
    struct Case {
        const char* name;
        level_enum level;
        // clang-format off
    } cases[] = {
        {"trace", spdlog::level::trace}, {"debug", spdlog::level::debug},       {"info", spdlog::level::info},
        {"warning", spdlog::level::warn}, {"error", spdlog::level::err},         {"critical", spdlog::level::critical},
        {"off", spdlog::level::off},     {"Debug", spdlog::level::off},         {"loud", spdlog::level::off},
        {"warn", spdlog::level::off},    {"err", spdlog::level::off},           {"", spdlog::level::off},
    };
    // clang-format on
    for (const auto& c : cases)
        EXPECT_EQ(levelFromName(c.name), c.level) << c.name;
}
