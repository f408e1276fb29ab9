/*
 * Checks layout by loading small bodies into a test context and comparing element boxes, line
 * splits and drawn vertices with expected values. Plain boxes and line clamping are table-driven:
 * a row supplies style, body and result, and one test body runs for each row. Tests that involve
 * text build on a fixture that loads a font first, and mostly compare one measured width with
 * another instead of fixed pixel values. For clamping, the visible lines are rebuilt from the
 * fragments of the text elements. Changes made after loading show in the boxes only once the
 * context has been updated.
 */
#include "RocketFixture.h"

#include <cmath>

#include "ElementText.h"

using namespace Rocket::Core;

// One row of the box table: rcss and body are loaded together, then the element with this id is
// measured.
struct BoxCase {
    // Also becomes the test's name suffix, so it has to be unique in the table and made of
    // letters, digits or underscores.
    const char* name;
    const char* rcss;
    const char* body;
    const char* id;
    float x, y, width, height;  // border box in context coordinates
};

// Names the case in test listings and failures, the same in every build.
void PrintTo(const BoxCase& c, std::ostream* os) { *os << c.name; }

// Each row runs in a fresh fixture. The bodies hold no text, so the expected numbers do not depend
// on a font.
class LayoutBoxTest : public RocketFixture, public ::testing::WithParamInterface<BoxCase> {};

TEST_P(LayoutBoxTest, BorderBox)
{
    const BoxCase& c = GetParam();
    ASSERT_NE(LoadBody(c.rcss, c.body), nullptr);
    Element* e = Get(c.id);
    // Stops here when the id is not found, as the checks below dereference the element.
    ASSERT_NE(e, nullptr);
    EXPECT_FLOAT_EQ(e->GetAbsoluteLeft(), c.x);
    EXPECT_FLOAT_EQ(e->GetAbsoluteTop(), c.y);
    EXPECT_FLOAT_EQ(e->GetOffsetWidth(), c.width);
    EXPECT_FLOAT_EQ(e->GetOffsetHeight(), c.height);
}

// The numbers assume an 800 x 600 context. BlockFillsWidthInsideEdges: width 800 - 2 * 10 = 780,
// height 20 + 2 * 5 + 2 * 2 = 34. AbsoluteFromRightBottom: x is 50 + 300 - 10 - 40 = 300, y is 200
// - 20 - 30 = 150. AbsoluteStretchedBetweenOffsets: 300 - 10 - 20 = 270 by 200 - 5 - 15 = 180.
// RelativeShiftsFromFlow: 10 in flow, less 3, gives 7. EmAndPtLengths: 2 * 20 = 40, and 30pt at 96
// pixels to the inch is also 40. InlineBlocksWrap: a third span would end at 900, past 800, so it
// starts a second line at 20.
INSTANTIATE_TEST_SUITE_P(
    Boxes, LayoutBoxTest,
    ::testing::Values(
        BoxCase{"BlockFillsWidthInsideEdges", "#a { margin: 10px; padding: 5px; border-width: 2px; height: 20px; }",
                "<div id='a'/>", "a", 10, 10, 780, 34},
        BoxCase{"BlocksStack", "div { height: 30px; } #b { margin-top: 5px; }", "<div id='a'/><div id='b'/>", "b",
                0, 35, 800, 30},
        BoxCase{"PercentagesOfContainingBlock", "#p { width: 400px; height: 200px; } #c { width: 50%; height: 25%; }",
                "<div id='p'><div id='c'/></div>", "c", 0, 0, 200, 50},
        BoxCase{"AutoMarginsCentre", "#a { width: 200px; height: 10px; margin: 0 auto; }", "<div id='a'/>", "a", 300,
                0, 200, 10},
        BoxCase{"MinAndMaxWidth", "#a { width: 10px; min-width: 50px; height: 5px; } #b { max-width: 100px; height: 5px; }",
                "<div id='b'/>", "b", 0, 0, 100, 5},
        BoxCase{"AbsoluteFromRightBottom",
                "#p { position: relative; width: 300px; height: 200px; margin-left: 50px; }"
                "#c { position: absolute; right: 10px; bottom: 20px; width: 40px; height: 30px; }",
                "<div id='p'><div id='c'/></div>", "c", 300, 150, 40, 30},
        BoxCase{"AbsoluteStretchedBetweenOffsets",
                "#p { position: relative; width: 300px; height: 200px; }"
                "#c { position: absolute; left: 10px; right: 20px; top: 5px; bottom: 15px; }",
                "<div id='p'><div id='c'/></div>", "c", 10, 5, 270, 180},
        BoxCase{"FixedIgnoresPositionedAncestors",
                "#p { position: relative; left: 100px; top: 100px; width: 10px; height: 10px; }"
                "#c { position: fixed; right: 0; bottom: 0; width: 20px; height: 20px; }",
                "<div id='p'><div id='c'/></div>", "c", 780, 580, 20, 20},
        BoxCase{"RelativeShiftsFromFlow", "div { height: 10px; } #b { position: relative; left: 7px; top: -3px; }",
                "<div id='a'/><div id='b'/>", "b", 7, 7, 800, 10},
        BoxCase{"EmAndPtLengths", "body { font-size: 20px; } #a { width: 2em; height: 30pt; }", "<div id='a'/>", "a", 0,
                0, 40, 40},
        BoxCase{"InlineBlocksSitSideBySide",
                "span { display: inline-block; width: 100px; height: 20px; } #b { margin-left: 5px; }",
                "<span id='a'/><span id='b'/>", "b", 105, 0, 100, 20},
        BoxCase{"InlineBlocksWrap", "span { display: inline-block; width: 300px; height: 20px; }",
                "<span/><span/><span id='c'/>", "c", 0, 20, 300, 20},
        BoxCase{"DisplayNoneTakesNoRoom", "div { height: 10px; } #a { display: none; }",
                "<div id='a'/><div id='b'/>", "b", 0, 0, 800, 10}),
    [](const ::testing::TestParamInfo<BoxCase>& info) { return std::string(info.param.name); });


class TextLayoutTest : public RocketFixture {
protected:
    void SetUp() override
    {
        // The base set-up has to come first, since loading a font needs the library running.
        RocketFixture::SetUp();
        LoadFont();
    }
};

TEST_F(TextLayoutTest, InlineBlockShrinksToItsText)
{
    ASSERT_NE(LoadBody("body { font-family: 'DejaVu Sans'; font-size: 20px; } #a { display: inline-block; }",
                       "<span id='a'>Hello</span><span id='b' style='display: inline-block'>HelloHello</span>"),
              nullptr);
    float a = Get("a")->GetOffsetWidth();
    EXPECT_GT(a, 20.0f);
    EXPECT_LT(a, 100.0f);
    // The second span holds the same word twice, so its width is judged against the first and not
    // against fixed font metrics.
    EXPECT_NEAR(Get("b")->GetOffsetWidth(), 2 * a, 2.0f);
    // No blank stands between the two spans in the body, so the second starts exactly where the
    // first ends.
    EXPECT_NEAR(Get("b")->GetAbsoluteLeft(), a, 0.01f);
}

TEST_F(TextLayoutTest, TextWrapsIntoLinesOfTheLineHeight)
{
    ASSERT_NE(LoadBody("body { font-family: 'DejaVu Sans'; font-size: 16px; line-height: 20px; }"
                       "#a { width: 120px; } #b { width: 2000px; }",
                       "<div id='a'>one two three four five six seven eight</div>"
                       "<div id='b'>one two three four five six seven eight</div>"),
              nullptr);
    // This block is wide enough for the whole text, which shows that one line is 20 px high.
    EXPECT_FLOAT_EQ(Get("b")->GetOffsetHeight(), 20.0f);
    float lines = Get("a")->GetOffsetHeight() / 20.0f;
    EXPECT_GE(lines, 3.0f);
    // A height that is not a multiple of 20 would leave a fraction here; 60 px gives exactly 3
    // lines.
    EXPECT_FLOAT_EQ(lines, std::floor(lines));
}

TEST_F(TextLayoutTest, CentredTextStartsHalfTheSpareRoomIn)
{
    ASSERT_NE(LoadBody("body { font-family: 'DejaVu Sans'; font-size: 16px; }"
                       "#c { width: 400px; text-align: center; } #l { width: 400px; }",
                       "<div id='l'><span id='ls'>Pass</span></div><div id='c'><span id='cs'>Pass</span></div>"),
              nullptr);
    // The same word in a left-aligned block supplies the width. If it were 36, the centred one
    // would have to start at (400 - 36) / 2 = 182.
    float width = Get("ls")->GetOffsetWidth();
    EXPECT_FLOAT_EQ(Get("ls")->GetAbsoluteLeft(), 0.0f);
    EXPECT_NEAR(Get("cs")->GetAbsoluteLeft(), (400 - width) / 2, 0.01f);
}

TEST_F(TextLayoutTest, ChangedTextRelaysOutAtTheNextUpdate)
{
    ASSERT_NE(LoadBody("body { font-family: 'DejaVu Sans'; font-size: 16px; } #l { display: inline-block; }",
                       "<span id='l'>1</span>"),
              nullptr);
    float before = Get("l")->GetOffsetWidth();
    Get("l")->SetInnerRML("FPS: 60.0");
    EXPECT_FLOAT_EQ(Get("l")->GetOffsetWidth(), before);  // not before the update
    context->Update();
    // Nine characters replace one, so more than four times the width is a wide margin that still
    // rules out a stale layout.
    EXPECT_GT(Get("l")->GetOffsetWidth(), before * 4);
}

TEST_F(TextLayoutTest, ContextResizeRelaysOutPercentages)
{
    ASSERT_NE(LoadBody("body { height: 100%; } #a { width: 50%; height: 10%; }", "<div id='a'/>"), nullptr);
    context->SetDimensions({1024, 768});
    context->Update();
    EXPECT_FLOAT_EQ(Get("a")->GetOffsetWidth(), 512.0f);
    // 10% of 768 is 76.8; the fraction must survive, so rounding to whole pixels would fail here.
    EXPECT_FLOAT_EQ(Get("a")->GetOffsetHeight(), 76.8f);
}

TEST_F(TextLayoutTest, LineBreakElementStartsANewLine)
{
    ASSERT_NE(LoadBody("body { font-family: 'DejaVu Sans'; font-size: 16px; line-height: 20px; }",
                       "<div id='a'>White: 3<br/>Black: 4</div><div id='b'>White: 3 Black: 4</div>"),
              nullptr);
    // Both blocks hold the same words and have room for them on one line, so the second line of
    // this one comes from the break element alone.
    EXPECT_FLOAT_EQ(Get("a")->GetOffsetHeight(), 40.0f);
    EXPECT_FLOAT_EQ(Get("b")->GetOffsetHeight(), 20.0f);
}

namespace {

// The text an element's text children show, one string per line, top to bottom;
// the fragments of a line joined by one blank.
std::vector<std::string> shownLines(Element* element)
{
    struct Piece {
        float y, x;
        std::string text;
        // Pieces less than a pixel apart in height count as one line and are ordered from left to
        // right, others from top to bottom: 20.0 and 20.4 share a line, 20 and 40 do not. This
        // orders consistently only while lines lie well over a pixel apart.
        bool operator<(const Piece& o) const { return std::fabs(y - o.y) >= 1 ? y < o.y : x < o.x; }
    };
    std::vector<Piece> pieces;
    // Walks the tree with an explicit stack, so text inside nested spans is found as well. The
    // visiting order does not matter because the pieces are sorted afterwards.
    std::vector<Element*> pending{element};
    while (!pending.empty()) {
        Element* e = pending.back();
        pending.pop_back();
        for (int i = 0; i < e->GetNumChildren(); ++i) pending.push_back(e->GetChild(i));
        // Other elements add only their children. Fragment positions are relative to their text
        // element, so its absolute position is added to make pieces from different elements
        // comparable.
        if (auto* text = dynamic_cast<ElementText*>(e))
            for (const ElementText::Fragment& f : text->GetFragments())
                pieces.push_back({text->GetAbsoluteTop() + f.position.y, text->GetAbsoluteLeft() + f.position.x, f.text});
    }
    std::sort(pieces.begin(), pieces.end());
    std::vector<std::string> lines;
    // Lies far above any real line, so the first piece opens a line and lines.back() is not
    // reached on an empty vector.
    float y = -1e9f;
    for (const Piece& p : pieces) {
        if (std::fabs(p.y - y) >= 1) lines.emplace_back();
        else lines.back() += " ";
        lines.back() += p.text;
        y = p.y;
    }
    return lines;
}

}  // namespace

struct ClampCase {
    const char* name;
    const char* body;                // inside a 120 px wide block clamped to two lines of 20 px
    std::vector<std::string> shown;  // per line; "…" is U+2026
};

void PrintTo(const ClampCase& c, std::ostream* os) { *os << c.name; }

// Builds on the text fixture because the expected line splits depend on the loaded font.
class LineClampTest : public TextLayoutTest, public ::testing::WithParamInterface<ClampCase> {};

TEST_P(LineClampTest, KeepsTwoLinesEndingInAnEllipsis)
{
    const ClampCase& c = GetParam();
    ASSERT_NE(LoadBody("body { font-family: 'DejaVu Sans'; font-size: 16px; line-height: 20px; }"
                       "#a { width: 120px; line-clamp: 2; }",
                       std::string("<div id='a'>") + c.body + "</div>"),
              nullptr);
    EXPECT_EQ(shownLines(Get("a")), c.shown);
    // The clamp is an upper limit, not a fixed height: "Human" must give 20 px, not 40.
    EXPECT_FLOAT_EQ(Get("a")->GetOffsetHeight(), 20.0f * static_cast<float>(c.shown.size()));
    // A span across the cut keeps a box on the kept lines.
    for (int i = 0; i < Get("a")->GetNumChildren(); ++i) {
        Element* child = Get("a")->GetChild(i);
        // Text children were compared through shownLines; what remains is the span in
        // SpanAcrossTheCut, the only row with a child element.
        if (dynamic_cast<ElementText*>(child)) continue;
        EXPECT_GT(child->GetOffsetWidth(), 0.0f);
        // The block starts at the top of the context, so its height is also its lower edge. A span
        // box still covering dropped lines would reach below it.
        EXPECT_LE(child->GetAbsoluteTop() + child->GetOffsetHeight(), Get("a")->GetOffsetHeight() + 0.5f);
    }
    // Every kept line still fits the block.
    Frame();
    // Vertices are relative to their draw, so the translation is added to get context coordinates.
    // The block spans 0 to 120, and the ellipsis must fit in that as well.
    for (const auto& draw : render.draws)
        for (const auto& v : draw.vertices) EXPECT_LE(v.position.x + draw.translation.x, 120.5f);
}

// CutAtAWord drops whole words until the ellipsis fits on the second line. LoneWordCutAtALetter
// has a single word there, so letters are dropped instead. SpanAcrossTheCut has the same words as
// CutAtAWord and must split the same way, so markup may not move the cut.
INSTANTIATE_TEST_SUITE_P(
    Clamp, LineClampTest,
    ::testing::Values(
        ClampCase{"ShortTextStaysWhole", "Human", {"Human"}},
        ClampCase{"TwoLinesStayWhole", "GNU Go level ten", {"GNU Go level", "ten"}},
        ClampCase{"CutAtAWord", "An engine with a rather long name of many words",
                  {"An engine with", "a rather long\u2026"}},
        ClampCase{"LoneWordCutAtALetter", "Short Supercalifragilistic expialidocious",
                  {"Short", "Supercalifra\u2026"}},
        ClampCase{"SpanAcrossTheCut", "An <b id='s'>engine with a rather long name</b> of many words",
                  {"An engine with", "a rather long\u2026"}}),
    [](const ::testing::TestParamInfo<ClampCase>& info) { return std::string(info.param.name); });

TEST_F(TextLayoutTest, LineClampNoneAndBadValuesKeepEveryLine)
{
    ASSERT_NE(LoadBody("body { font-family: 'DejaVu Sans'; font-size: 16px; line-height: 20px; }"
                       "div { width: 120px; } #none { line-clamp: none; } #zero { line-clamp: 0; }"
                       "#word { line-clamp: two; }",
                       "<div id='none'>one two three four five six seven eight nine ten</div>"
                       "<div id='zero'>one two three four five six seven eight nine ten</div>"
                       "<div id='word'>one two three four five six seven eight nine ten</div>"),
              nullptr);
    for (const char* id : {"none", "zero", "word"}) {
        // Adds the id to any failure message, since the three blocks share one check.
        SCOPED_TRACE(id);
        EXPECT_GT(shownLines(Get(id)).size(), 2u);
    }
    // One warning each for 0 and "two"; none is a valid value and must stay silent.
    EXPECT_EQ(system.Count(Log::LT_WARNING), 2);
}
