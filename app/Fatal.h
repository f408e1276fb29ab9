#pragma once

#include <string>

// Ends the program when it cannot play (no engine, no referee, no sound
// output): the reason in the log, then a failure exit without unwinding
// through threads and libraries that may still run.
[[noreturn]] void fatal(const std::string& reason);
