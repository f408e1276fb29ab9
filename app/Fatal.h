#pragma once

#include <string>

// Ends the program when it cannot play (no engine, no referee, no sound
// output): the reason in the log and in the "Shell Error" box, the same text
// in both; then, once the box is closed, a failure exit without unwinding
// through threads and libraries that may still run. UI thread.
[[noreturn]] void fatal(const std::string& reason);
