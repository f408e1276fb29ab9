/*
 * Logs the reason, then flushes the logger and the C streams by hand, because std::_Exit need not
 * flush them.
 */
#include "app/Fatal.h"

#include <cstdio>
#include <cstdlib>

#include "game/Logger.h"

void fatal(const std::string& reason)
{
    auto logger = consoleLogger();
    logger->critical("Tavlo cannot go on: {}", reason);
    logger->flush();
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(EXIT_FAILURE);
}
