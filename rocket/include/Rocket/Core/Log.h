#pragma once

namespace Rocket::Core {

// The library's log, routed to SystemInterface::LogMessage.
class Log {
public:
    enum Type {
        LT_ALWAYS = 0,
        LT_ERROR = 1,
        LT_ASSERT = 2,
        LT_WARNING = 3,
        LT_INFO = 4,
        LT_DEBUG = 5,
        LT_MAX = 6,
    };

    // printf-style, at most 1023 characters; UI thread only (the latest messages are
    // kept for the debugger). Before a system interface is set it writes to standard error.
    static void Message(Type type, const char* format, ...) __attribute__((format(printf, 2, 3)));
};

}  // namespace Rocket::Core
