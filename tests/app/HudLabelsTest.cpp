/*
 * Feeds game states to HudLabels::update and reads the result back from the labels of a small
 * document. The state holds what the game says, and shown holds what the labels already display;
 * update writes where the two differ and returns whether the window needs a redraw. Most tests
 * therefore start with one update that settles the labels, then change the state and look at the
 * next call. The HudNames tests need no document: they check how fitName shortens a player's name.
 */
#include "GuiFixture.h"

#include "app/HudLabels.h"
#include "game/LocalHumanPlayer.h"

namespace {

// Some contents equal the start values of the shown record and some do not: "Komi: 0.5" and "?"
// have to be overwritten, while "hello" stays and so proves that an unchanged label is not
// written.
const char* const hud = R"(<rml><body id="game_window">
<div id="lblBlack" class="active">Black player</div><div id="lblWhite">White player</div>
<div id="cntBlack">Black: 0</div><div id="cntWhite">White: 0</div>
<div id="lblHandicap">Handicap: 0</div><div id="lblKomi">Komi: 0.5</div>
<div id="lblMessage">hello</div><div id="cmdPass">?</div><div id="lblHint"></div>
</body></rml>)";

class HudLabelsTest : public GuiFixture {
protected:
    void SetUp() override
    {
        GuiFixture::SetUp();
        // The first name has characters that are special in RML, so it shows whether names are
        // escaped before they go into a label.
        players = {"GNU Go <3.8> & co", "Other", LocalHumanPlayer().getName()};
        document = load("hud.rml", hud);
        ASSERT_NE(document, nullptr);
        // Entry 0 is Black and entry 1 is White; the values are indices into players, so Black is
        // the human and White is the engine with the special characters.
        state.playerIndex[0] = 2;
        state.playerIndex[1] = 0;
        state.komi = 6.5f;
    }
    // Passes the same shown record each time, so every call builds on what the one before it
    // displayed.
    bool update(bool running = false) { return HudLabels::update(document, state, shown, running, players); }
    // The id must be in the document, as the element is used without a null check.
    bool active(const char* id) { return document->GetElementById(id)->IsClassSet("active"); }

    std::vector<std::string> players; // the names by player index
    Rocket::Core::ElementDocument* document = nullptr;
    GameState state;        // the model's record
    HudLabels::Shown shown; // what the labels show
};

} // namespace

TEST_F(HudLabelsTest, FirstUpdateWritesNamesCaptionAndKomiOnly)
{
    EXPECT_TRUE(update());
    EXPECT_EQ(text(document, "lblBlack"), "Human");
    EXPECT_EQ(text(document, "lblWhite"), "GNU Go &lt;3.8&gt; &amp; co");
    EXPECT_EQ(text(document, "cmdPass"), "Play");
    EXPECT_EQ(text(document, "lblKomi"), "Komi: 6.5");
    // Equal to the start values: the document's own content stays.
    EXPECT_EQ(text(document, "cntBlack"), "Black: 0");
    EXPECT_EQ(text(document, "lblHandicap"), "Handicap: 0");
    EXPECT_EQ(text(document, "lblMessage"), "hello");
    EXPECT_TRUE(active("lblBlack"));
    EXPECT_FALSE(update()); // nothing changed: no GUI call, no redraw
}

TEST_F(HudLabelsTest, NameChangeAsksForARedraw)
{
    update();
    state.playerIndex[1] = 1;
    EXPECT_TRUE(update()); // an idle window draws nothing else that would show it
    EXPECT_EQ(text(document, "lblWhite"), "Other");
}

TEST_F(HudLabelsTest, CaptionFollowsTheGame)
{
    // The caption depends on two things: a running game gives "Pass", a stopped one gives "Play"
    // while there is no reason for an end, and "New" once there is one.
    update();
    EXPECT_TRUE(update(true));
    EXPECT_EQ(text(document, "cmdPass"), "Pass");
    state.overReason = GameOverReason::Resignation;
    EXPECT_TRUE(update(false));
    EXPECT_EQ(text(document, "cmdPass"), "New");
}

TEST_F(HudLabelsTest, ActiveClassFollowsTheSideToMove)
{
    update();
    // Black stands between White and Empty so that the marked label changes at every step and
    // update has something to report. Empty marks White's label, as everything other than Black
    // does.
    for (Colour colour : {Colour::White, Colour::Black, Colour::Empty}) {
        state.colourToMove = colour;
        EXPECT_TRUE(update());
        EXPECT_EQ(active("lblBlack"), colour == Colour::Black);
        EXPECT_EQ(active("lblWhite"), colour != Colour::Black);
    }
}

TEST_F(HudLabelsTest, CountsHandicapAndMessages)
{
    update();
    // The counts cross over: captured black stones are shown on White's label and captured white
    // stones on Black's, so 3 appears after "White:".
    state.capturedBlack = 3;
    state.capturedWhite = 1;
    state.handicap = 4;
    state.message = GameMessage::BlackPasses;
    EXPECT_TRUE(update());
    EXPECT_EQ(text(document, "cntWhite"), "White: 3");
    EXPECT_EQ(text(document, "cntBlack"), "Black: 1");
    EXPECT_EQ(text(document, "lblHandicap"), "Handicap: 4");
    EXPECT_EQ(text(document, "lblMessage"), "Black passes");

    struct Case {
        GameMessage message;
        float score;
        const char* text;
    } cases[] = {
        {GameMessage::WhitePasses, 0, "White passes"},
        {GameMessage::WhiteWinsByResignation, 1, "White wins by resignation."},
        {GameMessage::BlackWinsByResignation, -1, "Black wins by resignation."},
        {GameMessage::None, 0, ""},
        {GameMessage::NoResult, 0, ""},
    };
    for (const auto& c : cases) {
        state.message = c.message;
        state.breakdown.score = c.score;
        // None and NoResult both give an empty text, so going from one to the other changes
        // nothing to be seen; only the text is checked here.
        update();
        EXPECT_EQ(text(document, "lblMessage"), c.text);
    }
}

TEST_F(HudLabelsTest, ScoreShowsTheBreakdownUntilTheNextGame)
{
    update();
    state.capturedBlack = 3;
    state.capturedWhite = 1;
    state.overReason = GameOverReason::TwoPasses;
    state.message = GameMessage::WhiteWinsByScore;
    // The numbers agree with each other: White has 3 + 1 + 11 = 15 and with the komi of 6.5 gets
    // 21.5, Black has 1 + 0 + 8 = 9, and the difference is the score of 12.5.
    state.breakdown = ScoreBreakdown{8, 11, 1, 0, 3, 1, 12.5f, GameOverReason::TwoPasses};
    EXPECT_TRUE(update());
    EXPECT_EQ(text(document, "lblMessage"), "White wins by 12.5");
    EXPECT_EQ(text(document, "cntWhite"), "White: 3 + 1 + 11");
    EXPECT_EQ(text(document, "cntBlack"), "Black: 1 + 0 + 8");
    EXPECT_FALSE(update()); // the breakdown stays

    state.message = GameMessage::BlackWinsByScore;
    // A negative score is a win for Black; the text names the winner and shows the number without
    // its sign.
    state.breakdown.score = -3.5f;
    update();
    EXPECT_EQ(text(document, "lblMessage"), "Black wins by 3.5");

    // Players and komi are put back to the same values, so only the counts and the message differ
    // from what is shown. Without a finished game the counts return to their short form.
    state = GameState{}; // a new game
    state.playerIndex[0] = 2;
    state.playerIndex[1] = 0;
    state.komi = 6.5f;
    update();
    EXPECT_EQ(text(document, "cntWhite"), "White: 0");
    EXPECT_EQ(text(document, "cntBlack"), "Black: 0");
    EXPECT_EQ(text(document, "lblMessage"), "");
}

TEST_F(HudLabelsTest, APreviewStoneSaysThatASecondClickPlaysIt)
{
    update();
    state.stonePreview = true; // the first click
    EXPECT_TRUE(update());
    EXPECT_EQ(text(document, "lblHint"), "Click again to play this stone");
    EXPECT_FALSE(update());
    state.stonePreview = false; // the second click, a side change or a new game
    EXPECT_TRUE(update());
    EXPECT_EQ(text(document, "lblHint"), "");
}

TEST(HudNames, AWordTooLongForTheCardEndsInAnEllipsis)
{
    // The limit is a width and not a number of letters, and it holds for each word by itself: in
    // "Superlongenginename 2.0" only the first word is cut and " 2.0" stays. The ellipsis needs
    // room too, so eleven letters become nine and the ellipsis, although ten would fit.
    struct Case {
        const char* name;
        const char* shown;
    } cases[] = {
        {"GNU Go (level 1)", "GNU Go (level 1)"},
        {"", ""},
        {"abcdeghkno", "abcdeghkno"}, // ten lower-case letters fit
        {"abcdeghknop", "abcdeghkn\u2026"},
        {"lillifilli", "lillifilli"}, // narrow letters take less room
        {"Superlongenginename 2.0", "Superlong\u2026 2.0"},
        {"WWWWWWWW", "WWWW\u2026"}, // wide letters take more room
        {"\u00c5\u00c5\u00c5\u00c5\u00c5\u00c5\u00c5\u00c5\u00c5\u00c5",
         "\u00c5\u00c5\u00c5\u00c5\u00c5\u00c5\u2026"}, // cut between letters, not inside one
    };
    for (const Case& c : cases)
        EXPECT_EQ(HudLabels::fitName(c.name), c.shown) << c.name;
}

TEST(HudNames, ANameOfAnyLengthIsCutAtAWordToAFewLinesOfText)
{
    const std::string ellipsis = "\u2026";
    // One name of 20000 short words, 120000 characters in all, and one single word of 20000
    // letters that take two bytes each in UTF-8.
    std::string words, letters;
    for (int i = 0; i < 20000; ++i) {
        words += i % 2 ? "engine " : "long ";
        letters += "\u00c5";
    }
    for (const std::string& name : {words, letters}) {
        const std::string shown = HudLabels::fitName(name);
        // Counted in bytes, with the ellipsis included.
        EXPECT_LT(shown.size(), 200u);
        ASSERT_GT(shown.size(), ellipsis.size());
        EXPECT_EQ(shown.substr(shown.size() - ellipsis.size()), ellipsis);
    }
    const std::string shown = HudLabels::fitName(words);
    // What is left without the ellipsis must be an unchanged beginning of the name, and the next
    // character of the name must be a blank, so no word is split and no blank is left before the
    // ellipsis.
    const std::string kept = shown.substr(0, shown.size() - ellipsis.size());
    EXPECT_EQ(words.substr(0, kept.size()), kept);
    EXPECT_EQ(words[kept.size()], ' ') << "cut at a word";
    EXPECT_GT(kept.size(), 100u) << "far more than two card lines show";
    // One endless word after a short one: cut between its letters.
    EXPECT_EQ(HudLabels::fitName("A " + std::string(10000, 'x')), "A xxxxxxxxx\u2026");
    // A name within the bound is left as it is.
    const std::string medium = words.substr(0, 150);
    // The 150 characters end in the "e" of a started "engine". They come back unchanged, so the
    // length limit is not below 150, and a name under it is not trimmed to whole words.
    EXPECT_EQ(HudLabels::fitName(medium), medium);
}

TEST_F(HudLabelsTest, MissingLabelsAreSkippedAndLookedForAgain)
{
    Rocket::Core::ElementDocument* bare = load("bare.rml", "<rml><body id=\"game_window\"></body></rml>");
    ASSERT_NE(bare, nullptr);
    // The caption and the names differ from what is shown, but there is no label to write them to,
    // so no redraw is asked for.
    EXPECT_FALSE(HudLabels::update(bare, state, shown, true, players));
    EXPECT_EQ(shown.passCaption, "xxx"); // not found: not taken as shown
    EXPECT_EQ(shown.playerIndex[0], 2);  // names are taken as shown anyway
    // A null document is accepted and also changes nothing.
    EXPECT_FALSE(HudLabels::update(nullptr, state, shown, true, players));
}
