#pragma once

struct _XDisplay;

// Holds a connection to the X display for its lifetime. A server started by
// xvfb-run resets whenever its last client leaves and refuses connections while it
// does; the hold waits for it to come back, then keeps it from resetting under the
// test. Safe without a display: it then holds nothing.
class DisplayHold {
public:
    DisplayHold();
    ~DisplayHold();
    DisplayHold(const DisplayHold&) = delete;
    DisplayHold& operator=(const DisplayHold&) = delete;

    bool connected() const { return display != nullptr; }

private:
    _XDisplay* display = nullptr;
};
