#include "app/HudLabels.h"

#include <algorithm>
#include <string_view>

#include "game/GameThread.h"

namespace {

constexpr int textLimit = 128;
constexpr const char* previewHint = "Click again to play this stone";

// A name from the engines folder is text, not markup.
Rocket::Core::String escaped(const std::string& text)
{
    // The ampersand is replaced too, so a name that already looks like an entity appears as typed.
    Rocket::Core::String out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        default: out += c;
        }
    }
    return out;
}

// A player card holds a word of about ten lower-case letters of its name
// font; both are sized in em, so this holds at every window size. A name
// wraps at its blanks, so only a longer word would stick out.
constexpr float wordRoom = 10.0f;
constexpr float ellipsisWidth = 1.0f;

bool continuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// A letter's width in lower-case letters, rounded up for safety.
float letterWidth(const std::string& letter)
{
    if (letter.size() > 1)
        return 1.5f;
    const char c = letter[0];
    if (std::string_view("ilIjtfr.,:;'!|()[]-").find(c) != std::string_view::npos)
        return 0.6f;
    if (std::string_view("mwMW@%").find(c) != std::string_view::npos)
        return 2.0f;
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return 1.5f;
    return 1.0f;
}

// The word as shown: whole when it fits, else cut where the ellipsis still fits.
std::string fitWord(const std::string& word)
{
    std::vector<std::string> letters;
    for (std::size_t i = 0; i < word.size();) {
        std::size_t next = i + 1;
        while (next < word.size() && continuationByte(word[next]))
            ++next;
        letters.push_back(word.substr(i, next - i));
        i = next;
    }
    float total = 0.0f;
    for (const std::string& letter : letters)
        total += letterWidth(letter);
    if (total <= wordRoom)
        return word;
    std::string kept;
    float width = ellipsisWidth;
    for (const std::string& letter : letters) {
        width += letterWidth(letter);
        if (width > wordRoom)
            break;
        kept += letter;
    }
    return kept + "\u2026";
}

// Two lines of a card show far fewer letters than this; the visible cut is the
// layout's own. Cutting here keeps the label's text, and so the work of laying it
// out and drawing it, small whatever the engines folder holds.
constexpr std::size_t nameLimit = 160; // bytes

} // namespace

std::string HudLabels::fitName(const std::string& full)
{
    std::string name = full;
    if (name.size() > nameLimit) {
        std::size_t cut = name.rfind(' ', nameLimit);
        // Within one long word the cut goes between letters; the word is cut shorter below.
        if (cut == std::string::npos || cut < nameLimit / 2) {
            cut = nameLimit;
            while (cut > 0 && continuationByte(name[cut]))
                --cut;
        }
        name = name.substr(0, cut) + "\u2026";
    }
    std::string out;
    std::size_t from = 0;
    while (from <= name.size()) {
        const std::size_t blank = std::min(name.find(' ', from), name.size());
        out += fitWord(name.substr(from, blank - from));
        if (blank < name.size())
            out += ' ';
        from = blank + 1;
    }
    return out;
}

Rocket::Core::String HudLabels::messageText(const GameState& state)
{
    switch (state.waiting) {
    case Wait::Engine:
        return Rocket::Core::String(textLimit, "Waiting for %s\u2026", escaped(state.waitingFor).CString());
    case Wait::Score: return "Counting the score\u2026";
    case Wait::Start: return Rocket::Core::String(textLimit, "Starting %s\u2026", escaped(state.waitingFor).CString());
    case Wait::None: break;
    }
    switch (state.message) {
    case GameMessage::WhitePasses: return "White passes";
    case GameMessage::BlackPasses: return "Black passes";
    case GameMessage::WhiteWinsByResignation: return "White wins by resignation.";
    case GameMessage::BlackWinsByResignation: return "Black wins by resignation.";
    case GameMessage::WhiteWinsByScore:
        return Rocket::Core::String(textLimit, "White wins by %.1f", static_cast<double>(state.breakdown.score));
    case GameMessage::BlackWinsByScore:
        return Rocket::Core::String(textLimit, "Black wins by %.1f", -static_cast<double>(state.breakdown.score));
    case GameMessage::IllegalMove:
        return Rocket::Core::String(textLimit, "%s is not a legal move", escaped(state.messageSubject).CString());
    case GameMessage::EngineStopped:
        return Rocket::Core::String(textLimit, "%s has stopped: press New game to start it again",
                                    escaped(state.messageSubject).CString());
    case GameMessage::EngineMoveRefused:
        return Rocket::Core::String(
            textLimit, "%s's move %s was refused %d times in a row: the game stops; press New game to play on",
            escaped(state.messageSubject).CString(), escaped(state.messageMove).CString(), GameThread::refusalLimit);
    case GameMessage::EngineReplyUnusable:
        return Rocket::Core::String(
            textLimit, "%s gave no usable move %d times in a row (%s): the game stops; press New game to play on",
            escaped(state.messageSubject).CString(), GameThread::refusalLimit, escaped(state.messageMove).CString());
    case GameMessage::EngineLeftOut:
        return Rocket::Core::String(textLimit, "Left out, could not be started: %s",
                                    escaped(state.messageSubject).CString());
    default: return "";
    }
}

namespace {

// The labels of one document; a label the document lacks is skipped.
struct Labels {
    Rocket::Core::ElementDocument* document;

    Rocket::Core::Element* find(const char* id) const { return document ? document->GetElementById(id) : nullptr; }
    // Returns whether the label is there.
    bool write(const char* id, const Rocket::Core::String& text) const
    {
        Rocket::Core::Element* label = find(id);
        if (label != nullptr)
            label->SetInnerRML(text);
        return label != nullptr;
    }
};

using Shown = HudLabels::Shown;

// A name is taken as shown even without its label: it is not looked for again.
bool showNames(const Labels& labels, const GameState& state, Shown& shown, const std::vector<std::string>& names)
{
    bool redraw = false;
    const char* nameLabels[2] = {"lblBlack", "lblWhite"};
    for (int side = 0; side < 2; ++side) {
        if (state.playerIndex[side] == shown.playerIndex[side])
            continue;
        const int index = state.playerIndex[side];
        // An idle window draws no frame of its own: the new name asks for one.
        if (index >= 0 && index < static_cast<int>(names.size()))
            redraw |= labels.write(nameLabels[side], escaped(HudLabels::fitName(names[static_cast<size_t>(index)])));
        shown.playerIndex[side] = index;
    }
    return redraw;
}

bool showPassCaption(const Labels& labels, const GameState& state, Shown& shown, bool running)
{
    const char* caption = state.overReason != GameOverReason::None ? "New" : running ? "Pass" : "Play";
    if (shown.passCaption == caption || !labels.write("cmdPass", caption))
        return false;
    shown.passCaption = caption;
    return true;
}

// The card of the side to move is the active one.
bool showSideToMove(const Labels& labels, const GameState& state, Shown& shown)
{
    if (state.colourToMove == shown.colourToMove)
        return false;
    bool redraw = false;
    const bool blackToMove = state.colourToMove == Colour::Black;
    if (Rocket::Core::Element* black = labels.find("lblBlack")) {
        black->SetClass("active", blackToMove);
        shown.colourToMove = state.colourToMove;
        redraw = true;
    }
    if (Rocket::Core::Element* white = labels.find("lblWhite")) {
        white->SetClass("active", !blackToMove);
        shown.colourToMove = state.colourToMove;
        redraw = true;
    }
    return redraw;
}

bool showCaptures(const Labels& labels, const GameState& state, Shown& shown)
{
    if (state.capturedBlack == shown.capturedBlack && state.capturedWhite == shown.capturedWhite &&
        state.breakdown.reason == shown.breakdown.reason)
        return false;
    bool redraw = labels.write("cntWhite", Rocket::Core::String(textLimit, "White: %d", state.capturedBlack));
    redraw |= labels.write("cntBlack", Rocket::Core::String(textLimit, "Black: %d", state.capturedWhite));
    shown.capturedBlack = state.capturedBlack;
    shown.capturedWhite = state.capturedWhite;
    shown.breakdown.reason = state.breakdown.reason;
    return redraw;
}

bool showHandicapAndKomi(const Labels& labels, const GameState& state, Shown& shown)
{
    bool redraw = false;
    if (state.handicap != shown.handicap &&
        labels.write("lblHandicap", Rocket::Core::String(textLimit, "Handicap: %d", state.handicap))) {
        shown.handicap = state.handicap;
        redraw = true;
    }
    if (!(state.komi == shown.komi) &&
        labels.write("lblKomi", Rocket::Core::String(textLimit, "Komi: %.1f", static_cast<double>(state.komi)))) {
        shown.komi = state.komi;
        redraw = true;
    }
    return redraw;
}

// The message with the scene's problem after it; a score also spells out
// the counts behind it.
bool showMessage(const Labels& labels, const GameState& state, Shown& shown, const Rocket::Core::String& sceneProblem)
{
    if (state.message == shown.message && state.messageSubject == shown.messageSubject &&
        state.messageMove == shown.messageMove && state.waiting == shown.waiting &&
        state.waitingFor == shown.waitingFor && sceneProblem == shown.sceneProblem)
        return false;
    shown.message = state.message;
    shown.messageSubject = state.messageSubject;
    shown.messageMove = state.messageMove;
    shown.waiting = state.waiting;
    shown.waitingFor = state.waitingFor;
    shown.sceneProblem = sceneProblem;
    if (state.message == GameMessage::WhiteWinsByScore || state.message == GameMessage::BlackWinsByScore) {
        const ScoreBreakdown& score = state.breakdown;
        labels.write("cntWhite", Rocket::Core::String(textLimit, "White: %d + %d + %d", score.capturedBlack,
                                                      score.deadBlack, score.whiteTerritory));
        labels.write("cntBlack", Rocket::Core::String(textLimit, "Black: %d + %d + %d", score.capturedWhite,
                                                      score.deadWhite, score.blackTerritory));
    }
    const Rocket::Core::String text = HudLabels::messageText(state);
    labels.write("lblMessage", sceneProblem.empty() ? text
                               : text.empty()       ? sceneProblem
                                                    : Rocket::Core::String(text + " · " + sceneProblem));
    return true;
}

// Nothing else tells that the stone after the first click is only a preview.
bool showPreviewHint(const Labels& labels, const GameState& state, Shown& shown)
{
    if (state.stonePreview == shown.stonePreview || !labels.write("lblHint", state.stonePreview ? previewHint : ""))
        return false;
    shown.stonePreview = state.stonePreview;
    return true;
}

} // namespace

bool HudLabels::update(Rocket::Core::ElementDocument* document, const GameState& state, Shown& shown, bool running,
                       const std::vector<std::string>& names, const Rocket::Core::String& sceneProblem)
{
    const Labels labels{document};
    bool redraw = showNames(labels, state, shown, names);
    redraw |= showPassCaption(labels, state, shown, running);
    redraw |= showSideToMove(labels, state, shown);
    redraw |= showCaptures(labels, state, shown);
    redraw |= showHandicapAndKomi(labels, state, shown);
    redraw |= showMessage(labels, state, shown, sceneProblem);
    redraw |= showPreviewHint(labels, state, shown);
    return redraw;
}
