#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "game/Board.h"
#include "game/GameTypes.h"

// The referee's final judgement written into a board the way the engine
// player does after two passes: every mark cleared, dead stones marked with
// the opposite colour, then each side's territory list.

// Reads the vertices of a "final_status_list" reply. mark Empty: the colour
// opposite to the stone on the point. Vertices off the board are skipped.
inline void markVertexList(Board& board, const std::vector<std::string>& reply, Colour mark)
{
    if (reply.empty() || reply[0].size() <= 2 || reply[0][0] != '=')
        return;
    std::string text = reply[0].substr(2) + "\n";
    for (std::size_t i = 1; i < reply.size(); ++i)
        text += reply[i] + "\n";
    std::istringstream in(text);
    Position pos;
    while (in >> pos) {
        if (!isOnBoard(pos, board.size))
            continue;
        BoardCell& cell = board.cell(pos.col, pos.row);
        if (mark != Colour::Empty)
            cell.mark = mark;
        else
            cell.mark = cell.stone == Colour::Black   ? Colour::White
                        : cell.stone == Colour::White ? Colour::Black
                                                      : Colour::Empty;
    }
}

inline void markFinalTerritory(Board& board, const std::vector<std::string>& dead,
                               const std::vector<std::string>& white, const std::vector<std::string>& black)
{
    for (auto& cell : board.cells)
        cell.mark = Colour::Empty;
    markVertexList(board, dead, Colour::Empty);
    markVertexList(board, white, Colour::White);
    markVertexList(board, black, Colour::Black);
    board.territoryReady = true;
}

// White's lead from a "final_score" reply ("= W+6.5", "= B+1.5", "= 0").
inline bool readFinalScore(const std::vector<std::string>& reply, float& whiteLead)
{
    if (reply.empty() || reply[0].size() < 3 || reply[0][0] != '=')
        return false;
    std::string text = reply[0].substr(2);
    if (text == "0") {
        whiteLead = 0.0f;
        return true;
    }
    if (text.size() < 3 || (text[0] != 'W' && text[0] != 'B') || text[1] != '+')
        return false;
    whiteLead = std::stof(text.substr(2)) * (text[0] == 'W' ? 1.0f : -1.0f);
    return true;
}
