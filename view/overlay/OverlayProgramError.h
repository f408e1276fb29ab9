#pragma once

#include <stdexcept>

// The overlay's shader program could not be built: the program cannot run
// and should end with a failure status. The details are already logged.
class OverlayProgramError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
