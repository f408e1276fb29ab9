/*
 * Loads documents from strings and registered files and checks the element tree, styles and log
 * messages that result. Custom elements and listeners are registered with the Factory before the
 * markup that uses them is loaded, and they record the hooks called on them. ProbeElement records
 * in static members, which outlive its instances and have to be reset first; CommandInstancer
 * records in itself and stays alive until the library shuts down. The remaining tests feed in
 * broken, deeply nested or self-modifying markup and expect a logged message or a tree that is
 * still usable.
 */
#include "RocketFixture.h"

using namespace Rocket::Core;

namespace {

// A custom element that counts its hooks, like the program's game element.
class ProbeElement : public Element, public EventListener {
public:
    // The instancer creates the element, so the test has no hold on it at this point and counts
    // through static members instead.
    explicit ProbeElement(const String& tag) : Element(tag) { ++constructed; }
    ~ProbeElement() override { ++destroyed; }
    void ProcessEvent(Event& event) override
    {
        // The base class handles the event first; the type is recorded afterwards.
        Element::ProcessEvent(event);
        events.push_back(event.GetType());
    }
    // Static, so that destroyed can still be read once the element is gone. The values carry over
    // from one test to the next unless Reset is called.
    static inline int constructed = 0, destroyed = 0, updates = 0, renders = 0, attached = 0;
    static inline std::vector<String> events;
    static void Reset()
    {
        constructed = destroyed = updates = renders = attached = 0;
        events.clear();
    }

protected:
    void OnUpdate() override { ++updates; }
    void OnRender() override { ++renders; }
    void OnChildAdd(Element* child) override
    {
        Element::OnChildAdd(child);
        // The hook runs for added children and also for the element itself when it is attached, in
        // which case child is the element. By then the owner document and its context must be
        // reachable, and that makes this the place to register for the document's "load" event.
        if (child == this) {
            ++attached;
            EXPECT_NE(GetOwnerDocument(), nullptr);
            EXPECT_EQ(GetContext(), GetOwnerDocument()->GetContext());
            GetOwnerDocument()->AddEventListener("load", this);
        }
    }
};

// Makes a listener for each on* attribute and keeps what it was given.
class CommandInstancer : public EventListenerInstancer {
public:
    // A listener that owns itself: it is created on the heap for one attribute and deletes itself
    // when detached. The instancer must outlive it, as both hooks write to owner.
    struct Command : EventListener {
        Command(const String& v, CommandInstancer* o) : value(v), owner(o) {}
        void ProcessEvent(Event&) override { owner->ran.push_back(value); }
        void OnDetach(Element*) override
        {
            // The count goes through owner before the delete, since no member may be touched after
            // it.
            ++owner->detached;
            delete this;
        }
        String value;
        CommandInstancer* owner;
    };
    EventListener* InstanceEventListener(const String& value, Element* element) override
    {
        // Recorded when the attribute is read, not when the event fires, so made and ran can be
        // compared separately. A null element is recorded with an empty tag name.
        made.push_back({value, element ? element->GetTagName() : String()});
        return new Command(value, this);
    }
    // The flag lives outside the object, because the test reads it after the instancer has deleted
    // itself. The pointer must be set before the last reference is dropped.
    void Release() override { *released = true; delete this; }

    std::vector<std::pair<String, String>> made;
    std::vector<String> ran;
    int detached = 0;
    bool* released = nullptr;
};

}  // namespace

class DocumentTest : public RocketFixture {};

TEST_F(DocumentTest, CustomTagIsBuiltByItsInstancerAndHearsItsHooks)
{
    // Clears what an earlier use of the class left in the static counters.
    ProbeElement::Reset();
    auto* instancer = new ElementInstancerGeneric<ProbeElement>();
    Factory::RegisterElementInstancer("game", instancer);
    instancer->RemoveReference();
    ASSERT_NE(LoadBody("#game { width: 100px; height: 100px; }", "<div><game id='game'/></div><div id='other'/>"),
              nullptr);
    EXPECT_EQ(ProbeElement::constructed, 1);
    EXPECT_EQ(ProbeElement::attached, 1);
    // Proves that the listener added in OnChildAdd was registered early enough to hear the
    // document's own "load".
    EXPECT_EQ(ProbeElement::events, (std::vector<String>{"load"}));
    ASSERT_NE(dynamic_cast<ProbeElement*>(Get("game")), nullptr);

    // Loading may already have run updates, so the test counts from here and expects exactly one
    // more.
    int updates = ProbeElement::updates;
    context->Update();
    context->Render();
    EXPECT_EQ(ProbeElement::updates, updates + 1);
    EXPECT_EQ(ProbeElement::renders, 1);

    // Key events go to the focused element, so without this step the probe would not be the
    // target.
    ASSERT_TRUE(Get("game")->Focus());
    context->ProcessKeyDown(Input::KI_A, 0);
    EXPECT_EQ(ProbeElement::events.back(), "keydown");

    context->UnloadDocument(document);
    // The element is expected to be gone after the unload itself, with no further Update.
    EXPECT_EQ(ProbeElement::destroyed, 1);
}

TEST_F(DocumentTest, EventAttributesReachTheInstancerWithTheirText)
{
    bool released = false;
    auto* instancer = new CommandInstancer();
    // Has to be set before the instancer can be released, as Release writes through this pointer.
    instancer->released = &released;
    Factory::RegisterEventListenerInstancer(instancer);
    instancer->RemoveReference();
    ASSERT_NE(LoadBody("#b { width: 50px; height: 50px; }",
                       "<div id='b' onclick='new 19; pass' onmousedown='mdown'>Play</div>"),
              nullptr);
    // The attribute text arrives whole, with its semicolon, as a single value; splitting it into
    // commands is not the library's task.
    EXPECT_EQ(instancer->made, (std::vector<std::pair<String, String>>{{"new 19; pass", "div"}, {"mdown", "div"}}));
    // Button events carry no position, so the pointer is first put inside the 50 by 50 box.
    context->ProcessMouseMove(10, 10, 0);
    context->ProcessMouseButtonDown(0, 0);
    context->ProcessMouseButtonUp(0, 0);
    // The order is that of the events, not of the attributes: mousedown fires on the press, click
    // on the release.
    EXPECT_EQ(instancer->ran, (std::vector<String>{"mdown", "new 19; pass"}));
    context->UnloadDocument(document);
    // Unloading detaches both listeners, but the instancer stays registered and must not be
    // released yet.
    EXPECT_EQ(instancer->detached, 2);
    EXPECT_FALSE(released);
    context->RemoveReference();
    // The reference has just been given up, so the pointer is cleared before the library shuts
    // down. Shutdown then drops the last hold on the instancer.
    context = nullptr;
    Shutdown();
    EXPECT_TRUE(released);
}

TEST_F(DocumentTest, SetInnerRMLReplacesTheChildren)
{
    ASSERT_NE(LoadBody("", "<div id='l'><span>old</span><span>older</span></div>"), nullptr);
    Element* label = Get("l");
    label->SetInnerRML("Black: <span id='n' class='count'>3</span> &amp; more");
    // The three children are the text before the span, the span, and the text after it.
    EXPECT_EQ(label->GetNumChildren(), 3);
    ASSERT_NE(document->GetElementById("n"), nullptr);
    EXPECT_TRUE(document->GetElementById("n")->IsClassSet("count"));
    // Reading back gives normalised markup: class comes before id although it was written after
    // it, the quotes are double, and the ampersand is escaped again.
    EXPECT_EQ(label->GetInnerRML(), "Black: <span class=\"count\" id=\"n\">3</span> &amp; more");
    label->SetInnerRML("White: 12");
    EXPECT_EQ(label->GetInnerRML(), "White: 12");
    label->SetInnerRML("");
    // Empty markup removes the children without leaving an empty text node.
    EXPECT_EQ(label->GetNumChildren(), 0);
}

TEST_F(DocumentTest, MalformedInnerRMLBecomesTextWithAWarning)
{
    ASSERT_NE(LoadBody("", "<div id='l'/>"), nullptr);
    Get("l")->SetInnerRML("a < b");
    // The whole string is kept as one piece of text, and the bare "<" comes back escaped.
    EXPECT_EQ(Get("l")->GetInnerRML(), "a &lt; b");
    EXPECT_TRUE(system.Logged(Log::LT_WARNING, {"doc.rml", "not well-formed"}));
}

TEST_F(DocumentTest, HeadGivesTitleAndLinkedSheetRelativeToTheDocument)
{
    // The link names the sheet without a folder, so #x turns red only if the path is resolved
    // against gui/, where the document lies.
    files.Add("gui/style.rcss", "#x { color: #ff0000; }");
    files.Add("gui/main.rml",
              "<rml><head><title> Tavlo </title><link type='text/rcss' href='style.rcss'/>"
              "<style>#y { color: #00ff00; }</style></head>"
              "<body id='game_window'><blink id='x'/><p id='y'/></body></rml>");
    ElementDocument* doc = context->LoadDocument("gui/main.rml");
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->GetReferenceCount(), 2);  // the caller's and the context's
    // The context's reference keeps doc valid for the checks that follow.
    doc->RemoveReference();
    context->Update();
    EXPECT_EQ(context->GetDocument("game_window"), doc);
    EXPECT_EQ(context->GetDocument("missing"), nullptr);
    // The blanks around the title in the markup are trimmed.
    EXPECT_EQ(doc->GetTitle(), "Tavlo");
    EXPECT_EQ(doc->GetElementById("x")->GetTagName(), "blink");  // unknown tags are plain elements
    EXPECT_EQ(doc->GetElementById("x")->GetComputedValues().colour, Colourb(255, 0, 0));
    EXPECT_EQ(doc->GetElementById("y")->GetComputedValues().colour, Colourb(0, 255, 0));
    EXPECT_EQ(doc->GetElementById("nothing"), nullptr);
}

// One damaged document and what is expected of it: whether a document still results, the level of
// the message, and pieces of its text, so that the full wording is not fixed here.
struct BadDocumentCase {
    const char* name;
    const char* rml;  // null: the file does not exist
    bool loads;
    Log::Type type;
    std::vector<const char*> fragments;
};

// Names the case in test listings and failures, the same in every build.
void PrintTo(const BadDocumentCase& c, std::ostream* os) { *os << c.name; }

class BadDocumentTest : public RocketFixture, public ::testing::WithParamInterface<BadDocumentCase> {};

TEST_P(BadDocumentTest, IsLoggedWithFileAndReason)
{
    const BadDocumentCase& c = GetParam();
    // For the missing-file row nothing is added, and the load has to fail on the name alone.
    if (c.rml) files.Add("bad.rml", c.rml);
    ElementDocument* doc = context->LoadDocument("bad.rml");
    EXPECT_EQ(doc != nullptr, c.loads);
    if (doc) {
        // Some faults may come to light only when the document is laid out or drawn, so a loaded
        // document is taken through a whole cycle before the log is checked.
        doc->Show();
        doc->RemoveReference();
        context->Update();
        context->Render();
    }
    // On failure the last logged message is printed, or nothing if the log is empty.
    EXPECT_TRUE(system.Logged(c.type, c.fragments)) << (system.messages.empty() ? "" : system.messages.back().text);
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, BadDocumentTest,
    ::testing::Values(
        BadDocumentCase{"MissingFile", nullptr, false, Log::LT_ERROR, {"bad.rml", "cannot be opened"}},
        BadDocumentCase{"NotXml", "<rml><body><div></body></rml>", false, Log::LT_ERROR, {"bad.rml", "not well-formed"}},
        BadDocumentCase{"NoBody", "<rml><head/></rml>", false, Log::LT_ERROR, {"bad.rml", "no <body>"}},
        BadDocumentCase{"NoRml", "<html><body/></html>", false, Log::LT_ERROR, {"bad.rml", "no <rml>"}},
        BadDocumentCase{"MissingSheet", "<rml><head><link type='text/rcss' href='gone.rcss'/></head><body/></rml>",
                        true, Log::LT_ERROR, {"bad.rml", "gone.rcss"}},
        BadDocumentCase{"BadValue", "<rml><head><style>\n\ndiv { width: wide; color: red; }</style></head><body/></rml>",
                        true, Log::LT_WARNING, {"bad.rml:3", "width: wide", "not a length"}},
        BadDocumentCase{"HugeLength", "<rml><head><style>div { width: 1e30px; }</style></head><body><div/></body></rml>",
                        true, Log::LT_WARNING, {"bad.rml", "1e30px", "not a length"}},
        BadDocumentCase{"NotANumber", "<rml><head><style>div { left: nan; }</style></head><body><div/></body></rml>",
                        true, Log::LT_WARNING, {"bad.rml", "nan", "not a length"}},
        BadDocumentCase{"UnknownProperty", "<rml><head><style>div { glow: 3px; }</style></head><body/></rml>", true,
                        Log::LT_WARNING, {"bad.rml", "unknown property 'glow'"}},
        BadDocumentCase{"BadSelector", "<rml><head><style>div[x] { color: red; }</style></head><body/></rml>", true,
                        Log::LT_WARNING, {"bad.rml", "div[x]"}},
        BadDocumentCase{"UnclosedRule", "<rml><head><style>div { color: red;</style></head><body/></rml>", true,
                        Log::LT_ERROR, {"bad.rml", "closing"}},
        BadDocumentCase{"MissingTexture", "<rml><body><img src='none.tga'/></body></rml>", true, Log::LT_WARNING,
                        {"none.tga", "could not be loaded"}}),
    [](const ::testing::TestParamInfo<BadDocumentCase>& info) { return std::string(info.param.name); });

TEST_F(DocumentTest, BrokenStyleSheetStringGivesNull)
{
    // Text that forms no rule gives null, while blank text gives a valid sheet with no rules,
    // which the caller has to release.
    EXPECT_EQ(Factory::InstanceStyleSheetString("this is not rcss"), nullptr);
    StyleSheet* empty = Factory::InstanceStyleSheetString("  ");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->GetNumRules(), 0);
    empty->RemoveReference();
    EXPECT_EQ(Factory::InstanceStyleSheetFile("absent.rcss"), nullptr);
    EXPECT_TRUE(system.Logged(Log::LT_ERROR, {"absent.rcss"}));
}

TEST_F(DocumentTest, MarkupNestedTooDeepIsCutOffNotOverflowed)
{
    std::string body;
    // The tags are balanced, so the markup is well-formed and depth is its only problem.
    for (int i = 0; i < 5000; ++i) body += "<div>";
    body += "deep";
    for (int i = 0; i < 5000; ++i) body += "</div>";
    ASSERT_NE(LoadBody("", body), nullptr);
    Frame();
    EXPECT_TRUE(system.Logged(Log::LT_ERROR, {"doc.rml", "nested deeper"}));
    int depth = 0;
    // Follows the first child from the document down to the deepest node and counts the steps.
    // With 5000 levels written, a result of at most 201 shows that the rest was cut off.
    for (Element* e = document; e->GetNumChildren() > 0; e = e->GetChild(0)) ++depth;
    EXPECT_LE(depth, 201);
}

namespace {
// Leaves its parent as soon as it is attached, before its own children are built.
class Runaway : public Element {
public:
    using Element::Element;

protected:
    void OnChildAdd(Element* child) override
    {
        // Acts on the element's own attachment, not on that of its children, and only while it has
        // a parent. Removal may drop the last reference held by the tree, so nothing is done after
        // this call.
        if (child == this && GetParentNode()) GetParentNode()->RemoveChild(this);
    }
};
}  // namespace

TEST_F(DocumentTest, ElementLeavingDuringParsingIsSafe)
{
    auto* instancer = new ElementInstancerGeneric<Runaway>();
    Factory::RegisterElementInstancer("runaway", instancer);
    instancer->RemoveReference();
    ASSERT_NE(LoadBody("", "<div id='l'/>"), nullptr);
    // The parser still has the inner span to build when its parent leaves the tree. The span must
    // end up outside the document, and parsing must go on with the sibling that follows.
    Get("l")->SetInnerRML("<runaway><span id='inner'/></runaway><span id='kept'/>");
    EXPECT_EQ(Get("l")->GetNumChildren(), 1);
    EXPECT_NE(document->GetElementById("kept"), nullptr);
    EXPECT_EQ(document->GetElementById("inner"), nullptr);
}

TEST_F(DocumentTest, ContextTopAcceptsDocumentsOnly)
{
    ASSERT_NE(LoadBody("", "<div id='l'/>"), nullptr);
    Element* root = document->GetParentNode();
    ASSERT_EQ(root, context->GetRootElement());
    // Two attempts to put a plain element beside the documents, one through markup and one through
    // AppendChild. Each must log an error, which makes the count of 2 below, and leave the
    // document as the only entry.
    root->SetInnerRML("<div/>");
    auto* stray = new Element("div");
    root->AppendChild(stray);
    // Releases the creator's reference; the root did not take the element.
    stray->RemoveReference();
    EXPECT_EQ(context->GetNumDocuments(), 1);
    EXPECT_EQ(context->GetDocument(0), document);
    EXPECT_EQ(system.Count(Log::LT_ERROR), 2);
    Frame();
}
