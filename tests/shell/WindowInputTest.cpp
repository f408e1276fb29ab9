/*
 * Feeds hand-made SDL events to WindowInput and checks which GUI events come out at a document.
 * The fixture makes that document the receiver of all input, and a listener on it turns each event
 * into a line of text. The tests compare those lines, usually cut down to the event type and one
 * parameter. The order of lines is the order of delivery, so a dropped, added or misplaced event
 * shows up as well as a wrong value.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <SDL.h>
#include <Rocket/Core.h>
#include <Rocket/Debugger.h>

#include "app/shell/ShellRenderInterfaceOpenGL.h"
#include "app/shell/WindowInput.h"

namespace {

// Keeps "type name=value ..." for each event, as the GUI raises it.
class RecordingListener : public Rocket::Core::EventListener {
public:
    void ProcessEvent(Rocket::Core::Event& event) override
    {
        std::string line = event.GetType();
        // Parameters follow in the order the event's dictionary gives them. ModifiersGoWithTheKey
        // depends on that order, since it looks for two of them side by side.
        for (const auto& [name, value] : *event.GetParameters())
            line += " " + name + "=" + value.Get<Rocket::Core::String>("");
        lines.push_back(line);
    }
    std::vector<std::string> lines;
};

// Synthetic SDL events through WindowInput into a GUI context with one document;
// nothing is drawn, so no display is needed.
class WindowInputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        WindowInput::Start();
        // The library needs its render interface before Initialise, although these tests never
        // render.
        Rocket::Core::SetRenderInterface(&render);
        Rocket::Core::Initialise();
        context = Rocket::Core::CreateContext("main", {1024, 768});
        ASSERT_NE(context, nullptr);
        Rocket::Debugger::Initialise(context);
        document = context->LoadDocumentFromMemory("<rml><body style=\"width: 100%; height: 100%;\"></body></rml>");
        ASSERT_NE(document, nullptr);
        // Show also gives the document the focus by default, and key and text events go to the
        // focused element.
        document->Show();
        for (const char* type : {"keydown", "keyup", "textinput", "mousedown", "mouseup", "mousescroll", "mousemove"})
            document->AddEventListener(type, &listener);
        // Lays the document out before input can reach it, so the pointer in the mouse test has a
        // full-size body beneath it.
        context->Update();
        WindowInput::SetTarget(context);
    }
    void TearDown() override
    {
        // The target goes first, so WindowInput no longer points at the context when that is
        // released. The null checks below matter because gtest calls TearDown even when an
        // assertion in SetUp has failed.
        WindowInput::SetTarget(nullptr);
        if (document)
            document->RemoveReference();
        if (context)
            context->RemoveReference();
        Rocket::Core::Shutdown();
    }

    void key(Uint32 type, SDL_Keycode sym, Uint16 mod = KMOD_NONE)
    {
        SDL_Event event{};
        event.type = type;
        event.key.keysym.sym = sym;
        event.key.keysym.mod = mod;
        WindowInput::HandleMessage(event);
    }
    void text(const char* utf8)
    {
        // The event starts zeroed and at most size - 1 bytes are copied, so the text always ends
        // in a null; longer text is cut.
        SDL_Event event{};
        event.type = SDL_TEXTINPUT;
        std::strncpy(event.text.text, utf8, sizeof event.text.text - 1);
        WindowInput::HandleMessage(event);
    }
    // SDL reports whole steps in y and the exact movement in preciseY, so half a notch is y 0 with
    // preciseY 0.5.
    void wheel(int y, float preciseY, int x = 0)
    {
        SDL_Event event{};
        event.type = SDL_MOUSEWHEEL;
        event.wheel.y = y;
        event.wheel.preciseY = preciseY;
        event.wheel.x = x;
        WindowInput::HandleMessage(event);
    }
    void button(Uint32 type, Uint8 which)
    {
        SDL_Event event{};
        event.type = type;
        event.button.button = which;
        WindowInput::HandleMessage(event);
    }
    // The recorded events, each cut to its type and the named parameter.
    std::vector<std::string> seen(const std::string& parameter)
    {
        // With "key_identifier", a line such as "keydown key_identifier=72 ctrl_key=0" becomes
        // "keydown key_identifier=72". An event without the parameter keeps only its type, which
        // is why expected lists contain a bare "textinput" or "mousemove".
        std::vector<std::string> cut;
        for (const std::string& line : listener.lines) {
            std::string entry = line.substr(0, line.find(' '));
            // The space before and the equals sign after make the whole name match, not a part of
            // a longer one. If the value is the last on the line, the second find returns npos and
            // the cut runs to the end.
            const auto at = line.find(" " + parameter + "=");
            if (at != std::string::npos)
                entry += line.substr(at, line.find(' ', at + 1) - at);
            cut.push_back(entry);
        }
        return cut;
    }

    ShellRenderInterfaceOpenGL render;
    Rocket::Core::Context* context = nullptr;
    Rocket::Core::ElementDocument* document = nullptr;
    RecordingListener listener;
};

using Lines = std::vector<std::string>;

TEST_F(WindowInputTest, NothingReachesAContextBeforeItIsTheTarget)
{
    // SetUp has already made the context the target, so the state before that has to be restored.
    WindowInput::SetTarget(nullptr);
    key(SDL_KEYDOWN, SDLK_a);
    EXPECT_TRUE(listener.lines.empty());
}

// No SDL text event is sent here: the line feed, character 10, comes from handling the key press
// itself, and it arrives before the key is released.
TEST_F(WindowInputTest, EnterIsKeyDownThenALineFeedThenKeyUp)
{
    key(SDL_KEYDOWN, SDLK_RETURN);
    key(SDL_KEYUP, SDLK_RETURN);
    EXPECT_EQ(seen("key_identifier"), (Lines{"keydown key_identifier=72", "textinput", "keyup key_identifier=72"}));
    EXPECT_EQ(seen("character")[1], "textinput character=10");
}

// A key the GUI has no identifier for is not dropped; both its press and its release arrive, with
// identifier 0.
TEST_F(WindowInputTest, AKeyWithoutIdentifierStillGoesAsZero)
{
    key(SDL_KEYDOWN, SDLK_BRIGHTNESSUP);
    key(SDL_KEYUP, SDLK_BRIGHTNESSUP);
    EXPECT_EQ(seen("key_identifier"), (Lines{"keydown key_identifier=0", "keyup key_identifier=0"}));
}

TEST_F(WindowInputTest, KeypadGivesNavigationKeysWithNumLockOffAndDigitsWithItOn)
{
    using namespace Rocket::Core::Input;
    struct Case {
        SDL_Keycode key;
        int numLockOff, numLockOn;
        // clang-format off
    } cases[] = {
        {SDLK_KP_7, KI_HOME, KI_NUMPAD7},   {SDLK_KP_8, KI_UP, KI_NUMPAD8},     {SDLK_KP_9, KI_PRIOR, KI_NUMPAD9},
        {SDLK_KP_4, KI_LEFT, KI_NUMPAD4},   {SDLK_KP_5, KI_CLEAR, KI_NUMPAD5},  {SDLK_KP_6, KI_RIGHT, KI_NUMPAD6},
        {SDLK_KP_1, KI_END, KI_NUMPAD1},    {SDLK_KP_2, KI_DOWN, KI_NUMPAD2},   {SDLK_KP_3, KI_NEXT, KI_NUMPAD3},
        {SDLK_KP_0, KI_INSERT, KI_NUMPAD0}, {SDLK_KP_PERIOD, KI_DELETE, KI_DECIMAL},
        // Keys with one legend mean the same either way.
        {SDLK_KP_PLUS, KI_ADD, KI_ADD},     {SDLK_KP_ENTER, KI_RETURN, KI_RETURN}, {SDLK_7, KI_7, KI_7},
    };
    // clang-format on
    for (const Case& c : cases) {
        // Each key is pressed and released under both num lock states, with the lines cleared in
        // between so that front and back belong to this round alone.
        for (const bool numLock : {false, true}) {
            listener.lines.clear();
            const Uint16 mod = numLock ? KMOD_NUM : KMOD_NONE;
            key(SDL_KEYDOWN, c.key, mod);
            key(SDL_KEYUP, c.key, mod);
            const std::string id = std::to_string(numLock ? c.numLockOn : c.numLockOff);
            const Lines lines = seen("key_identifier");
            // At least two, not exactly two, because an Enter key can put a text event between
            // press and release. It also guards front and back against an empty list.
            ASSERT_GE(lines.size(), 2u) << c.key;
            EXPECT_EQ(lines.front(), "keydown key_identifier=" + id) << c.key << " num lock " << numLock;
            EXPECT_EQ(lines.back(), "keyup key_identifier=" + id) << c.key << " num lock " << numLock;
        }
    }
}

// Only one event is expected: a bare key press makes no text, since letters come from SDL text
// events.
TEST_F(WindowInputTest, ModifiersGoWithTheKey)
{
    key(SDL_KEYDOWN, SDLK_a, KMOD_CAPS | KMOD_LCTRL);
    ASSERT_EQ(listener.lines.size(), 1u);
    EXPECT_NE(listener.lines[0].find("caps_lock_key=1 ctrl_key=1"), std::string::npos) << listener.lines[0];
}

// The three bytes E2 82 AC are one UTF-8 character, U+20AC or 8364, and so give one event and not
// three. The tab after it is a control character and gives none.
TEST_F(WindowInputTest, TextBecomesCharactersWithoutControlCharacters)
{
    text("a\xE2\x82\xAC\t");
    EXPECT_EQ(seen("character"), (Lines{"textinput character=97", "textinput character=8364"}));
}

TEST_F(WindowInputTest, AltHeldKeysAndTheirTextAndF10StayWithTheWindowSystem)
{
    key(SDL_KEYDOWN, SDLK_LALT, KMOD_LALT);
    key(SDL_KEYDOWN, SDLK_a, KMOD_LALT);
    text("a");
    key(SDL_KEYUP, SDLK_a, KMOD_LALT);
    // By the time Alt itself is released its modifier is already gone from the event, yet the
    // release must still stay out of the GUI. F10 is kept back without any modifier.
    key(SDL_KEYUP, SDLK_LALT);
    key(SDL_KEYDOWN, SDLK_F10);
    key(SDL_KEYUP, SDLK_F10);
    EXPECT_TRUE(listener.lines.empty()) << listener.lines.front();
}

// The first press shows the debugger and the second hides it, with either Shift key. Neither gives
// a keydown, but the release in between still arrives, and so does the press without Shift: hence
// one keyup and one keydown.
TEST_F(WindowInputTest, ShiftWithTheKeyLeftOfOneFlipsTheDebuggerInsteadOfAKeyDown)
{
    ASSERT_FALSE(Rocket::Debugger::IsVisible());
    key(SDL_KEYDOWN, SDLK_BACKQUOTE, KMOD_LSHIFT);
    EXPECT_TRUE(Rocket::Debugger::IsVisible());
    key(SDL_KEYUP, SDLK_BACKQUOTE, KMOD_LSHIFT);
    key(SDL_KEYDOWN, SDLK_BACKQUOTE, KMOD_RSHIFT);
    EXPECT_FALSE(Rocket::Debugger::IsVisible());
    key(SDL_KEYDOWN, SDLK_BACKQUOTE);
    EXPECT_EQ(seen("key_identifier"), (Lines{"keyup key_identifier=44", "keydown key_identifier=44"}));
}

// The sign turns round on the way: SDL's +1, away from the user, becomes wheel_delta -1. Four
// calls give three events. Half a notch still arrives, with its whole step of 0, while the
// sideways scroll, with no vertical movement at all, is left out.
TEST_F(WindowInputTest, WheelStepsGoEvenWhenZeroButSidewaysScrollsDoNot)
{
    wheel(1, 1.0f);
    wheel(-1, -1.0f);
    wheel(0, 0.5f);    // half a notch
    wheel(0, 0.0f, 1); // sideways
    EXPECT_EQ(seen("wheel_delta"),
              (Lines{"mousescroll wheel_delta=-1", "mousescroll wheel_delta=1", "mousescroll wheel_delta=0"}));
}

// SDL numbers the buttons left 1, middle 2, right 3, so the GUI's 0, 2, 1 is not a plain
// subtraction. The move comes first to put the pointer over the body, as presses go to the element
// beneath it. The X1 button gives no event, so six messages leave five lines.
TEST_F(WindowInputTest, LeftRightAndMiddleButtonsAreZeroOneTwo)
{
    SDL_Event move{};
    move.type = SDL_MOUSEMOTION;
    move.motion.x = 40;
    move.motion.y = 30;
    WindowInput::HandleMessage(move);
    button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT);
    button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT);
    button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT);
    button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE);
    button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_X1);
    EXPECT_EQ(seen("button"), (Lines{"mousemove", "mousedown button=0", "mouseup button=0", "mousedown button=1",
                                     "mousedown button=2"}));
    EXPECT_EQ(seen("mouse_y")[0], "mousemove mouse_y=30");
}

} // namespace
