#pragma once

#include <stdexcept>

// The sound output cannot be opened. The program cannot run without it: whoever
// catches this ends the program with the message and a failure status.
class SoundOutputError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
