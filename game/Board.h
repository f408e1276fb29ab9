#pragma once

#include <cassert>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <spdlog/logger.h>

#include "game/GameTypes.h"

// One point of the position as the referee reports it, plus the label the
// view writes on its stone.
struct BoardCell {
    Colour stone = Colour::Empty;
    // The side whose area the point belongs to; a stone marked with the
    // other colour is dead.
    Colour mark = Colour::Empty;
    std::string label;
    std::int32_t labelLayer = -1; // -1 none, 1 on a Black stone, 2 on a White stone
    float x = 0.0f;               // display position, the same as its BoardPoint's
    float y = 0.0f;
};

// One display record of the scene's stone block, uploaded unchanged.
struct BoardPoint {
    float x = 0.0f; // point spacings from the board centre, offset included
    float y = 0.0f;
    float kind = 0.0f;  // see the Kind constants of Board
    float angle = 0.0f; // stone rotation
};
static_assert(sizeof(BoardPoint) == 16, "the stone block packs four floats per point");

// A position as the referee reports it, with what the view needs to draw it.
// A plain value with no lock; its owner's lock rules apply. Positions handed
// to its operations must lie on the board (asserted, never checked at run
// time). Every operation takes the column first, as cell(col, row) does. The
// two arrays keep their own layouts, each computed only by its index helper:
// cells col * 19 + row whatever the size, points row * N + col, the order the
// scene's stone block reads them in.
class Board {
public:
    static constexpr int maxSize = 19;
    static constexpr int pointCount = maxSize * maxSize;

    // BoardPoint::kind values.
    static constexpr float kindNone = 0.0f;
    static constexpr float kindBlackMark = 2.0f;
    static constexpr float kindWhiteMark = 3.0f;
    static constexpr float kindBlack = 5.0f;
    static constexpr float kindWhite = 6.0f;
    static constexpr float kindDeadOffset = 0.5f;     // added to a stone in the other side's area
    static constexpr float kindPreviewOffset = 0.25f; // added to a stone shown before it is played

    explicit Board(int size);
    // Copies everything, the generator's state included: the copy draws the
    // same numbers as the original would.
    Board(const Board&) = default;
    // Copies the position only (stones, marks, labels, points, size, captured
    // counts, territoryReady); this board keeps its logger, counters, display
    // switches, jitter settings and generator.
    Board& operator=(const Board& other);

    // An empty board of the given size; counters reset, version + 1.
    void clear(int size);

    // Stones, size and captured counts from a "showboard" reply. False leaves
    // the board exactly as it was.
    bool parseShowboard(const std::vector<std::string>& lines);
    // Territory marks from an "initial_influence ... influence_regions" reply,
    // read for the current size. Stones and version are not touched.
    bool parseInfluence(const std::vector<std::string>& lines);

    // Puts (Black, White) or removes (anything else) a stone; a new stone
    // gets its jitter and pushes touching neighbours.
    void setStone(const Position& pos, const Colour& colour);
    // setStone at the pointer's place inside its point, mapped onto the jitter range.
    void setStoneAtPointer(const Position& pos, const Colour& colour);
    // setStoneAtPointer with the preview kind, so the scene draws the stone as not yet played;
    // the next updateFrom removes it, or keeps it as a plain stone once the source holds it.
    void setPreviewStone(const Position& pos, const Colour& colour);
    static bool isPreviewKind(float kind);
    // Display position of one stone or marker; returns the largest push value.
    double placeStone(const Position& pos, bool noPush);
    // The stone at "from" has moved: pushes the one at "to" away if they
    // touch, and on from there. Returns the largest push value.
    double fixStone(int fromCol, int fromRow, int toCol, int toRow);

    // Brings this (the view's) board to the source's position, placing only
    // the stones and markers that changed.
    void updateFrom(const Board& source);

    void setLabel(const Position& pos, const std::string& text, const Colour& stoneColour);
    void clearLabel(const Position& pos);
    // The layer a cell's label is drawn in: the ink that reads over what lies
    // under it. A dead stone carries the square of the side whose area it is
    // in, so its number takes the other ink. -1 for no label.
    static int shownLabelLayer(const BoardCell& cell);

    // The user's switch: always leaves the display off or on by the user.
    void toggleTerritory();
    // On: switches an off display on automatically. Off: switches off only a
    // display that was switched on automatically.
    void setAutoTerritory(bool on);

    // capturedWhite for White, capturedBlack for any other colour.
    int capturedCount(const Colour& colour) const;
    // No stone on any of the 361 cells.
    bool isEmpty() const;

    static int cellIndex(int col, int row)
    {
        assert(col >= 0 && col < maxSize && row >= 0 && row < maxSize);
        return col * maxSize + row;
    }
    int pointIndex(int col, int row) const
    {
        assert(col >= 0 && col < size && row >= 0 && row < size);
        return row * size + col;
    }
    BoardCell& cell(int col, int row) { return cells[cellIndex(col, row)]; }
    const BoardCell& cell(int col, int row) const { return cells[cellIndex(col, row)]; }
    BoardPoint& point(int col, int row) { return points[pointIndex(col, row)]; }
    const BoardPoint& point(int col, int row) const { return points[pointIndex(col, row)]; }

    std::shared_ptr<spdlog::logger> logger;
    BoardPoint points[pointCount];
    BoardCell cells[pointCount];
    std::int32_t capturedBlack = 0; // Black stones captured (White's prisoners)
    std::int32_t capturedWhite = 0; // White stones captured (Black's prisoners)
    std::int32_t size;
    float jitterLimit = 0.0f;   // offsets clamped to +-3 x this; set by the view's owner
    float stoneDistance = 0.0f; // push trigger distance in point spacings; set by the view's owner
    std::mt19937 jitterEngine;  // default seed 5489
    std::normal_distribution<float> jitterDistribution{0.0f, 0.05f};
    std::int32_t moveCounter = 1;
    // Change counter, compared by the view; only changes matter. Unsigned so
    // that it wraps.
    std::uint32_t version;
    bool showTerritory = false;
    bool autoTerritory = false;
    bool territoryReady = false;  // marks estimated after the latest showboard
    double collisionVolume = 0.0; // largest push since the owner last reset it

private:
    double pushStone(int fromCol, int fromRow, int toCol, int toRow, int& budget);
};
static_assert(sizeof(Board::points) == 361 * 16, "the stone block is 5,776 bytes");
