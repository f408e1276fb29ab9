// Feeds arbitrary replies to the two board parsers. A reply that is refused
// must leave the board exactly as it was; nothing may read out of bounds.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "game/Board.h"
#include "game/Logger.h"

namespace {

// Empty lines inside the input are kept, but a final newline adds none: "a\n\nb\n" gives "a", "",
// "b".
std::vector<std::string> splitLines(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::string> lines;
    std::string line;
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == '\n') {
            lines.push_back(line);
            line.clear();
        } else {
            line += static_cast<char>(data[i]);
        }
    }
    if (!line.empty())
        lines.push_back(line);
    return lines;
}

bool sameCells(const Board& a, const Board& b)
{
    // Runs over the whole array, not just size * size cells, so a stray write beyond a small board
    // shows too.
    for (int i = 0; i < Board::pointCount; ++i)
        if (a.cells[i].stone != b.cells[i].stone || a.cells[i].mark != b.cells[i].mark)
            return false;
    return a.size == b.size && a.capturedBlack == b.capturedBlack && a.capturedWhite == b.capturedWhite &&
           a.version == b.version;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    consoleLogger()->set_level(spdlog::level::off);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    // The first byte picks a size from 9 to 19, e.g. 30 gives 9 + 8 = 17; the remaining bytes are
    // the reply.
    const int boardSize = 9 + data[0] % 11;
    auto lines = splitLines(data + 1, size - 1);

    Board board(19);
    board.clear(boardSize);
    // A stone and a count that a cleared board lacks, so a refused reply that wiped the board
    // would be noticed.
    board.cells[0].stone = Colour::White;
    board.capturedBlack = 2;
    const Board before(board);
    if (!board.parseShowboard(lines) && !sameCells(board, before))
        __builtin_trap();
    if (board.size < 9 || board.size > Board::maxSize)
        __builtin_trap();

    // A fresh board keeps this check independent of what parseShowboard made of the same lines.
    Board marks(19);
    marks.clear(boardSize);
    const Board unmarked(marks);
    if (!marks.parseInfluence(lines) && !sameCells(marks, unmarked))
        __builtin_trap();
    return 0;
}
