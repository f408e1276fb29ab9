// The program's own HUD document at the window's first size, 1024 x 768,
// laid out by the GUI library with the real fonts: names stay inside their
// cards, and every label reads over any scene behind it.
#include <algorithm>
#include <cmath>

#include "GuiFixture.h"

#include "ElementText.h"
#include "app/HudLabels.h"

namespace {

using Rocket::Core::Box;
using Rocket::Core::Colourb;
using Rocket::Core::Element;

// Corners in window pixels with y growing downwards: x0, y0 is the top left and x1, y1 the bottom
// right.
struct Rect {
    float x0, y0, x1, y1;
    // Within half a pixel: line boxes carry rounding of their own.
    bool contains(const Rect& r) const
    {
        constexpr float slack = 0.5f;
        return r.x0 >= x0 - slack && r.x1 <= x1 + slack && r.y0 >= y0 - slack && r.y1 <= y1 + slack;
    }
    // Edges that only touch do not overlap: a box that ends at x 100 and one that starts there are
    // apart.
    bool overlaps(const Rect& r) const { return r.x0 < x1 && x0 < r.x1 && r.y0 < y1 && y0 < r.y1; }
};

// Offset and size have to be taken for the same area, or the rectangle is shifted by the border or
// the padding. The tests use PADDING for the room inside a card's border and CONTENT for the room
// of the text.
Rect rectOf(const Element* element, Box::Area area = Box::BORDER)
{
    const auto at = element->GetAbsoluteOffset(area);
    const auto size = element->GetBox().GetSize(area);
    return {at.x, at.y, at.x + size.x, at.y + size.y};
}

// WCAG relative luminance of an sRGB colour.
double luminance(double r, double g, double b)
{
    // Takes a channel from 0 to 255 to linear light from 0 to 1. The three weights add up to 1, so
    // white has luminance 1 and black 0.
    auto linear = [](double c) {
        c /= 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);
}

// The lines of text drawn inside an element, top to bottom.
std::vector<std::string> drawnLines(Element* element)
{
    // Each line is kept with its top edge first, because pairs are sorted by their first member. A
    // fragment's position is relative to its text element, so the element's own top is added. Only
    // text directly inside the element is found, not text in nested elements.
    std::vector<std::pair<float, std::string>> lines;
    for (int i = 0; i < element->GetNumChildren(); ++i)
        if (auto* text = dynamic_cast<Rocket::Core::ElementText*>(element->GetChild(i)))
            for (const auto& fragment : text->GetFragments())
                lines.emplace_back(text->GetAbsoluteTop() + fragment.position.y, fragment.text);
    std::sort(lines.begin(), lines.end());
    std::vector<std::string> out;
    for (const auto& line : lines)
        out.push_back(line.second);
    return out;
}

class HudLayout : public GuiFixture {
protected:
    void SetUp() override
    {
        GuiFixture::SetUp();
        // The files must be known before the fonts and the document are loaded from the same
        // paths, and the fonts come before the document so that its text can be measured with
        // them.
        for (const char* file : {"tavlo.rml", "tavlo.rcss", "LinLibertine_R.otf", "LinLibertine_RB.otf",
                                 "LinLibertine_RI.otf", "LinLibertine_RBI.otf"})
            ASSERT_TRUE(files.AddFromDisk(Rocket::Core::String("data/gui/") + file)) << file;
        for (const char* font :
             {"LinLibertine_R.otf", "LinLibertine_RB.otf", "LinLibertine_RI.otf", "LinLibertine_RBI.otf"})
            ASSERT_TRUE(Rocket::Core::FontDatabase::LoadFontFace(Rocket::Core::String("data/gui/") + font));
        document = context->LoadDocument("data/gui/tavlo.rml");
        ASSERT_NE(document, nullptr);
        document->Show();
        // LoadDocument hands a reference to the caller. The context holds its own, so the pointer
        // stays valid as long as the document is loaded.
        document->RemoveReference();
        // The game element scales the base font to the context height.
        Rocket::Core::StyleSheet* rule = Rocket::Core::Factory::InstanceStyleSheetString(
            Rocket::Core::String(128, "body{ font-size:%.1fpt; }", 768 * 25.0 / 1050.0));
        // 768 * 25 / 1050 is 18.29, so the rule says 18.3pt.
        ASSERT_NE(rule, nullptr);
        // Combining makes a new sheet in which the added rule wins over the document's own. The
        // document takes its own reference to the result, so both references held here are given
        // back.
        Rocket::Core::StyleSheet* combined = document->GetStyleSheet()->CombineStyleSheet(rule);
        document->SetStyleSheet(combined);
        combined->RemoveReference();
        rule->RemoveReference();
    }
    // The id must exist: callers use the result at once, and the failure names the id that was not
    // found.
    Element* byId(const char* id)
    {
        Element* element = document->GetElementById(id);
        EXPECT_NE(element, nullptr) << id;
        return element;
    }
    void layOut()
    {
        // Has to run after every change of a label and before anything is measured. Update
        // computes the new layout, and the recorded draws are cleared before Render so that inkIn
        // sees this frame only.
        context->Update();
        render.Clear();
        context->Render();
    }
    // The horizontal extent of the glyphs drawn within the rows of an element's box.
    Rect inkIn(const Rect& rows, float xFrom, float xTo)
    {
        // Starts inside out, with the left edge far right of the right edge. If no glyphs are
        // found it stays so, which is why a caller can check x0 < x1 to learn that something was
        // drawn. The vertical edges are copied from the rows and not measured.
        Rect ink{1e9f, rows.y0, -1e9f, rows.y1};
        for (const auto& draw : render.draws) {
            if (draw.texture == 0)
                continue; // boxes, not glyphs
            // The bounding box of one draw call; vertices are relative to the call's translation.
            float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
            for (const auto& v : draw.vertices) {
                x0 = std::min(x0, v.position.x + draw.translation.x);
                x1 = std::max(x1, v.position.x + draw.translation.x);
                y0 = std::min(y0, v.position.y + draw.translation.y);
                y1 = std::max(y1, v.position.y + draw.translation.y);
            }
            const float cy = (y0 + y1) / 2, cx = (x0 + x1) / 2;
            // A draw counts when its centre is in the range, not when all of it is. Text that
            // sticks out of its box is thus still measured at full width, which is what the tests
            // want to find.
            if (cy > rows.y0 && cy < rows.y1 && cx > xFrom && cx < xTo) {
                ink.x0 = std::min(ink.x0, x0);
                ink.x1 = std::max(ink.x1, x1);
            }
        }
        return ink;
    }

    Rocket::Core::ElementDocument* document = nullptr;
};

} // namespace

TEST_F(HudLayout, NamesStayInsideTheirCardsAndLeaveTheBoardAndTheFrameRateFree)
{
    // Names that fit on a line, that need a second one, and that have a single word too wide for
    // the card.
    for (const std::string name : {"GNU Go (level 1)", "Human", "An engine with a rather long name (level 10)",
                                   "Superlongenginename 2.0", "WWWWWWWWWWWWWWWWWWWW"}) {
        SCOPED_TRACE(name);
        const std::string shown = HudLabels::fitName(name);
        byId("lblBlack")->SetInnerRML(shown.c_str());
        byId("lblWhite")->SetInnerRML(shown.c_str());
        layOut();
        const Rect fps = rectOf(byId("lblFPS"));
        for (const auto& [cardId, nameId] : {std::pair{"cardBlack", "lblBlack"}, std::pair{"cardWhite", "lblWhite"}}) {
            SCOPED_TRACE(cardId);
            const Rect card = rectOf(byId(cardId), Box::PADDING);
            const Rect label = rectOf(byId(nameId));
            EXPECT_TRUE(card.contains(label));
            // The range goes 200 pixels beyond the card on both sides, so text that was drawn
            // outside it is found and fails the checks below, instead of being passed over.
            const Rect ink = inkIn(label, card.x0 - 200, card.x1 + 200);
            ASSERT_LT(ink.x0, ink.x1) << "the name is drawn";
            EXPECT_GE(ink.x0, card.x0);
            EXPECT_LE(ink.x1, card.x1);
            EXPECT_FALSE(card.overlaps(fps));
            // The board's grid spans x 211 to 812 from y 83 at the starting camera.
            EXPECT_TRUE(card.x1 < 205 || card.x0 > 1024 - 205) << card.x0 << " to " << card.x1;
        }
    }
}

TEST_F(HudLayout, EveryLabelHasABackingThatReadsOverAnyScene)
{
    // These two labels are given a text so that there is something to lay out and to read.
    byId("lblMessage")->SetInnerRML("White wins by 12.5");
    byId("lblHint")->SetInnerRML("Click again to play this stone");
    layOut();
    std::vector<Element*> labels;
    for (const char* id : {"lblBlack", "lblWhite", "cntBlack", "cntWhite", "lblKomi", "lblHandicap", "lblMessage",
                           "lblHint", "lblFPS", "cmdPass"})
        labels.push_back(byId(id));
    std::vector<Element*> buttons;
    document->GetElementsByTagName(buttons, "div");
    for (Element* element : buttons)
        if (element->IsClassSet("button"))
            labels.push_back(element);

    for (Element* label : labels) {
        const std::string id = label->GetId().empty() ? std::string(label->GetInnerRML()) : std::string(label->GetId());
        SCOPED_TRACE(id);
        // The nearest box behind the text that has a colour of its own.
        const Element* backing = label;
        // A half transparent background counts as a backing, since the scene behind it is mixed in
        // below. Reaching the root without finding one leaves null and fails the test.
        while (backing != nullptr && backing->GetComputedValues().background_colour.alpha == 0)
            backing = backing->GetParentNode();
        ASSERT_NE(backing, nullptr) << "nothing of its own behind the text";
        const Rect outer = rectOf(backing), inner = rectOf(label, Box::CONTENT);
        EXPECT_TRUE(outer.contains(inner)) << outer.x0 << "," << outer.y0 << " " << outer.x1 << "," << outer.y1 << " / "
                                           << inner.x0 << "," << inner.y0 << " " << inner.x1 << "," << inner.y1;
        const Colourb bg = backing->GetComputedValues().background_colour;
        const Colourb fg = label->GetComputedValues().colour;
        for (const double scene : {0.0, 255.0}) { // the darkest and the lightest scene behind
            // What the eye sees behind the text: the backing's share by its alpha, the rest from
            // the scene. A black backing of alpha 128 over a white scene gives 0.498 * 255, a grey
            // of 127.
            const double a = bg.alpha / 255.0;
            const double r = a * bg.red + (1 - a) * scene, g = a * bg.green + (1 - a) * scene,
                         b = a * bg.blue + (1 - a) * scene;
            // The text may be transparent as well, so it is mixed over the backing as already
            // blended, not over the scene.
            const double t = fg.alpha / 255.0;
            const double lt =
                luminance(t * fg.red + (1 - t) * r, t * fg.green + (1 - t) * g, t * fg.blue + (1 - t) * b);
            const double lb = luminance(r, g, b);
            // The lighter one goes on top of the fraction, so the order of text and backing does
            // not matter. Equal colours give 1, and white on black gives 1.05 / 0.05 = 21.
            const double contrast = (std::max(lt, lb) + 0.05) / (std::min(lt, lb) + 0.05);
            EXPECT_GE(contrast, 4.5) << "over a scene of grey " << scene;
        }
    }
}

TEST_F(HudLayout, LongNamesKeepTheCardToTwoLinesCutAtAWord)
{
    // Measured with the names the document starts with; both values are the base for the
    // comparisons after the names are replaced.
    layOut();
    const float oneLine = byId("lblWhite")->GetBox().GetSize(Box::CONTENT).y;
    // The lower edge of the card, not its height.
    const float shortCard = rectOf(byId("cardWhite")).y1;
    std::string endless;
    for (int i = 0; i < 5000; ++i)
        endless += i % 3 ? "long " : "engine ";
    for (const std::string& name :
         {std::string("An engine with a rather long name of many words (level 10)"), endless}) {
        SCOPED_TRACE(name.substr(0, 60));
        const std::string shown = HudLabels::fitName(name);
        byId("lblBlack")->SetInnerRML(shown.c_str());
        byId("lblWhite")->SetInnerRML(shown.c_str());
        layOut();
        for (const auto& [cardId, nameId] : {std::pair{"cardBlack", "lblBlack"}, std::pair{"cardWhite", "lblWhite"}}) {
            SCOPED_TRACE(cardId);
            Element* label = byId(nameId);
            EXPECT_NEAR(label->GetBox().GetSize(Box::CONTENT).y, 2 * oneLine, 0.5f) << "two lines";
            EXPECT_NEAR(rectOf(byId(cardId)).y1, shortCard + oneLine, 0.5f) << "the card grows by one line only";
            // What is drawn: the name's first words, whole, then the ellipsis.
            const std::vector<std::string> lines = drawnLines(label);
            ASSERT_EQ(lines.size(), 2u);
            // The blank at which the line was broken is in neither fragment, so it is put back
            // before comparing with the name.
            const std::string drawn = lines[0] + " " + lines[1];
            const std::string ellipsis = "\u2026";
            ASSERT_GT(drawn.size(), ellipsis.size());
            ASSERT_EQ(drawn.substr(drawn.size() - ellipsis.size()), ellipsis);
            const std::string words = drawn.substr(0, drawn.size() - ellipsis.size());
            // Both checks together say that the drawn text is a beginning of the name that ends
            // with a whole word.
            EXPECT_EQ(name.substr(0, words.size()), words);
            EXPECT_EQ(name[words.size()], ' ') << "cut at a word";
            const Rect card = rectOf(byId(cardId), Box::PADDING);
            // The label's box covers both rows, so the extent is that of the wider line.
            const Rect ink = inkIn(rectOf(label), card.x0 - 200, card.x1 + 200);
            EXPECT_GE(ink.x0, card.x0);
            EXPECT_LE(ink.x1, card.x1);
        }
    }
}

TEST_F(HudLayout, TheLongestScoreLineStaysOnOneLineInItsCard)
{
    layOut();
    const float oneLine = byId("cntWhite")->GetBox().GetSize(Box::CONTENT).y;
    // Three digits for every term: nothing on a 19 x 19 board reaches four.
    for (const char digit : std::string("0123456789")) {
        // Digits differ in width, so each gets its turn: '7' gives 777 in all three places. Only
        // '0' gives a single digit, as 0 * 111 is 0.
        const int n = (digit - '0') * 111;
        SCOPED_TRACE(n);
        byId("cntWhite")->SetInnerRML(Rocket::Core::String(128, "White: %d + %d + %d", n, n, n));
        byId("cntBlack")->SetInnerRML(Rocket::Core::String(128, "Black: %d + %d + %d", n, n, n));
        layOut();
        for (const auto& [cardId, countId] : {std::pair{"cardBlack", "cntBlack"}, std::pair{"cardWhite", "cntWhite"}}) {
            SCOPED_TRACE(countId);
            // A line that wraps would make the label about twice as high.
            EXPECT_NEAR(byId(countId)->GetBox().GetSize(Box::CONTENT).y, oneLine, 0.5f) << "one line";
            const Rect card = rectOf(byId(cardId), Box::PADDING);
            // The height alone would not show a line that runs out of the card without wrapping,
            // so the glyphs are measured too.
            const Rect ink = inkIn(rectOf(byId(countId)), card.x0 - 200, card.x1 + 200);
            EXPECT_GE(ink.x0, card.x0);
            EXPECT_LE(ink.x1, card.x1);
        }
    }
}
