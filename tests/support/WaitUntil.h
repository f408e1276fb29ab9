#pragma once

#include <chrono>
#include <functional>
#include <thread>

// Polls condition until it holds or limit has passed; true when it held. The
// limit is only reached when a test fails, so it is generous.
inline bool waitUntil(const std::function<bool()>& condition,
                      std::chrono::milliseconds limit = std::chrono::seconds(60),
                      std::chrono::milliseconds poll = std::chrono::milliseconds(5))
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(poll);
    }
    return true;
}
