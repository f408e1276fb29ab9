// Style sheets that are missing or damaged, and the default box of an element
// that must work without any sheet.
#include <fstream>
#include <string>

#include "RocketFixture.h"

using namespace Rocket::Core;

namespace {

// The colour of #a is what the tests read to see which rules of the sheet took effect.
const char* const linked = "<rml><head><link type='text/rcss' href='sheet.rcss'/></head>"
                           "<body><div id='a'>text</div></body></rml>";

// The messages that name the sheet, as "type text".
std::vector<std::string> sheetMessages(const RecordingSystemInterface& system)
{
    // Messages about other files are dropped, so a test can compare the whole list. Levels other
    // than error and warning are marked "I", which makes an unexpected informational message show
    // up as a difference.
    std::vector<std::string> out;
    for (const auto& m : system.messages)
        if (m.text.find("sheet.rcss") != std::string::npos)
            out.push_back((m.type == Log::LT_ERROR ? "E " : m.type == Log::LT_WARNING ? "W " : "I ") + m.text);
    return out;
}

// Every message of warning or error level names the sheet.
void expectEveryComplaintNamesTheSheet(const RecordingSystemInterface& system)
{
    // Passes when nothing was logged; the callers that need a complaint check for it separately.
    for (const auto& m : system.messages)
        if (m.type == Log::LT_ERROR || m.type == Log::LT_WARNING) {
            EXPECT_NE(m.text.find("sheet.rcss"), std::string::npos) << m.text;
        }
}

// Sets its box as a default style in the constructor, before any sheet is applied, so that sheet
// rules and inline style can override single properties and leave the rest in force.
class DefaultBoxElement : public Element {
public:
    explicit DefaultBoxElement(const String& tag) : Element(tag)
    {
        SetDefaultStyle("display: block; position: fixed; left: 0; top: 0; width: 100%; height: 100%");
    }
};

}  // namespace

class BadSheetTest : public RocketFixture {};

TEST_F(BadSheetTest, EachDamageIsReportedWithTheSheetAndLine)
{
    const struct {
        const char* name;
        const char* sheet;  // nullptr: the file is missing
        std::vector<std::string> messages;
        const char* colour;  // #a's colour afterwards, as r,g,b
    } cases[] = {
        {"missing", nullptr, {"E Document 'doc.rml': style sheet 'sheet.rcss' cannot be opened; styles skipped"}, "255,255,255"},
        {"empty", "", {"W Document 'doc.rml': style sheet 'sheet.rcss' is empty; the document is shown unstyled"},
         "255,255,255"},
        {"only a comment", "/* nothing yet */\n",
         {"W Document 'doc.rml': style sheet 'sheet.rcss' is empty; the document is shown unstyled"}, "255,255,255"},
        {"cut in a rule", "#a { color: #ff0000; }\n\n#a {\n  color: #00ff00;\n  wid",
         {"E sheet.rcss:3: rule without a closing '}' ignored"}, "255,0,0"},
        {"lines after comments", "/* one\n two */ #a { color: #00ff00; }\n\n#a { colour: red; }\n",
         {"W sheet.rcss:4: 'colour: red' ignored: unknown property 'colour'"}, "0,255,0"},
        {"text after the last rule", "#a { color: #0000ff; }\n\nstray", {"W sheet.rcss:3: text after the last rule ignored"},
         "0,0,255"},
        {"nested brace", "#a { color: #ff0000; }\n#a { b { color: #00ff00; } }\n",
         {"E sheet.rcss:2: malformed rule ignored", "W sheet.rcss:2: text after the last rule ignored"}, "255,0,0"},
        {"a document given as sheet", linked, {}, "255,255,255"},
    };
    // Rows in this order: the first finds no sheet, and files added stay.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The reference c points into the array, so comparing addresses tells the first row, which
        // uses the set-up already done for the test. Later rows rebuild the fixture, and the
        // messages are cleared in between so that those of the row before are not counted.
        if (&c != cases) {
            TearDown();
            system.messages.clear();
            SetUp();
        }
        // A null sheet adds no file, while an empty string adds an empty one; the two are reported
        // differently.
        if (c.sheet) files.Add("sheet.rcss", c.sheet);
        ASSERT_NE(Load(linked), nullptr);
        const auto messages = sheetMessages(system);
        // The exact complaints about markup read as rules are left open; the row only demands that
        // there are some. Its empty message list in the table is not compared.
        if (std::string(c.name) == "a document given as sheet") {
            EXPECT_FALSE(messages.empty());
        } else {
            EXPECT_EQ(messages, c.messages);
        }
        expectEveryComplaintNamesTheSheet(system);
        const Colourb colour = Get("a")->GetComputedValues().colour;
        EXPECT_EQ(std::to_string(colour.red) + "," + std::to_string(colour.green) + "," + std::to_string(colour.blue),
                  c.colour);
    }
}

TEST_F(BadSheetTest, RandomBytesAreSurvivedAndEveryComplaintNamesTheSheet)
{
    // A linear congruential generator with a fixed seed gives the same bytes on every run, so a
    // failure can be repeated. The unsigned arithmetic wraps by definition, and the byte is taken
    // from bits 16 to 23 because the low bits of such a generator repeat after short periods.
    std::string noise;
    unsigned state = 12345;
    for (int i = 0; i < 20000; ++i) {
        state = state * 1103515245u + 12345u;
        noise += static_cast<char>(state >> 16);
    }
    // Braces and colons often enough that some rules and declarations form.
    for (std::size_t i = 0; i < noise.size(); i += 37) noise[i] = "{}:;\n"[i % 5];
    files.Add("sheet.rcss", noise);
    ASSERT_NE(Load(linked), nullptr);
    // Rendering puts whatever styles were formed from the noise to use, so the test covers more
    // than the parser.
    context->Render();
    expectEveryComplaintNamesTheSheet(system);
}

TEST_F(BadSheetTest, LineNumbersStayRightDeepInALargeSheet)
{
    std::string sheet;
    for (int i = 0; i < 20000; ++i) sheet += ".c" + std::to_string(i) + " {\n  width: 1px;\n}\n";
    sheet += "#a {\n  colour: red;\n}\n";
    files.Add("sheet.rcss", sheet);
    ASSERT_NE(Load(linked), nullptr);
    EXPECT_EQ(sheetMessages(system), (std::vector<std::string>{"W sheet.rcss:60001: 'colour: red' ignored: unknown property 'colour'"}));
}

TEST_F(BadSheetTest, DefaultBoxFillsTheWindowWithoutASheetAndYieldsToOne)
{
    auto* instancer = new ElementInstancerGeneric<DefaultBoxElement>();
    Factory::RegisterElementInstancer("board", instancer);
    // Gives up the test's own reference; the registration keeps the instancer alive.
    instancer->RemoveReference();
    // The default box is 100% of an 800 by 600 window. A sheet width of 50% gives 400 and leaves
    // the default height of 600, and an inline height of 60px then replaces that as well.
    const struct {
        const char* name;
        const char* sheet;
        const char* style;
        float width, height;
    } cases[] = {
        {"no sheet",         "",                        "",             800, 600},
        {"sheet rule wins",  "board { width: 50%; }",   "",             400, 600},
        {"inline style wins", "board { width: 50%; }",  "height: 60px", 400, 60},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(LoadBody(c.sheet, std::string("<div>label one</div><board id='b' style='") + c.style +
                                        "'/><div>label two</div>"),
                  nullptr);
        Element* board = Get("b");
        EXPECT_EQ(board->GetOffsetWidth(), c.width);
        // The point tested next lies 5 pixels inside the lower right corner, for example 395,55 in
        // the last row.
        EXPECT_EQ(board->GetOffsetHeight(), c.height);
        // Clicks below the labels reach the element.
        context->ProcessMouseMove(static_cast<int>(c.width) - 5, static_cast<int>(c.height) - 5, 0);
        EXPECT_EQ(context->GetHoverElement(), board);
        // The old document is taken out before the next row loads, so its board cannot be the one
        // found under the pointer.
        context->UnloadDocument(document);
        context->Update();
    }
}
