/*
 * Small documents are loaded through the fixture, and the tests read computed values back to see
 * which style rule won. Most tests follow the same path: load, change a class, the pointer or the
 * style sheet, call Update on the context, then compare. Load already runs one update, so a test
 * that changes nothing can read at once. Elements are fetched by id, and colours serve as the
 * marker of the winning rule.
 */
#include "RocketFixture.h"

using namespace Rocket::Core;

namespace {
// The element is dereferenced without a check, so the id looked up must exist in the loaded
// document.
Colourb colourOf(Element* e)
{
    return e->GetComputedValues().colour;
}
// Green is (0, 128, 0), the value of the CSS keyword, not full green. White is the colour an
// element has here when no rule sets one.
const Colourb red(255, 0, 0), green(0, 128, 0), blue(0, 0, 255), white(255, 255, 255);
}  // namespace

struct CascadeCase {
    const char* name;
    const char* rcss;
    Colourb expected;  // colour of #t in: <div class='outer'><p class='mid'><span id='t' class='a b'/></p></div>
};

// Names the case in test listings and failures, the same in every build.
void PrintTo(const CascadeCase& c, std::ostream* os) { *os << c.name; }

// The fixture already derives from Test, so the parameter comes from WithParamInterface and not
// TestWithParam. The TEST_F tests below share this class but have no parameter, so they must not
// call GetParam.
class CascadeTest : public RocketFixture, public ::testing::WithParamInterface<CascadeCase> {};

TEST_P(CascadeTest, WinningRule)
{
    const CascadeCase& c = GetParam();
    // A failed load has to stop the test here, before the lookup of "t" is used.
    ASSERT_NE(LoadBody(c.rcss, "<div class='outer'><p class='mid'><span id='t' class='a b'/></p></div>"), nullptr);
    EXPECT_EQ(colourOf(Get("t")), c.expected);
}

// Rows are written so that the wrong logic gives another colour. In ClassBeatsType the span rule
// comes last, so order alone would give red. Rows that expect white hold a rule that must not
// match at all.
INSTANTIATE_TEST_SUITE_P(
    Specificity, CascadeTest,
    ::testing::Values(CascadeCase{"ClassBeatsType", ".a { color: green; } span { color: red; }", green},
                      CascadeCase{"IdBeatsClasses", "#t { color: blue; } .a.b { color: red; }", blue},
                      CascadeCase{"LaterWinsAmongEquals", ".a { color: red; } .b { color: green; }", green},
                      CascadeCase{"TwoClassesBeatOne", ".a.b { color: green; } .b { color: red; }", green},
                      CascadeCase{"DescendantMatchesAcrossLevels", ".outer span { color: green; }", green},
                      CascadeCase{"ChildNeedsTheDirectParent", ".outer > span { color: red; } .mid > span { color: blue; }", blue},
                      CascadeCase{"ChildDoesNotSkipLevels", ".outer > span { color: red; }", white},
                      CascadeCase{"InheritedFromAncestor", ".outer { color: blue; }", blue},
                      CascadeCase{"UnmatchedPseudoClassIgnored", "span:hover { color: red; }", white},
                      CascadeCase{"SelectorListAppliesEach", "em, .b { color: green; }", green},
                      CascadeCase{"HexAndRgbaForms", "#t { color: #00f; } .a { color: rgba(255,0,0,255); }", blue}),
    [](const ::testing::TestParamInfo<CascadeCase>& info) { return std::string(info.param.name); });

TEST_F(CascadeTest, InlineStyleBeatsEveryRule)
{
    ASSERT_NE(LoadBody("#t { color: red; }", "<span id='t' style='color: green'/>"), nullptr);
    EXPECT_EQ(colourOf(Get("t")), green);
}

TEST_F(CascadeTest, FontSizeUnitsAndInheritance)
{
    ASSERT_NE(LoadBody("body { font-size: 20px; } #pt { font-size: 12pt; } #em { font-size: 1.5em; }"
                       "#pc { font-size: 50%; } #pc { margin-left: 1em; }",
                       "<div id='pt'><span id='in'/></div><div id='em'/><div id='pc'/>"),
              nullptr);
    // 12pt is 12 * 96 / 72 = 16 pixels. The inner span inherits that computed size, while 1.5em
    // and 50% are taken from the body's 20px and give 30 and 10.
    EXPECT_FLOAT_EQ(Get("pt")->GetComputedValues().font_size, 16.0f);
    EXPECT_FLOAT_EQ(Get("in")->GetComputedValues().font_size, 16.0f);
    EXPECT_FLOAT_EQ(Get("em")->GetComputedValues().font_size, 30.0f);
    EXPECT_FLOAT_EQ(Get("pc")->GetComputedValues().font_size, 10.0f);
    EXPECT_FLOAT_EQ(Get("pc")->GetComputedValues().margin[3].value, 10.0f);  // em of its own size
    EXPECT_EQ(Get("in")->GetComputedValues().margin[3].value, 0.0f);        // margins are not inherited
}

TEST_F(CascadeTest, ClassChangeRestylesAtTheNextUpdate)
{
    ASSERT_NE(LoadBody(".active { color: red; }", "<span id='t'/>"), nullptr);
    // The class is set at once, but the colour follows only with the next Update.
    Get("t")->SetClass("active", true);
    EXPECT_TRUE(Get("t")->IsClassSet("active"));
    context->Update();
    EXPECT_EQ(colourOf(Get("t")), red);
    Get("t")->SetClass("active", false);
    context->Update();
    EXPECT_EQ(colourOf(Get("t")), white);
}

TEST_F(CascadeTest, PseudoClassesFollowPointerAndFocus)
{
    ASSERT_NE(LoadBody("#b { width: 100px; height: 50px; } #b:hover { color: green; } #b:active { color: blue; }"
                       "#f:focus { color: red; }",
                       "<div id='b'/><div id='f'/>"),
              nullptr);
    // The point lies inside the 100 × 50 box of #b, so only the hover rule applies. After the
    // press both rules match with equal specificity, and the later one, blue, wins.
    context->ProcessMouseMove(10, 10, 0);
    context->Update();
    EXPECT_EQ(colourOf(Get("b")), green);
    context->ProcessMouseButtonDown(0, 0);
    context->Update();
    EXPECT_EQ(colourOf(Get("b")), blue);
    // Release comes before the move, so that neither the active nor the hover state is left when
    // white is expected.
    context->ProcessMouseButtonUp(0, 0);
    context->ProcessMouseMove(500, 500, 0);
    context->Update();
    EXPECT_EQ(colourOf(Get("b")), white);
    EXPECT_TRUE(Get("f")->Focus());
    context->Update();
    EXPECT_EQ(colourOf(Get("f")), red);
}

TEST_F(CascadeTest, CombinedSheetRestylesTheDocument)
{
    ASSERT_NE(LoadBody("body { font-size: 10px; color: red; }", "<span id='t'/>"), nullptr);
    StyleSheet* original = document->GetStyleSheet();
    ASSERT_NE(original, nullptr);
    // Each round builds on the sheet the document already has, so the second round adds to the
    // result of the first.
    for (const char* text : {"body{ font-size:18.3pt; }", "body{ font-size:25.0pt; }"}) {
        StyleSheet* scale = Factory::InstanceStyleSheetString(text);
        ASSERT_NE(scale, nullptr);
        StyleSheet* combined = document->GetStyleSheet()->CombineStyleSheet(scale);
        // The new sheet starts with one reference, held by the test. SetStyleSheet adds the
        // document's own, so the test can drop its reference below and the document keeps the
        // sheet alive.
        EXPECT_EQ(combined->GetReferenceCount(), 1);
        EXPECT_NE(combined, document->GetStyleSheet());
        document->SetStyleSheet(combined);
        EXPECT_EQ(combined->GetReferenceCount(), 2);
        scale->RemoveReference();
        combined->RemoveReference();
    }
    context->Update();
    // The sheet added last wins: 25pt is 33.3 pixels, where 18.3pt would give 24.4.
    EXPECT_NEAR(Get("t")->GetComputedValues().font_size, 25.0f * 96 / 72, 0.001f);
    EXPECT_EQ(colourOf(Get("t")), red);  // the earlier rules stay
    // One rule from the document and one from each of the two rounds.
    EXPECT_EQ(document->GetStyleSheet()->GetNumRules(), 3);
}

TEST_F(CascadeTest, HoverFollowsBoxesThatMoveUnderARestingPointer)
{
    ASSERT_NE(LoadBody("body { height: 100%; } div { width: 100px; height: 50px; } #b:hover { color: green; }"
                       ".gone { display: none; }",
                       "<div id='a'/><div id='b'/>"),
              nullptr);
    // #a fills y 0 to 50 and #b 50 to 100, so y = 60 is over #b. Once #a is hidden, #b moves to 0
    // to 50.
    context->ProcessMouseMove(10, 60, 0);  // over #b
    context->Update();
    EXPECT_EQ(colourOf(Get("b")), green);
    Get("a")->SetClass("gone", true);  // #b moves up, away from the pointer
    // No mouse event is sent after the class change, so the update itself has to find the element
    // under the pointer again. The body's full height keeps the document there.
    context->Update();
    EXPECT_EQ(context->GetHoverElement(), document);
    EXPECT_EQ(colourOf(Get("b")), white);
}
