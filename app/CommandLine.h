#pragma once

#include <string>

#include <spdlog/common.h>

// The level name of "-v"/"--verbosity" VALUE: VALUE is taken only when it is
// non-empty letters and digits; "info" otherwise. Other arguments are ignored.
std::string verbosityFromArguments(int argc, const char* const* argv);

// Exact, case-sensitive lookup in "trace" ... "off"; any other name is "off".
spdlog::level::level_enum levelFromName(const std::string& name);
