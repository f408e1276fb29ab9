#include "app/Fatal.h"

#include <cstdio>
#include <cstdlib>

#include "app/shell/Shell.h"
#include "game/Logger.h"
#include "gtp/GtpClient.h"

void fatal(const std::string& reason)
{
    const std::string text = "Tavlo cannot go on: " + reason;
    auto logger = consoleLogger();
    logger->critical(text);
    logger->flush();
    // A user who started the program from a menu has no console to read.
    Shell::ShowError("%s", text.c_str());
    // No destructor runs from here: end the engines already started.
    GtpClient::endAll();
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(EXIT_FAILURE);
}
