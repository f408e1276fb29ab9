/*
 * Keeps a Go position in two parallel arrays: cells hold what stands on a point, with its mark and
 * label, and points hold how it is drawn, by place, angle and kind. The parsers read an engine's
 * text replies into cells, and parseInfluence relies on the size that parseShowboard has set.
 * updateFrom then brings a second board into line with the first, touching the drawing only where
 * a stone or mark differs. New stones land slightly off their grid point and push touching
 * neighbours aside, and the strongest push is kept in collisionVolume.
 */
#include "game/Board.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <sstream>

#include "game/Logger.h"

namespace {

// A push may ripple on through crowded stones and, in a ring of touching
// stones, come back round; this many pushes per placement end it.
constexpr int maxPushesPerPlacement = 4 * Board::pointCount;

bool isStoneColour(Colour colour) { return colour == Colour::Black || colour == Colour::White; }

// The whole word as a decimal integer.
bool readInt(std::string_view word, int& value)
{
    const char* end = word.data() + word.size();
    // from_chars stops at the first character it cannot use and still reports success, so
    // comparing ptr with end is what refuses a word like "3x".
    auto [ptr, ec] = std::from_chars(word.data(), end, value);
    return ec == std::errc() && ptr == end && !word.empty();
}

// The whole word as a number; "3", "-4" and "0.61" alike.
bool readFloat(std::string_view word, float& value)
{
    const char* end = word.data() + word.size();
    auto [ptr, ec] = std::from_chars(word.data(), end, value);
    return ec == std::errc() && ptr == end && !word.empty();
}

// The words are views into text and are valid only as long as the characters behind it. Runs of
// blanks give no empty words.
std::vector<std::string_view> splitWords(std::string_view text)
{
    std::vector<std::string_view> words;
    std::size_t at = 0;
    while (true) {
        at = text.find_first_not_of(" \t\r\n", at);
        if (at == std::string_view::npos)
            break;
        std::size_t end = text.find_first_of(" \t\r\n", at);
        if (end == std::string_view::npos)
            end = text.size();
        words.push_back(text.substr(at, end - at));
        at = end;
    }
    return words;
}

} // namespace

Board::Board(int size)
    : logger(consoleLogger()),
      size(size),
      jitterEngine(std::mt19937::default_seed)
{
    assert(size >= 1 && size <= maxSize);
    // Takes the first number of the engine. The engine has a fixed seed, so dropping this draw
    // would shift the jitter of all stones placed later.
    version = static_cast<std::uint32_t>(jitterEngine());
}

// Copies the position and its drawing. The version, move counter, territory switches and jitter
// engine keep this board's own values.
Board& Board::operator=(const Board& other)
{
    if (this == &other)
        return *this;
    std::copy(std::begin(other.points), std::end(other.points), std::begin(points));
    std::copy(std::begin(other.cells), std::end(other.cells), std::begin(cells));
    size = other.size;
    capturedBlack = other.capturedBlack;
    capturedWhite = other.capturedWhite;
    territoryReady = other.territoryReady;
    return *this;
}

void Board::clear(int newSize)
{
    assert(newSize >= 1 && newSize <= maxSize);
    size = newSize;
    // Resets the full arrays, not just the new square, so nothing of a larger board stays beyond
    // the edge.
    std::fill(std::begin(points), std::end(points), BoardPoint{});
    std::fill(std::begin(cells), std::end(cells), BoardCell{});
    moveCounter = 1;
    capturedBlack = 0;
    capturedWhite = 0;
    ++version;
}

// Expects the status line, a line of column letters and then the rows from the top down. Stones,
// size and capture counts are replaced together at the end; marks, labels and points are left
// alone.
bool Board::parseShowboard(const std::vector<std::string>& lines)
{
    // Everything is read into these first, so that a broken reply changes nothing.
    auto fail = [this](const std::string& why) {
        logger->error("Gtp parse error: {}", why);
        return false;
    };
    if (lines.empty() || lines[0].empty())
        return fail("showboard reply is empty");
    // A reply that does not begin with the success sign is refused without an error in the log.
    if (lines[0][0] != '=')
        return false;
    if (lines.size() < 3)
        return fail(fmt::format("showboard reply has {} lines", lines.size()));

    // The top row carries the highest number, so its label is the board size: a third line
    // starting with "19" means 19 rows.
    int n = 0;
    {
        std::string_view first = lines[2];
        std::size_t start = first.find_first_not_of(' ');
        if (start == std::string_view::npos)
            return fail("showboard reply has no row number");
        std::size_t end = first.find_first_not_of("0123456789", start);
        if (end == std::string_view::npos)
            end = first.size();
        if (!readInt(first.substr(start, end - start), n))
            return fail(fmt::format("showboard row number unreadable in [{}]", lines[2]));
    }
    logger->debug("Size: {}", n);
    if (n < 9 || n > maxSize)
        return false;
    // Two lines come before the rows, so size 19 needs at least 21 lines.
    if (lines.size() < static_cast<std::size_t>(n) + 2)
        return fail(fmt::format("showboard reply has {} lines for size {}", lines.size(), n));

    logger->debug("{}", lines[1]);
    Colour stones[maxSize][maxSize]; // [col][row]
    int counts[2] = {0, 0};
    int countsRead = 0;
    for (int k = 0; k < n; ++k) {
        const std::string& line = lines[2 + k];
        logger->debug("{}", line);
        // Rows count from the bottom here but arrive from the top: at size 19 the first one read
        // is row 18.
        const int row = n - 1 - k;
        // The last point stands at 3 + 2(N - 1).
        if (line.size() < static_cast<std::size_t>(2 * n + 2))
            return fail(fmt::format("showboard row {} is cut off: [{}]", row + 1, line));
        for (int col = 0; col < n; ++col) {
            // Points stand two characters apart after a three-character margin, so column 4 is at
            // index 11. Characters other than X and O count as empty.
            char c = line[3 + 2 * col];
            stones[col][row] = c == 'X' ? Colour::Black : c == 'O' ? Colour::White : Colour::Empty;
        }
        // Only a line ending in "s", as in "stones", is searched for a capture count; the others
        // end with the row.
        if (line.back() != 's')
            continue;
        // "WHITE (O) has captured 3 stones": the count follows the word, which
        // may stand at any word position depending on the board size.
        auto words = splitWords(line);
        auto found = std::find(words.begin(), words.end(), std::string_view("captured"));
        int count = 0;
        if (found != words.end()) {
            if (found + 1 == words.end() || !readInt(*(found + 1), count) || count < 0)
                return fail(fmt::format("showboard capture count unreadable: [{}]", line));
        }
        // The first count goes to capturedBlack and the second to capturedWhite. The index is held
        // at 1, so further counts overwrite the second instead of leaving the array.
        counts[std::min(countsRead, 1)] = count;
        ++countsRead;
    }

    // Cells off the reported board hold no stone either: a stone left there by
    // an earlier, larger board would make an empty position look occupied.
    for (int col = 0; col < maxSize; ++col)
        for (int row = 0; row < maxSize; ++row)
            cells[cellIndex(col, row)].stone = col < n && row < n ? stones[col][row] : Colour::Empty;
    size = n;
    capturedBlack = counts[0];
    capturedWhite = counts[1];
    logger->debug("Captured: {}, {}", capturedBlack, capturedWhite);
    if (lines.size() > static_cast<std::size_t>(n) + 2)
        logger->debug("{}", lines[n + 2]);
    return true;
}

// Rows are placed by the current size, so the showboard reply for the same position must have been
// parsed before. Only marks change. A reply with too few rows is logged and still returns true.
bool Board::parseInfluence(const std::vector<std::string>& lines)
{
    if (lines.empty()) {
        logger->error("Gtp parse error: {}", "influence reply is empty");
        return false;
    }
    std::string_view first = lines[0];
    std::size_t start = first.find_first_not_of(" \t");
    if (start == std::string_view::npos || first[start] != '=')
        return false;

    const int n = size;
    const int rows = std::min<int>(n, static_cast<int>(lines.size()));
    for (int k = 0; k < rows; ++k) {
        logger->debug("row = {}/{}", k, n);
        std::string_view text = lines[k];
        // The first row shares its line with the status sign, which must go or it would be read as
        // the first value.
        if (k == 0)
            text = text.substr(start + 1);
        auto words = splitWords(text);
        const int row = n - 1 - k;
        bool readable = true; // an unreadable value counts as 0, and so does the rest of its line
        for (int col = 0; col < n; ++col) {
            float value = 0.0f;
            readable = readable && col < static_cast<int>(words.size()) && readFloat(words[col], value);
            if (!readable)
                value = 0.0f;
            // The bounds themselves count as undecided: 2.5 marks White, -2.5 marks Black, and 2.0
            // marks nothing.
            cells[cellIndex(col, row)].mark = value > 2.0f    ? Colour::White
                                              : value < -2.0f ? Colour::Black
                                                              : Colour::Empty;
        }
    }
    if (rows < n)
        logger->error("Gtp parse error: {}", fmt::format("influence reply has {} rows for size {}", rows, n));
    return true;
}

void Board::setStone(const Position& pos, const Colour& colour)
{
    assert(isOnBoard(pos, size));
    float kind = kindNone;
    BoardCell& target = cell(pos.col, pos.row);
    if (colour == Colour::White || colour == Colour::Black) {
        kind = colour == Colour::White ? kindWhite : kindBlack;
        // Runs before the new kind is written. On a point that was empty, a push coming back round
        // then finds no stone here and leaves the new one where it was put. The volume is only
        // ever raised here, so a soft placement does not hide a harder one.
        collisionVolume = std::max(collisionVolume, placeStone(pos, false));
    } else {
        // A label belongs to its stone and goes with it.
        target.label.clear();
        target.labelLayer = -1;
    }
    point(pos.col, pos.row).kind = kind;
    target.stone = isStoneColour(colour) ? colour : Colour::Empty;
}

void Board::setStoneAtPointer(const Position& pos, const Colour& colour)
{
    Position at = pos;
    // Maps a pointer position within the cell, from col to col + 1, to at most three jitterLimit
    // either side of the grid point, the same bound as the random jitter. With col 4, fx 4.5 gives
    // 4 exactly and fx 5 gives 4 + 3 * jitterLimit.
    at.fx = pos.col + (pos.fx - pos.col - 0.5f) * 6.0f * jitterLimit;
    at.fy = pos.row + (pos.fy - pos.row - 0.5f) * 6.0f * jitterLimit;
    setStone(at, colour);
}

void Board::setPreviewStone(const Position& pos, const Colour& colour)
{
    setStoneAtPointer(pos, colour);
    // setStone has just written a plain kind, so repeated previews do not add up the offset.
    if (isStoneColour(colour))
        point(pos.col, pos.row).kind += kindPreviewOffset;
}

bool Board::isPreviewKind(float kind)
{
    // The fraction alone tells a preview from a played stone. The exact comparison needs an offset
    // that adds to the kinds without rounding.
    const float offset = kind - std::floor(kind);
    return kind > kindWhiteMark && offset == kindPreviewOffset;
}

// Sets place and angle but not the kind, which is left to the caller. Returns the strongest push
// caused, or 0 when nothing moved or noPush is set.
double Board::placeStone(const Position& pos, bool noPush)
{
    assert(isOnBoard(pos, size));
    // Puts the origin at the centre of the board: at size 19, h is 9, so column 0 lies at -9 and
    // column 9 at 0.
    const float h = size * 0.5f - 0.5f;
    float x, y;
    // Both fractions at zero mean that no exact place was given, and a random one near the grid
    // point is chosen.
    if (pos.fx != 0.0f || pos.fy != 0.0f) {
        x = pos.fx - h;
        y = pos.fy - h;
    } else {
        const float limit = 3.0f * jitterLimit;
        float g1 = std::max(std::min(jitterDistribution(jitterEngine), limit), -limit);
        float g2 = std::max(std::min(jitterDistribution(jitterEngine), limit), -limit);
        x = pos.col - h + g1;
        y = pos.row - h + g2;
    }
    BoardPoint& p = point(pos.col, pos.row);
    BoardCell& c = cell(pos.col, pos.row);
    // Point and cell hold the same coordinates and have to be written together, as pushStone does
    // too.
    p.x = c.x = x;
    p.y = c.y = y;
    p.angle = jitterDistribution(jitterEngine) * 3.14f;
    if (noPush)
        return 0.0;

    // One budget serves all four directions, so it bounds the whole placement and not each
    // neighbour.
    int budget = maxPushesPerPlacement;
    double result = 0.0;
    const int neighbours[4][2] = {
        {pos.col, pos.row + 1}, {pos.col, pos.row - 1}, {pos.col + 1, pos.row}, {pos.col - 1, pos.row}};
    for (const auto& [col, row] : neighbours) {
        if (row < 0 || row >= size || col < 0 || col >= size)
            continue;
        double v = pushStone(pos.col, pos.row, col, row, budget);
        if (v > result)
            result = v;
    }
    return result;
}

// Starts a single push with a budget of its own, outside any placement.
double Board::fixStone(int fromCol, int fromRow, int toCol, int toRow)
{
    int budget = maxPushesPerPlacement;
    return pushStone(fromCol, fromRow, toCol, toRow, budget);
}

// Moves the stone at the target point away from the source if they are too close, then does the
// same from the target to its own neighbours. The budget is passed by reference through the whole
// recursion, which is what makes it end.
double Board::pushStone(int fromCol, int fromRow, int toCol, int toRow, int& budget)
{
    // The trace names each point row first.
    logger->debug("fixStone ({},{})/({},{})", fromRow, fromCol, toRow, toCol);
    if (budget <= 0)
        return 0.0;
    // Counted before the tests, so calls that move nothing use up the budget as well.
    --budget;
    BoardPoint& target = point(toCol, toRow);
    // Empty points and territory marks are not in the way and are never pushed.
    if (target.kind == kindNone || target.kind == kindBlackMark || target.kind == kindWhiteMark)
        return 0.0;
    logger->debug("1st IF");
    const BoardPoint& source = point(fromCol, fromRow);
    const float D = stoneDistance;
    float dx = target.x - source.x;
    float dy = target.y - source.y;
    float distance = std::sqrt(dx * dx + dy * dy);
    if (distance > 1.01f * D)
        return 0.0;
    if (distance == 0.0f) {
        // Stones at one spot give no direction; push along the grid line.
        dx = static_cast<float>(toCol - fromCol);
        dy = static_cast<float>(toRow - fromRow);
        // The two points are grid neighbours, so the direction set above already has length 1.
        distance = 1.0f;
    }
    const float oldX = target.x;
    const float oldY = target.y;
    // Contact is anything up to 1.01 D, and the stone is moved to 1.0201 D, just past that. The
    // pair is then apart, and the loop below does not push straight back at the source.
    const float newX = source.x + dx / distance * 1.0201f * D;
    const float newY = source.y + dy / distance * 1.0201f * D;
    logger->debug("2nd IF [{},{}]->[{},{}]", oldX, oldY, newX, newY);
    BoardCell& targetCell = cell(toCol, toRow);
    target.x = targetCell.x = newX;
    target.y = targetCell.y = newY;
    const float mx = newX - oldX;
    const float my = newY - oldY;
    // Grows with the distance moved relative to the board: a shift of 0.19 at size 19 gives the
    // square root of 0.01, which is 0.1.
    float result = std::sqrt(std::sqrt(mx * mx + my * my) / static_cast<float>(size));

    const int neighbours[4][2] = {{toCol, toRow + 1}, {toCol, toRow - 1}, {toCol + 1, toRow}, {toCol - 1, toRow}};
    for (const auto& [col, row] : neighbours) {
        if (row < 0 || row >= size || col < 0 || col >= size)
            continue;
        const BoardPoint& next = point(col, row);
        const float nx = next.x - newX;
        const float ny = next.y - newY;
        if (std::sqrt(nx * nx + ny * ny) > 1.01f * D)
            continue;
        float v = static_cast<float>(pushStone(toCol, toRow, col, row, budget));
        if (v > result)
            result = v;
    }
    // The strongest single push of the chain, not the sum.
    return result;
}

// Visits every point of the source's size. Stones that are the same on both boards are not placed
// again, so they keep their jitter.
void Board::updateFrom(const Board& source)
{
    showTerritory = source.showTerritory;
    autoTerritory = source.autoTerritory;
    moveCounter = source.moveCounter;
    if (source.size != size)
        size = source.size;
    for (int c = 0; c < size; ++c) {
        for (int r = 0; r < size; ++r) {
            const BoardCell& from = source.cell(c, r);
            const Colour s = from.stone;
            // While territory is hidden every mark counts as empty, so switching it off clears the
            // marks through the same comparison.
            const Colour m = showTerritory ? from.mark : Colour::Empty;
            BoardCell& here = cell(c, r);
            // Has to be read before setStone, which overwrites the kind.
            const bool preview = isPreviewKind(point(c, r).kind);
            if (here.stone != s) {
                setStone(Position{c, r, 0.0f, 0.0f}, s);
                // A withdrawn preview uncovers the territory mark it stood on.
                if (preview && !isStoneColour(s) && isStoneColour(here.mark))
                    point(c, r).kind = here.mark == Colour::Black ? kindBlackMark : kindWhiteMark;
            } else if (preview)
                point(c, r).kind -= kindPreviewOffset; // played where it was previewed: stays put
            // Comes after the stone has been brought up to date, since the kind depends on both. A
            // white stone on a point marked Black is drawn as dead; on a point marked White it
            // stays plain.
            if (here.mark != m) {
                const Colour g = here.stone;
                float kind = kindNone;
                if (isStoneColour(g)) {
                    kind = g == Colour::Black ? kindBlack : kindWhite;
                    if (isStoneColour(m) && m != g)
                        kind += kindDeadOffset;
                } else if (isStoneColour(m)) {
                    // A mark gets a jittered place like a stone but must not push the stones
                    // around it.
                    placeStone(Position{c, r, 0.0f, 0.0f}, true);
                    kind = m == Colour::Black ? kindBlackMark : kindWhiteMark;
                }
                point(c, r).kind = kind;
                here.mark = m;
            }
        }
    }
}

void Board::setLabel(const Position& pos, const std::string& text, const Colour& stoneColour)
{
    BoardCell& c = cell(pos.col, pos.row);
    c.label = text;
    // Layer 1 is for labels on black stones; any other colour gives layer 2.
    c.labelLayer = stoneColour == Colour::Black ? 1 : 2;
}

void Board::clearLabel(const Position& pos)
{
    BoardCell& c = cell(pos.col, pos.row);
    c.label.clear();
    c.labelLayer = -1;
}

int Board::shownLabelLayer(const BoardCell& cell)
{
    const bool dead = isStoneColour(cell.stone) && isStoneColour(cell.mark) && cell.mark != cell.stone;
    // Swaps layers 1 and 2 for a stone that lies in the other colour's territory: 3 - 1 = 2 and 3
    // - 2 = 1. Other values, such as -1 for no label, pass unchanged.
    if (dead && (cell.labelLayer == 1 || cell.labelLayer == 2))
        return 3 - cell.labelLayer;
    return cell.labelLayer;
}

void Board::toggleTerritory()
{
    // From here on the choice counts as made by hand, so setAutoTerritory(false) will not undo it.
    autoTerritory = false;
    showTerritory = !showTerritory;
    ++version;
}

// Switches off only what it switched on itself. If territory is already shown by hand, turning
// this on changes nothing, and turning it off later leaves the territory visible. The version
// rises only on a real change.
void Board::setAutoTerritory(bool on)
{
    if (on) {
        if (!showTerritory) {
            showTerritory = true;
            autoTerritory = true;
            ++version;
        }
    } else if (autoTerritory && showTerritory) {
        showTerritory = false;
        autoTerritory = false;
        ++version;
    }
}

// The colour is that of the stones taken; anything other than White gives the black count.
int Board::capturedCount(const Colour& colour) const { return colour == Colour::White ? capturedWhite : capturedBlack; }

bool Board::isEmpty() const
{
    // Looks at the whole array, including cells beyond the current size, and so depends on clear
    // and parseShowboard leaving no stones there.
    return std::none_of(std::begin(cells), std::end(cells),
                        [](const BoardCell& c) { return c.stone != Colour::Empty; });
}
