/*
 * Checks how events travel through the element tree and which events the context makes out of raw
 * input. Listeners placed on elements write down what they hear: Recorder the order and phase of
 * each stop, ParameterProbe the values of the latest event. Input tests first set the focus and
 * move the pointer, because keys go to the focused element and buttons and wheel to the one under
 * the pointer. Further tests cover the document's life cycle, a handler that changes the tree
 * during dispatch, text encoding and pointer-events.
 */
#include "RocketFixture.h"

using namespace Rocket::Core;

namespace {

// Records "<id>:<type>:<phase>" for every event it hears.
class Recorder : public EventListener {
public:
    // Several recorders can share one log, which gives a single ordered list across elements. The
    // log is held by reference and must outlive them.
    explicit Recorder(std::vector<std::string>& log_, bool stop_ = false) : log(log_), stop(stop_) {}
    void ProcessEvent(Event& event) override
    {
        const char* phase = event.GetPhase() == Event::PHASE_CAPTURE ? "capture"
                            : event.GetPhase() == Event::PHASE_TARGET ? "target"
                                                                      : "bubble";
        // Uses the element whose listener is being run, not the target, so one event leaves a line
        // for each stop on its way.
        log.push_back(event.GetCurrentElement()->GetId() + ":" + event.GetType() + ":" + phase);
        // Comes after the entry is written, so the stopping listener itself still appears in the
        // log.
        if (stop) event.StopPropagation();
    }
    std::vector<std::string>& log;
    bool stop;
};

// Keeps the last event's parameters.
class ParameterProbe : public EventListener {
public:
    void ProcessEvent(Event& event) override
    {
        type = event.GetType();
        // Copies the values, as the event need not exist once its dispatch has ended. The target
        // is kept as an id for the same reason: the element may be removed.
        parameters = *event.GetParameters();
        target = event.GetTargetElement()->GetId();
        ++count;
    }
    int Int(const char* key) const
    {
        auto it = parameters.find(key);
        // The value -999 stands for both a missing key and one that cannot be read as a number, so
        // an expected 0, such as ctrl_key in the KeyDown case, differs from a parameter that was
        // never sent.
        return it == parameters.end() ? -999 : it->second.Get<int>(-999);
    }
    String type, target;
    Dictionary parameters;
    int count = 0;
};

// The child covers 0 to 50 both ways in the parent's upper left corner, and the other box starts
// at x = 300. The tests rely on this: 20,20 hits the child and 310,5 the other box.
const char* const twoBoxes =
    "#parent { width: 200px; height: 100px; } #child { width: 50px; height: 50px; }"
    "#other { position: absolute; left: 300px; top: 0; width: 50px; height: 50px; }";

}  // namespace

class EventTest : public RocketFixture {};

TEST_F(EventTest, CaptureTargetAndBubbleInOrder)
{
    ASSERT_NE(LoadBody(twoBoxes, "<div id='parent'><div id='child'/></div>"), nullptr);
    document->SetId("doc");
    std::vector<std::string> log;
    Recorder capture(log), bubble(log);
    // The third argument picks the phase: true hears the event on its way down, false on its way
    // back up.
    document->AddEventListener("custom", &capture, true);
    document->AddEventListener("custom", &bubble, false);
    Get("parent")->AddEventListener("custom", &capture, true);
    Get("parent")->AddEventListener("custom", &bubble, false);
    // A listener on the target itself is called in the target phase.
    Get("child")->AddEventListener("custom", &bubble, false);
    EXPECT_TRUE(Get("child")->DispatchEvent("custom", Dictionary(), true));
    EXPECT_EQ(log, (std::vector<std::string>{"doc:custom:capture", "parent:custom:capture", "child:custom:target",
                                             "parent:custom:bubble", "doc:custom:bubble"}));
}

TEST_F(EventTest, StopPropagationEndsTheJourney)
{
    ASSERT_NE(LoadBody(twoBoxes, "<div id='parent'><div id='child'/></div>"), nullptr);
    std::vector<std::string> log;
    Recorder stopper(log, true), plain(log);
    Get("parent")->AddEventListener("custom", &stopper, true);
    Get("child")->AddEventListener("custom", &plain);
    // False reports that the event was stopped. The stop happens on the way down, so the child
    // never hears its own event.
    EXPECT_FALSE(Get("child")->DispatchEvent("custom", Dictionary(), true));
    EXPECT_EQ(log, (std::vector<std::string>{"parent:custom:capture"}));

    // A non-interruptible event cannot be stopped.
    log.clear();
    EXPECT_TRUE(Get("child")->DispatchEvent("custom", Dictionary(), false));
    // The same two listeners now both run: the parent in the capture phase, then the child as
    // target.
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(EventTest, FocusAndBlurDoNotBubble)
{
    ASSERT_NE(LoadBody(twoBoxes, "<div id='parent'><div id='child'/></div><div id='other'/>"), nullptr);
    std::vector<std::string> log;
    Recorder r(log);
    // The parent listens as well, so an event that bubbled would add a "parent" line to the log.
    for (const char* id : {"parent", "child", "other"}) {
        Get(id)->AddEventListener("focus", &r);
        Get(id)->AddEventListener("blur", &r);
    }
    ASSERT_TRUE(Get("child")->Focus());
    ASSERT_TRUE(Get("other")->Focus());
    // Moving the focus blurs the old element before the new one is focused.
    EXPECT_EQ(log, (std::vector<std::string>{"child:focus:target", "child:blur:target", "other:focus:target"}));
    EXPECT_EQ(context->GetFocusElement(), Get("other"));
}

// One input call and the event it must cause: its type, the id of its target and the parameters to
// check. Parameters not listed are not examined.
struct InputCase {
    const char* name;
    std::function<void(Context*)> input;
    const char* type;
    const char* target;
    std::vector<std::pair<const char*, int>> parameters;
};

// Names the case in test listings and failures, the same in every build.
void PrintTo(const InputCase& c, std::ostream* os) { *os << c.name; }

class InputEventTest : public EventTest, public ::testing::WithParamInterface<InputCase> {};

TEST_P(InputEventTest, ReachesTargetWithParameters)
{
    const InputCase& c = GetParam();
    ASSERT_NE(LoadBody(twoBoxes, "<div id='parent'><div id='child'/></div><div id='other'/>"), nullptr);
    document->SetId("doc");
    // Gives the key and text cases their target.
    ASSERT_TRUE(Get("child")->Focus());
    ParameterProbe probe;
    // In the capture phase the document hears the event on its way down, before the target does.
    document->AddEventListener(c.type, &probe, true);
    context->ProcessMouseMove(20, 20, 0);  // over the child
    // The move that places the pointer causes events of its own, some of the type under test, so
    // they are not counted.
    probe.count = 0;
    c.input(context);
    ASSERT_GE(probe.count, 1) << c.type;
    EXPECT_EQ(probe.target, String(c.target));
    for (auto [key, value] : c.parameters) EXPECT_EQ(probe.Int(key), value) << key;
}

// Button and wheel inputs carry no position; the 20,20 expected for MouseDown comes from the
// earlier move over the child. Modifier flags passed as one value arrive as separate parameters of
// 1 or 0. One move to 310,5 serves three cases: mousemove and mouseover go to the box entered,
// mouseout to the child left behind.
INSTANTIATE_TEST_SUITE_P(
    Input, InputEventTest,
    ::testing::Values(
        InputCase{"KeyDown", [](Context* c) { c->ProcessKeyDown(Input::KI_P, Input::KM_SHIFT | Input::KM_CAPSLOCK); },
                  "keydown", "child", {{"key_identifier", 27}, {"shift_key", 1}, {"ctrl_key", 0}, {"caps_lock_key", 1}}},
        InputCase{"KeyUp", [](Context* c) { c->ProcessKeyUp(Input::KI_ESCAPE, Input::KM_CTRL); }, "keyup", "child",
                  {{"key_identifier", 81}, {"ctrl_key", 1}}},
        InputCase{"TextInput", [](Context* c) { c->ProcessTextInput(word('a')); }, "textinput", "child",
                  {{"character", 'a'}}},
        InputCase{"MouseMove", [](Context* c) { c->ProcessMouseMove(30, 40, 0); }, "mousemove", "child",
                  {{"mouse_x", 30}, {"mouse_y", 40}}},
        InputCase{"MouseMoveElsewhere", [](Context* c) { c->ProcessMouseMove(310, 5, 0); }, "mousemove", "other",
                  {{"mouse_x", 310}, {"mouse_y", 5}}},
        InputCase{"MouseDown", [](Context* c) { c->ProcessMouseButtonDown(1, 0); }, "mousedown", "child",
                  {{"button", 1}, {"mouse_x", 20}, {"mouse_y", 20}}},
        InputCase{"Click",
                  [](Context* c) {
                      // A click comes out of a press and a release together, so one case needs
                      // both calls.
                      c->ProcessMouseButtonDown(0, 0);
                      c->ProcessMouseButtonUp(0, 0);
                  },
                  "click", "child", {{"button", 0}, {"mouse_x", 20}}},
        InputCase{"Wheel", [](Context* c) { c->ProcessMouseWheel(-1, 0); }, "mousescroll", "child",
                  {{"wheel_delta", -1}}},
        InputCase{"MouseOut", [](Context* c) { c->ProcessMouseMove(310, 5, 0); }, "mouseout", "child", {}},
        InputCase{"MouseOver", [](Context* c) { c->ProcessMouseMove(310, 5, 0); }, "mouseover", "other", {}}),
    [](const ::testing::TestParamInfo<InputCase>& info) { return std::string(info.param.name); });

TEST_F(EventTest, ClickNeedsPressAndReleaseOnTheSameElement)
{
    ASSERT_NE(LoadBody(twoBoxes, "<div id='parent'><div id='child'/></div><div id='other'/>"), nullptr);
    ParameterProbe probe;
    // Both boxes lie inside the document, so a click on either would bubble up to this listener.
    document->AddEventListener("click", &probe);
    context->ProcessMouseMove(20, 20, 0);
    context->ProcessMouseButtonDown(0, 0);
    // The pointer leaves the child while the button is down, and the release lands on the other
    // box.
    context->ProcessMouseMove(310, 5, 0);
    context->ProcessMouseButtonUp(0, 0);
    EXPECT_EQ(probe.count, 0);
}

TEST_F(EventTest, DocumentLifecycleEvents)
{
    ParameterProbe show, hide, resize, unload;
    files.Add("life.rml", "<rml><body id='life'/></rml>");
    ElementDocument* doc = context->LoadDocument("life.rml");
    ASSERT_NE(doc, nullptr);
    doc->AddEventListener("show", &show);
    doc->AddEventListener("resize", &resize);
    doc->AddEventListener("unload", &unload);
    doc->AddEventListener("hide", &hide);
    doc->Show();
    doc->Show();  // already shown: no second event
    // The new size is reported to the document by the Update that follows.
    context->SetDimensions({640, 480});
    context->Update();
    EXPECT_EQ(show.count, 1);
    EXPECT_EQ(resize.count, 1);
    doc->Hide();
    doc->Hide();
    EXPECT_EQ(hide.count, 1);
    EXPECT_EQ(context->GetDocument("life"), doc);
    doc->Close();
    EXPECT_EQ(unload.count, 0);  // closed at the next update
    // The context still holds the document, so the caller may let go before the close is carried
    // out. After the next Update doc must not be used.
    doc->RemoveReference();
    context->Update();
    EXPECT_EQ(unload.count, 1);
    EXPECT_EQ(context->GetDocument("life"), nullptr);
}

TEST_F(EventTest, HandlerThatRemovesItsTargetIsSafe)
{
    ASSERT_NE(LoadBody(twoBoxes, "<div id='parent'><div id='child'/></div>"), nullptr);
    struct Remover : EventListener {
        void ProcessEvent(Event& event) override
        {
            // Replaces the parent's children while the event for one of them is still being sent,
            // so the target leaves the tree in the middle of its own dispatch.
            event.GetTargetElement()->GetParentNode()->SetInnerRML("<div id='fresh'/>");
        }
    } remover;
    ParameterProbe after;
    Get("child")->AddEventListener("mousedown", &remover);
    document->AddEventListener("mousedown", &after);
    context->ProcessMouseMove(20, 20, 0);
    context->ProcessMouseButtonDown(0, 0);
    // The release arrives when the pressed element is no longer in the tree.
    context->ProcessMouseButtonUp(0, 0);
    EXPECT_EQ(after.count, 1);  // still bubbled up from the detached element's old path
    EXPECT_EQ(document->GetElementById("child"), nullptr);
    EXPECT_NE(document->GetElementById("fresh"), nullptr);
    EXPECT_EQ(context->GetHoverElement(), Get("parent"));  // hover moved off the removed element
}

TEST_F(EventTest, TextInputIsUtf8AndJoinsSurrogatePairs)
{
    ASSERT_NE(LoadBody("", "<div id='t'/>"), nullptr);
    ASSERT_TRUE(Get("t")->Focus());
    struct Text : EventListener {
        void ProcessEvent(Event& e) override { typed.push_back(e.GetParameter<String>("data", "")); }
        std::vector<String> typed;
    } text;
    Get("t")->AddEventListener("textinput", &text);
    // Five calls give three events. The first surrogate half is held back until the second
    // arrives: 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, sent as one four-byte string.
    context->ProcessTextInput(word(0x00E9));  // é
    context->ProcessTextInput(word(0xD83D));  // first half of U+1F600
    context->ProcessTextInput(word(0xDE00));
    context->ProcessTextInput(word(0xDE00));  // a lone second half is dropped
    context->ProcessTextInput(word('\n'));
    EXPECT_EQ(text.typed, (std::vector<String>{"\xC3\xA9", "\xF0\x9F\x98\x80", "\n"}));
}

TEST_F(EventTest, MissingParameterYieldsTheDefault)
{
    // The body is empty, so it is given a height; otherwise it would not lie under the pointer at
    // 5,5.
    ASSERT_NE(LoadBody("body { height: 100%; }", ""), nullptr);
    struct Wheel : EventListener {
        void ProcessEvent(Event& e) override
        {
            // The default differs from the member's initial 0, so -1 in the end shows that the
            // handler ran and the parameter was absent.
            x = e.GetParameter("mouse_x", -1);
            delta = e.GetParameter("wheel_delta", 0);
            is_scroll = e == "mousescroll";
        }
        int x = 0, delta = 0;
        bool is_scroll = false;
    } wheel;
    document->AddEventListener("mousescroll", &wheel);
    context->ProcessMouseMove(5, 5, 0);
    context->ProcessMouseWheel(1, 0);
    EXPECT_TRUE(wheel.is_scroll);
    EXPECT_EQ(wheel.delta, 1);
    EXPECT_EQ(wheel.x, -1);  // a wheel event carries no position
}

TEST_F(EventTest, ShowTakesTheFocusOnlyWithTheFocusFlag)
{
    files.Add("a.rml", "<rml><body id='a'><div id='game'/></body></rml>");
    files.Add("b.rml", "<rml><body id='b'/></rml>");
    ElementDocument* a = context->LoadDocument("a.rml");
    ElementDocument* b = context->LoadDocument("b.rml");
    ASSERT_TRUE(a && b);
    // With the flag, showing the document puts the focus on the document element itself.
    a->Show(ElementDocument::FOCUS);
    EXPECT_EQ(ElementDocument::FOCUS, 2);
    EXPECT_EQ(context->GetFocusElement(), a);
    ASSERT_TRUE(a->GetElementById("game")->Focus());
    // Showing the second document without the flag must leave the focus inside the first.
    b->Show(ElementDocument::NONE);
    EXPECT_EQ(context->GetFocusElement(), a->GetElementById("game"));
    // Returns the references that LoadDocument gave the caller.
    a->RemoveReference();
    b->RemoveReference();
}

// A label laid over a clickable area lets the pointer through; a button inside it
// takes the pointer again.
TEST_F(EventTest, PointerEventsNoneLetsThePointerReachWhatLiesUnder)
{
    // The label lies above the area because of its z-index and covers 0 to 200 by 0 to 100. Inside
    // it the text takes the top 40 pixels and the button the 50 below, from y = 40 to 90 and x = 0
    // to 50.
    ASSERT_NE(LoadBody("#under { position: absolute; left: 0; top: 0; width: 400px; height: 300px; }"
                       "#label { position: absolute; left: 0; top: 0; width: 200px; height: 100px; z-index: 1;"
                       "         pointer-events: none; }"
                       "#text { height: 40px; } #button { width: 50px; height: 50px; pointer-events: auto; }"
                       "#plain { position: absolute; left: 250px; top: 0; width: 100px; height: 100px; z-index: 1; }",
                       "<div id='under'/><div id='label'><div id='text'>Komi</div><div id='button'/></div>"
                       "<div id='plain'/>"),
              nullptr);
    ParameterProbe probe;
    // Hears the press on its way down, whichever element is the target.
    document->AddEventListener("mousedown", &probe, true);
    struct Case {
        int x, y;
        const char* target;
    };
    // The point 100,80 is to the right of the button and below the text, so it meets nothing but
    // the label's own box. The last point, 300,200, lies below the label and the plain box.
    for (const Case& c : {Case{100, 80, "under"},  // the label's own box
                          Case{10, 10, "under"},   // a child that inherits none
                          Case{10, 60, "button"},  // a child that sets auto again
                          Case{300, 50, "plain"},  // a box without the property still takes it
                          Case{300, 200, "under"}}) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        // Counts from zero for each point, so exactly one press has to arrive for it.
        probe.count = 0;
        context->ProcessMouseMove(c.x, c.y, 0);
        // Hovering and pressing must agree on the element, so the id is checked for both.
        EXPECT_EQ(context->GetHoverElement(), Get(c.target));
        context->ProcessMouseButtonDown(0, 0);
        context->ProcessMouseButtonUp(0, 0);
        ASSERT_EQ(probe.count, 1);
        EXPECT_EQ(probe.target, String(c.target));
    }
    // Restyled at the next update like any other property.
    Get("label")->SetProperty("pointer-events", "auto");
    // Without this the pointer test would still use the old value. The point is the one that
    // reached the area underneath in the first row.
    context->Update();
    context->ProcessMouseMove(100, 80, 0);
    EXPECT_EQ(context->GetHoverElement(), Get("label"));
}
