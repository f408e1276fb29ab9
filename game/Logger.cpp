/*
 * Finds the shared logger or creates it.
 */
#include "game/Logger.h"

#include <mutex>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

std::shared_ptr<spdlog::logger> consoleLogger()
{
    static std::mutex creation;
    // Two racing first calls could otherwise both register the name, which throws.
    std::lock_guard lock(creation);
    if (auto existing = spdlog::get("console"))
        return existing;
    return spdlog::stderr_color_mt("console");
}
