#include "app/Fatal.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include <SDL.h>

#include "app/shell/Shell.h"
#include "game/Logger.h"
#include "gtp/GtpClient.h"

namespace {

bool continuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Characters, not bytes: a UTF-8 sequence counts once.
std::size_t characters(const std::string& text)
{
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return !continuationByte(c); }));
}

// The byte offset after the first count characters of text.
std::size_t bytesOf(const std::string& text, std::size_t count)
{
    std::size_t at = 0;
    for (std::size_t seen = 0; at < text.size(); ++at) {
        if (!continuationByte(text[at]) && seen++ == count)
            break;
    }
    return at;
}

void wrapLine(const std::string& line, std::size_t columns, std::string& out)
{
    std::string current;
    std::size_t from = 0;
    while (from <= line.size()) {
        const std::size_t blank = std::min(line.find(' ', from), line.size());
        std::string word = line.substr(from, blank - from);
        from = blank + 1;
        if (!current.empty() && characters(current) + 1 + characters(word) > columns) {
            out += current + "\n";
            current.clear();
        }
        // A word longer than a line is broken where the line ends.
        while (characters(current) + (current.empty() ? 0 : 1) + characters(word) > columns) {
            const std::size_t room = columns - characters(current) - (current.empty() ? 0 : 1);
            const std::size_t cut = bytesOf(word, room);
            out += current + (current.empty() ? "" : " ") + word.substr(0, cut) + "\n";
            current.clear();
            word.erase(0, cut);
        }
        current += (current.empty() ? "" : " ") + word;
    }
    out += current;
}

int screenWidth()
{
    SDL_Rect bounds{};
    const int display = Shell::MainWindow() ? SDL_GetWindowDisplayIndex(Shell::MainWindow()) : 0;
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0 || display < 0 || SDL_GetDisplayBounds(display, &bounds) != 0 || bounds.w <= 0)
        return 1024;
    return bounds.w;
}

} // namespace

std::string wrapToColumns(const std::string& text, std::size_t columns)
{
    columns = std::max<std::size_t>(columns, 1);
    std::string out;
    std::size_t from = 0;
    while (from <= text.size()) {
        const std::size_t end = std::min(text.find('\n', from), text.size());
        wrapLine(text.substr(from, end - from), columns, out);
        if (end < text.size())
            out += "\n";
        from = end + 1;
    }
    return out;
}

std::size_t errorBoxColumns(int screenWidth)
{
    // The box's font is about 7 pixels a character on average and 12 at the
    // widest; a measure of at most 100 characters also reads well.
    constexpr int widestCharacter = 12;
    return static_cast<std::size_t>(std::clamp(screenWidth / widestCharacter, 30, 100));
}

void fatal(const std::string& reason)
{
    const std::string text = "Tavlo cannot go on: " + reason;
    auto logger = consoleLogger();
    logger->critical(text);
    logger->flush();
    // A user who started the program from a menu has no console to read.
    Shell::ShowError("%s", wrapToColumns(text, errorBoxColumns(screenWidth())).c_str());
    // No destructor runs from here: end the engines already started.
    GtpClient::endAll();
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(EXIT_FAILURE);
}
