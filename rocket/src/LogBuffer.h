#pragma once

#include <deque>

#include <Rocket/Core/Log.h>
#include <Rocket/Core/String.h>

namespace Rocket::Core {

// The latest log messages, kept for the debugger overlay.
class LogBuffer {
public:
    struct Entry {
        Log::Type type;
        String text;
    };
    static constexpr std::size_t capacity = 8;

    static void Add(Log::Type type, const String& text);
    static const std::deque<Entry>& Entries();
    // Increases with every message, so readers can tell when to refresh.
    static unsigned Version();
    static void Clear();
};

}  // namespace Rocket::Core
