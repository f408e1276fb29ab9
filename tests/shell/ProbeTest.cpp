/*
 * Drives a live probe with xdotool and checks the lines it prints for what reached its GUI
 * context. The fixture brings the probe to a focused window first; send then runs one xdotool
 * command and gathers output up to an expected line, and hasLine searches what was gathered.
 * Further tests end the process in different ways and check its exit code. The error box test
 * starts its own probe, because that mode never prints the "ready" line the fixture waits for.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

#include <X11/Xlib.h>

#include "DisplayHold.h"
#include "ProbeProcess.h"

namespace {

// The GUI's names for what the shell sends.
std::string keyIs(int identifier) { return " key_identifier=" + std::to_string(identifier); }
// The leading space, here and in its neighbours, makes the match begin at a whole parameter name.
std::string buttonIs(int button) { return " button=" + std::to_string(button); }
std::string wheelIs(int delta) { return " wheel_delta=" + std::to_string(delta); }

// The start has to open the line, while part may stand anywhere in it. An empty part matches any
// line, which leaves a test on the event type alone.
bool hasLine(const std::vector<std::string>& lines, const std::string& start, const std::string& part = "")
{
    for (const std::string& line : lines)
        if (line.rfind(start, 0) == 0 && line.find(part) != std::string::npos)
            return true;
    return false;
}

// The probe's window, focused, under the X display.
class Probe : public ::testing::Test {
protected:
    // The order matters: the window number is needed to request the focus, and the probe prints
    // "focused" only after SDL has the focus too. Keys sent before that might not reach the
    // window.
    void SetUp() override
    {
        const std::string ready = probe.waitForLine("ready ");
        ASSERT_FALSE(ready.empty()) << "the probe did not open its window";
        // Drops the six characters of "ready ", so "ready 4194307" leaves "4194307".
        window = ready.substr(6);
        // The probe prints 0 when it cannot get an X11 window number.
        ASSERT_NE(window, "0");
        ASSERT_TRUE(run("timeout 10 xdotool windowfocus --sync " + window));
        ASSERT_FALSE(probe.waitForLine("focused").empty());
    }

    // Sends the keys and returns the probe's lines up to the one that starts with until.
    std::vector<std::string> send(const std::string& xdotoolArguments, const std::string& until,
                                  const std::string& part = "")
    {
        // A failed command is recorded but does not stop the test, so the lines are still gathered
        // for the later checks.
        EXPECT_TRUE(run("xdotool " + xdotoolArguments));
        return probe.linesUntil(until, part);
    }

    // Members are destroyed in reverse order, so the probe is also gone before the display is
    // released.
    DisplayHold display; // before the probe starts
    ProbeProcess probe;
    std::string window;
};

struct KeyCase {
    const char* name; // as xdotool spells it
    int identifier;
    const char* text; // the character code the GUI receives, or null
};
// GoogleTest finds this by argument type and shows the key's name in failures instead of raw
// bytes.
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class ProbeKeys : public Probe, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(ProbeKeys, ReachTheContextAsTheirIdentifiers)
{
    const KeyCase& key = GetParam();
    const auto lines = send(std::string("key ") + key.name, "keyup");
    // Keeps front() and back() below from being called on an empty vector.
    ASSERT_FALSE(lines.empty());
    EXPECT_TRUE(hasLine(lines, "keydown", keyIs(key.identifier))) << lines.front();
    EXPECT_TRUE(hasLine(lines, "keyup", keyIs(key.identifier))) << lines.back();
    if (key.text)
        EXPECT_TRUE(hasLine(lines, "textinput", key.text));
    else
        EXPECT_FALSE(hasLine(lines, "textinput"));
}

// Return and KP_Enter share identifier 72 and both type a line feed, character 10. The key names
// also serve as test names, so they may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Table, ProbeKeys,
                         ::testing::Values(KeyCase{"a", 12, "character=97"}, KeyCase{"x", 35, "character=120"},
                                           KeyCase{"7", 9, "character=55"}, KeyCase{"Return", 72, "character=10"},
                                           KeyCase{"KP_Enter", 72, "character=10"}, KeyCase{"BackSpace", 69, nullptr},
                                           KeyCase{"Escape", 81, nullptr}, KeyCase{"Home", 89, nullptr},
                                           KeyCase{"Left", 90, nullptr}, KeyCase{"Down", 93, nullptr},
                                           KeyCase{"F1", 107, nullptr}, KeyCase{"Shift_R", 138, nullptr},
                                           KeyCase{"Control_L", 140, nullptr}, KeyCase{"grave", 44, "character=96"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Probe, ShiftWithTheKeyLeftOfOneFlipsTheDebugger)
{
    // The "debugger" line comes from the probe's loop when the visibility changes, not from a key
    // event. The key itself must not show up as a keydown.
    auto lines = send("key shift+grave", "debugger");
    EXPECT_TRUE(hasLine(lines, "debugger shown"));
    EXPECT_FALSE(hasLine(lines, "keydown", keyIs(44)));
    lines = send("key shift+grave", "debugger");
    EXPECT_TRUE(hasLine(lines, "debugger hidden"));
}

TEST_F(Probe, AltHeldKeysAndF10StayWithTheWindowSystem)
{
    // The plain b at the end is a marker. Gathering stops at the first keyup, which has to be b's
    // (13), so a release of a, Alt or F10 that got through would end it early and fail the last
    // check.
    const auto lines = send("keydown alt key a keyup alt key F10 key b", "keyup");
    EXPECT_FALSE(hasLine(lines, "keydown", keyIs(12)));
    EXPECT_FALSE(hasLine(lines, "textinput", " character=97"));
    // F1 is 107 in the table above, so F10 is 107 + 9 = 116.
    EXPECT_FALSE(hasLine(lines, "keydown", keyIs(116)));
    EXPECT_FALSE(hasLine(lines, "keydown", keyIs(142)));
    EXPECT_TRUE(hasLine(lines, "keyup", keyIs(13)));
}

// The probe prints parameters in name order, so the modifier fields come straight after the event
// type and can be matched as a prefix. Waiting for a Caps Lock keyup with caps_lock_key=0 runs
// past its first press to the one that turns it off.
TEST_F(Probe, ModifierBitsGoWithTheKeys)
{
    // Caps Lock goes off again so that the display is left as it was.
    const auto lines = send("key Caps_Lock key ctrl+a key Caps_Lock", "keyup alt_key=0 caps_lock_key=0", keyIs(74));
    EXPECT_TRUE(hasLine(lines, "keydown alt_key=0 caps_lock_key=1 ctrl_key=1" + keyIs(12)));
}

TEST_F(Probe, ClicksAndWheelReachTheContext)
{
    // Nothing is read here: the mousemove line waits in the pipe and is picked up by the first
    // send.
    run("xdotool mousemove --window " + window + " 100 120");
    auto lines = send("click 1", "mouseup");
    EXPECT_TRUE(hasLine(lines, "mousemove", "mouse_x=100"));
    EXPECT_TRUE(hasLine(lines, "mousedown", buttonIs(0)));
    EXPECT_TRUE(hasLine(lines, "mouseup", buttonIs(0)));
    // X counts left, middle and right as 1, 2 and 3, while the GUI uses 0, 2 and 1. Buttons 4 and
    // 5 are the wheel.
    EXPECT_TRUE(hasLine(send("click 3", "mouseup"), "mouseup", buttonIs(1)));
    EXPECT_TRUE(hasLine(send("click 2", "mouseup"), "mouseup", buttonIs(2)));
    EXPECT_TRUE(hasLine(send("click 4", "mousescroll"), "mousescroll", wheelIs(-1))); // away from the user
    EXPECT_TRUE(hasLine(send("click 5", "mousescroll"), "mousescroll", wheelIs(1)));
}

TEST_F(Probe, AltF4EndsTheProcessWithExitCode0)
{
    run("xdotool key alt+F4");
    EXPECT_EQ(probe.waitForExit(), 0);
}

TEST_F(Probe, SigtermEndsTheProcessWithExitCode0)
{
    // Under the default action the signal would kill the probe and waitForExit would return 128 +
    // 15 = 143, so 0 shows an orderly exit.
    kill(probe.pid(), SIGTERM);
    EXPECT_EQ(probe.waitForExit(), 0);
}

TEST_F(Probe, TheCloseRequestEndsTheProcessWithExitCode0)
{
    // What a window manager's close button sends.
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    XEvent close{};
    close.xclient.type = ClientMessage;
    close.xclient.window = std::stoul(window);
    close.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    // With format 32 the payload is read from data.l, as longs.
    close.xclient.format = 32;
    close.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    close.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server delivers the event to the client that created the
    // window.
    XSendEvent(display, close.xclient.window, False, NoEventMask, &close);
    // Closing the connection also flushes the queued event, so this has to come before the wait.
    XCloseDisplay(display);
    EXPECT_EQ(probe.waitForExit(), 0);
}

TEST(ErrorBox, ShowsShellErrorUntilDismissed)
{
    DisplayHold display;
    ProbeProcess probe({"--error", "Could not create window."});
    ASSERT_FALSE(probe.waitForLine("showing box").empty());
    std::string box;
    // "showing box" is printed before the box opens, so its window may not exist yet. The loop
    // looks up to 100 times with pauses of 0.1 s, about ten seconds.
    for (int tries = 0; tries < 100 && box.empty(); ++tries) {
        box = capture("xwininfo -root -tree | grep '\"Shell Error\"' | awk '{print $1}' | head -n 1");
        // The newline that capture keeps would cut the xdotool command below in two.
        while (!box.empty() && box.back() == '\n')
            box.pop_back();
        if (box.empty())
            run("sleep 0.1");
    }
    ASSERT_FALSE(box.empty()) << "no window named Shell Error";
    run("xdotool key --window " + box + " Return");
    EXPECT_FALSE(probe.waitForLine("box closed").empty());
    EXPECT_EQ(probe.waitForExit(), 0);
}

} // namespace
