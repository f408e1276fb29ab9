#pragma once

#include <cstddef>
#include <string>

// Ends the program when it cannot play (no engine, no referee, no sound
// output): the reason in the log and in the "Shell Error" box, the same text
// in both, wrapped in the box to fit the screen; then, once the box is
// closed, a failure exit without unwinding through threads and libraries
// that may still run. UI thread.
[[noreturn]] void fatal(const std::string& reason);

// The text broken into lines of at most columns characters: at blanks where
// it can, inside a word longer than a line where it must. Line feeds stay.
std::string wrapToColumns(const std::string& text, std::size_t columns);

// How many characters of the message box's font fit on one line of a screen
// that many pixels wide.
std::size_t errorBoxColumns(int screenWidth);
