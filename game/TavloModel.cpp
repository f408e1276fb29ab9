#include "game/TavloModel.h"

#include <algorithm>

#include "game/Logger.h"

TavloModel::TavloModel(ElementGame* owner, int size, int handicap, float komi)
    : owner(owner),
      logger(consoleLogger())
{
    logger->info("Preloading sounds...");
    newGame(size, handicap, komi);
}

void TavloModel::newGame(int size, int newHandicap, float newKomi)
{
    std::lock_guard guard(modelLock);
    board.clear(size);
    history.clear();
    standing.clear();
    passSeen = false;
    gameOver = false;
    gameStarted = false;
    // The sides stay assigned across games, and a wait the UI shows outlasts the reset.
    GameState fresh;
    std::copy(std::begin(record.playerIndex), std::end(record.playerIndex), std::begin(fresh.playerIndex));
    fresh.waiting = record.waiting;
    fresh.waitingFor = record.waitingFor;
    record = fresh;
    setKomi(newKomi == 0.0f ? defaultKomi(newHandicap) : newKomi);
    setHandicap(newHandicap, {});
    droppedBlack = 0;
    droppedWhite = 0;
    computeBoardMetrics(metrics, board.size);
}

void TavloModel::onMove(const Move& move)
{
    logger->debug("LOCK model");
    std::lock_guard guard(modelLock);
    history.push_back(move);
    // A refusal or a stop is said until the next move that counts.
    if (record.message >= GameMessage::IllegalMove)
        record.message = GameMessage::None;
    record.messageSubject.clear();
    record.messageMove.clear();
    if (move.type == MoveType::Play || move.type == MoveType::Pass)
        standing.push_back(move);

    GameOverReason ends = GameOverReason::None;
    switch (move.type) {
    case MoveType::Pass:
        if (passSeen) {
            ends = GameOverReason::TwoPasses;
        } else {
            passSeen = true;
            // The colour to move is the passing side.
            record.message = record.colourToMove == Colour::Black ? GameMessage::BlackPasses : GameMessage::WhitePasses;
        }
        break;
    case MoveType::Resign: ends = GameOverReason::Resignation; break;
    default:
        passSeen = false;
        record.message = GameMessage::None;
        break;
    }
    if (ends != GameOverReason::None) {
        record.overReason = ends;
        // After two passes the display comes on by itself, so the game thread
        // fetches the final territory that the score is counted from.
        if (ends == GameOverReason::TwoPasses)
            board.setAutoTerritory(true);
        gameOver = true;
        logger->debug("Main Over! Reason {}", static_cast<int>(ends));
    }
    // The game thread has already turned the colour for each move the referee undid.
    if (move.type != MoveType::Undo)
        turn();
}

void TavloModel::showMessage(GameMessage message, const std::string& subject, const std::string& move)
{
    std::lock_guard guard(modelLock);
    record.message = message;
    record.messageSubject = subject;
    record.messageMove = move;
}

Colour TavloModel::changeTurn()
{
    std::lock_guard guard(modelLock);
    // The game thread turns the colour once for each move the referee undid.
    if (!standing.empty())
        standing.pop_back();
    return turn();
}

void TavloModel::setHandicap(int count, const std::vector<Position>& stones)
{
    record.handicap = count;
    handicapStones = stones;
}

std::vector<Move> TavloModel::movesOnBoard() const
{
    std::vector<Move> moves;
    moves.reserve(handicapStones.size() + standing.size());
    for (const auto& stone : handicapStones)
        moves.push_back(Move{MoveType::Play, stone, Colour::Black});
    moves.insert(moves.end(), standing.begin(), standing.end());
    return moves;
}

int TavloModel::newestStone(Move& stone) const
{
    for (auto at = standing.rbegin(); at != standing.rend(); ++at)
        if (at->type == MoveType::Play) {
            stone = *at;
            return static_cast<int>(standing.rend() - at);
        }
    stone = Move{};
    return 0;
}

Colour TavloModel::turn()
{
    if (record.colourToMove == Colour::Black)
        record.colourToMove = Colour::White;
    else if (record.colourToMove == Colour::White)
        record.colourToMove = Colour::Black;
    logger->debug("changeTurn = {}", formatColour(record.colourToMove));
    return record.colourToMove;
}

void TavloModel::onBoardChanged(const Board& referee)
{
    logger->debug("LOCK board");
    std::lock_guard guard(modelLock);
    board = referee;
    ++board.version;
    ++board.moveCounter;
    record.capturedBlack = board.capturedCount(Colour::Black);
    record.capturedWhite = board.capturedCount(Colour::White);
    dropCapturedStones(metrics, record.capturedBlack, record.capturedWhite);
    logger->debug("over {} ready {}", gameOver, referee.territoryReady);
    // Two passes are scored only from marks estimated after the latest
    // showboard; a resignation at the board that follows it.
    if (gameOver && (referee.territoryReady || record.overReason == GameOverReason::Resignation))
        countScore(history.empty() ? Move{} : history.back(), record.breakdown);
}

void TavloModel::countScore(const Move& last, ScoreBreakdown& out)
{
    float score;
    if (record.overReason == GameOverReason::TwoPasses) {
        out.blackTerritory = out.whiteTerritory = out.deadBlack = out.deadWhite = 0;
        out.capturedBlack = board.capturedCount(Colour::Black);
        out.capturedWhite = board.capturedCount(Colour::White);
        // Cells beyond the board size carry no marks: every estimate clears all 361.
        for (const BoardCell& cell : board.cells) {
            if (cell.mark == Colour::Empty || cell.mark == cell.stone)
                continue; // unmarked, or a living stone
            if (cell.stone == Colour::Empty) {
                if (cell.mark == Colour::White)
                    ++out.whiteTerritory;
                else if (cell.mark == Colour::Black)
                    ++out.blackTerritory;
            } else if (cell.stone == Colour::Black && cell.mark == Colour::White) {
                ++out.deadBlack;
                ++out.whiteTerritory;
            } else if (cell.stone == Colour::White && cell.mark == Colour::Black) {
                ++out.deadWhite;
                ++out.blackTerritory;
            }
        }
        const int points = out.whiteTerritory + out.deadBlack + out.capturedBlack - out.blackTerritory - out.deadWhite -
                           out.capturedWhite;
        score = static_cast<float>(points) + komi();
    } else {
        // A resignation; any colour but Black counts as White's.
        score = last.colour == Colour::Black ? 1.0f : -1.0f;
    }
    out.score = score;
    out.reason = record.overReason;
    if (record.overReason == GameOverReason::TwoPasses)
        record.message = score > 0.0f ? GameMessage::WhiteWinsByScore : GameMessage::BlackWinsByScore;
    else
        record.message = score > 0.0f ? GameMessage::WhiteWinsByResignation : GameMessage::BlackWinsByResignation;
}

void TavloModel::dropCapturedStones(const BoardMetrics& metrics, int capturedBlack, int capturedWhite)
{
    if (capturedBlack != droppedBlack || capturedWhite != droppedWhite) {
        // New stones of the first bowl in slot order, then the second bowl's.
        // A count that went down drops nothing; when it rises again the freed
        // slots get new places. A full bowl takes no more stones.
        glm::vec3* first = bowlStones;
        glm::vec3* second = bowlStones + bowlSlots;
        for (int k = std::max(droppedBlack, 0); k < std::min(capturedBlack, bowlSlots); ++k)
            first[k] = bowlDrop.restingPlace(metrics, metrics.bowlCentres[0], first, k);
        for (int k = std::max(droppedWhite, 0); k < std::min(capturedWhite, bowlSlots); ++k)
            second[k] = bowlDrop.restingPlace(metrics, metrics.bowlCentres[1], second, k);
        droppedBlack = capturedBlack;
        droppedWhite = capturedWhite;
    }
    // The newest stones of each bowl, oldest first.
    const int fromBlack = std::max(std::min(capturedBlack, bowlSlots) - ddcPerBowl, 0);
    const int fromWhite = std::max(std::min(capturedWhite, bowlSlots) - ddcPerBowl, 0);
    for (int n = 0; n < ddcPerBowl; ++n) {
        ddc[n] = bowlStones[fromBlack + n];
        ddc[ddcPerBowl + n] = bowlStones[bowlSlots + fromWhite + n];
    }
}
