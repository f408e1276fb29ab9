#pragma once

#include <memory>
#include <spdlog/logger.h>

// The process-wide logger "console": a colour sink on standard error.
// Created on first use; every long-lived object fetches it once at construction.
// Safe to call from any thread.
std::shared_ptr<spdlog::logger> consoleLogger();
