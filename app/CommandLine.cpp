/*
 * Picks a log level name from the arguments and maps names to spdlog levels; a well-formed but
 * unknown name such as "loud" therefore turns logging off.
 */
#include "app/CommandLine.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

bool alphanumeric(const char* text)
{
    const std::size_t length = std::strlen(text);
    return length > 0 && std::all_of(text, text + length, [](unsigned char c) { return std::isalnum(c) != 0; });
}

} // namespace

std::string verbosityFromArguments(int argc, const char* const* argv)
{
    std::string level = "info";
    for (int i = 1; i < argc; ++i) {
        const bool flag = std::strcmp(argv[i], "-v") == 0 || std::strcmp(argv[i], "--verbosity") == 0;
        // With repeated flags the last accepted value wins.
        if (flag && i + 1 < argc && alphanumeric(argv[i + 1]))
            level = argv[++i];
    }
    return level;
}

spdlog::level::level_enum levelFromName(const std::string& name)
{
    // The positions must match spdlog's enum values: "warning" stands at 3, the value of its warn
    // level.
    static const char* const names[] = {"trace", "debug", "info", "warning", "error", "critical", "off"};
    for (int i = 0; i < 7; ++i)
        if (name == names[i])
            return static_cast<spdlog::level::level_enum>(i);
    return spdlog::level::off;
}
