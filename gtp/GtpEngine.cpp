#include "gtp/GtpEngine.h"

#include <sstream>

#include <fmt/format.h>

#include "game/PrintableText.h"

namespace {

// How much of an unusable reply a warning or the message line shows.
constexpr std::size_t shownReplyLimit = 40;

// Empty maps to itself, so asking for the opposite of a vacant point yields no colour.
Colour opposite(Colour stone)
{
    switch (stone) {
    case Colour::Black: return Colour::White;
    case Colour::White: return Colour::Black;
    default: return Colour::Empty;
    }
}

// The text of a list reply's first line after "= ".
std::string payloadOf(const std::string& line) { return line.size() > 2 ? line.substr(2) : std::string(); }

// The first word after the reply's '=' or '?'.
std::string payloadWord(const std::string& line)
{
    std::istringstream in(line.substr(1));
    std::string word;
    in >> word;
    return word;
}

// A letter, then digits: the form of a vertex, whatever board it fits. An
// engine that answered so may have played it on its own board.
bool vertexForm(const std::string& word)
{
    const auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    if (word.size() < 2 || !letter(word[0]))
        return false;
    return word.find_first_not_of("0123456789", 1) == std::string::npos;
}

} // namespace

GtpEngine::GtpEngine(const std::string& name, const std::string& exe, const std::string& args, const std::string& dir)
    : Engine(name, 0, TypePlayer | TypeComputer),
      GtpClient(exe, args, dir)
{}

GtpEngine::~GtpEngine()
{
    try {
        end();
    } catch (...) {
        // The engine may be gone; nothing to tell anybody.
    }
}

std::unique_ptr<GtpEngine> GtpEngine::start(const std::string& name, const std::string& exe, const std::string& args,
                                            const std::string& dir, std::chrono::milliseconds quick,
                                            std::chrono::milliseconds thinking)
{
    auto engine = std::make_unique<GtpEngine>(name, exe, args, dir);
    engine->setReplyTimeouts(quick, thinking);
    // An engine that is already dead, hangs or talks nonsense is caught here
    // rather than at the first move. Any answer in GTP form will do, a
    // refusal too; the command is the one every game starts with anyway.
    const auto reply = engine->issueCommand("boardsize 19");
    if (!reply.empty() && !engine->hasEnded())
        return engine;
    if (!reply.empty())
        throw std::runtime_error("it ended right after its first command");
    if (!engine->lastSkippedLine().empty())
        throw std::runtime_error(
            fmt::format("it gave no GTP reply to its first command within {} ms, only lines "
                        "that are not GTP, such as '{}'",
                        quick.count(), printableText(engine->lastSkippedLine(), shownReplyLimit)));
    throw std::runtime_error(fmt::format("it ended or gave no reply to its first command within {} ms", quick.count()));
}

bool GtpEngine::command(const std::string& text) { return succeeded(issueCommand(text)); }

Move GtpEngine::genmove(const Colour& colour)
{
    Move move{MoveType::None, Position{}, colour};
    unusable_ = {};
    const auto reply = issueCommand(colour == Colour::Black ? "genmove B" : "genmove W");
    if (reply.empty()) {
        Player::logger->warn("Invalid GTP response.");
        unusable_ = {"no reply", false};
        return move;
    }
    const std::string& first = reply.front();
    Player::logger->debug("Parsing move string [{}]", printableText(first, 200));
    const UnusableReply unusable{printableText(first, shownReplyLimit),
                                 first.front() == '=' && vertexForm(payloadWord(first))};
    // A move read from what is left of a cut reply might not be the one meant.
    if (lastReplyCut()) {
        Player::logger->warn("{}'s reply to genmove was longer than {} bytes and was cut: no move", getName(),
                             replyLimit);
        unusable_ = unusable;
        return move;
    }
    std::istringstream in(first);
    in >> move;
    // A vertex off the board in play (a lower-case or out-of-range one) is no move.
    if (move.type == MoveType::Play && !isOnBoard(move.pos, board_.size)) {
        Player::logger->warn("Move {} lies off the board of size {}",
                             printableText(payloadWord(first), shownReplyLimit), board_.size);
        move = Move{MoveType::None, Position{}, colour};
    }
    if (move.type == MoveType::None)
        unusable_ = unusable;
    return move;
}

bool GtpEngine::play(const Move& move) { return command("play " + formatMove(move)); }

bool GtpEngine::boardsize(int size)
{
    if (!command("boardsize " + std::to_string(size)))
        return false;
    // The engine's board is now empty and of this size; genmove checks its
    // moves against it.
    board_.clear(size);
    return true;
}

bool GtpEngine::fixed_handicap(int count, std::vector<Position>& stones)
{
    const auto reply = issueCommand("fixed_handicap " + std::to_string(count));
    if (!succeeded(reply))
        return false;
    stones.clear();
    std::istringstream in(payloadOf(reply.front()));
    for (Position pos; in >> pos;) {
        if (isOnBoard(pos, board_.size))
            stones.push_back(pos);
        else
            Player::logger->warn("Handicap stone {} lies off the board of size {}; skipped", formatVertex(pos),
                                 board_.size);
    }
    return true;
}

bool GtpEngine::komi(float komi)
{
    // A stream writes 6.5 as "6.5", where std::to_string would give "6.500000".
    std::ostringstream text;
    text << "komi " << komi;
    return command(text.str());
}

bool GtpEngine::clear() { return command("clear_board"); }

bool GtpEngine::undo() { return command("undo"); }

const Board& GtpEngine::showboard()
{
    // Marks from an earlier estimate do not belong to the position about to be read.
    board_.territoryReady = false;
    board_.parseShowboard(issueCommand("showboard"));
    return board_;
}

const Board& GtpEngine::territory(bool final, const Colour& colour)
{
    estimateTerritory(final, colour);
    return board_;
}

void GtpEngine::markOpposite(const Position& pos)
{
    if (!isOnBoard(pos, board_.size))
        return;
    auto& cell = board_.cell(pos.col, pos.row);
    cell.mark = opposite(cell.stone);
}

bool GtpEngine::parseVertexList(const Reply& reply, Colour mark)
{
    if (reply.empty() || reply.front().front() != '=' || reply.front().size() <= 2)
        return false;
    std::string text = payloadOf(reply.front()) + "\n";
    for (size_t i = 1; i < reply.size(); ++i)
        text += reply[i] + "\n";
    Player::logger->debug(text);

    std::istringstream in(text);
    for (Position pos; in >> pos;) {
        if (mark == Colour::Empty)
            markOpposite(pos);
        else if (isOnBoard(pos, board_.size))
            board_.cell(pos.col, pos.row).mark = mark;
    }
    return true;
}

bool GtpEngine::estimateTerritory(bool final, const Colour& colour)
{
    auto clearMarks = [this] {
        for (auto& cell : board_.cells)
            cell.mark = Colour::Empty;
    };

    // The order matters where lists overlap, because a later list overwrites the mark of an
    // earlier one.
    if (final) {
        Player::logger->debug("initial territory");
        clearMarks();
        Player::logger->debug("dead");
        parseVertexList(issueCommand("final_status_list dead"), Colour::Empty);
        Player::logger->debug("white");
        parseVertexList(issueCommand("final_status_list white_territory"), Colour::White);
        Player::logger->debug("black");
        parseVertexList(issueCommand("final_status_list black_territory"), Colour::Black);
        board_.territoryReady = true;
        return true;
    }

    const auto influence = issueCommand("initial_influence " + formatColour(colour) + " influence_regions");
    clearMarks();
    board_.parseInfluence(influence);

    // Runs after the influence is parsed, so the marks on dead stones replace what was there.
    const auto dragons = issueCommand("dragon_status");
    for (size_t i = 0; i < dragons.size(); ++i) {
        const auto& line = dragons[i];
        Player::logger->debug(line);
        std::istringstream in(line);
        char skipped = 0;
        if (i == 0)
            in >> skipped; // the reply's '='
        Position pos;
        char separator = 0, status = 0;
        // For "D4: dead" this reads D4, ':' and 'd'; the first letter alone decides.
        if (!(in >> pos) || !(in >> separator) || !(in >> status))
            continue;
        if (status != 'd')
            continue;
        const auto stones = issueCommand("dragon_stones " + formatVertex(pos));
        if (!succeeded(stones))
            continue;
        std::istringstream list(payloadOf(stones.front()));
        for (Position stone; list >> stone;)
            markOpposite(stone);
    }
    board_.territoryReady = true;
    return true;
}
