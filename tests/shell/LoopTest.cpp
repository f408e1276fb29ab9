/*
 * Runs the shell's event loop in child processes, because the loop ends by ending the process.
 * Each death test opens the window with a known event queue, lets the pass callback write to
 * stderr what it sees, and then matches the exit code and that text. Exit code 3 means the window
 * did not open and 4 that the loop went on too long. The focus test at the end needs no child, as
 * it hands events straight to the window procedure.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include <SDL.h>

#include "app/shell/Shell.h"
#include "app/shell/ShellRenderInterfaceOpenGL.h"
#include "DisplayHold.h"

using ::testing::AllOf;
using ::testing::ContainsRegex;
using ::testing::ExitedWithCode;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// Never destroyed by a normal exit either way; tells whether one ran.
struct TellsWhenDestroyed {
    ~TellsWhenDestroyed() { std::fprintf(stderr, "destructor ran\n"); }
};

// Opens the window and leaves exactly the given events waiting.
void openWindowWithQueue(std::initializer_list<SDL_Event> events)
{
    // Both are static so that they outlive this function and still exist while the loop runs.
    static ShellRenderInterfaceOpenGL render;
    static DisplayHold display;
    // The text of a box goes to stderr, where a failed match shows it, and nothing waits for a
    // click.
    Shell::SetMessageBox([](const std::string&, const std::string& text) { std::fprintf(stderr, "%s", text.c_str()); });
    Shell::Start(".");
    if (!Shell::CreateMainWindow("Tavlo", &render, 1024, 768, true))
        std::_Exit(3);
    // Pumping first brings the events of the window's creation into the queue. Flushing alone
    // would let them arrive later and upset the pass counts.
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    for (SDL_Event event : events)
        SDL_PushEvent(&event);
}

SDL_Event userEvent()
{
    SDL_Event event{};
    event.type = SDL_USEREVENT;
    return event;
}

SDL_Event windowEvent(Uint8 what)
{
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = what;
    event.window.windowID = 1;
    return event;
}

// Peeking leaves the events in the queue for the loop. The array limits the count to 8.
int userEventsWaiting()
{
    SDL_Event waiting[8];
    return SDL_PeepEvents(waiting, 8, SDL_PEEKEVENT, SDL_USEREVENT, SDL_USEREVENT);
}

class RunLoop : public ::testing::Test {
protected:
    // This style starts the test program afresh for each death test, so the child inherits no SDL
    // or display state from the parent.
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(RunLoop, HandlesOneEventPerPassThenIdles)
{
    EXPECT_EXIT(
        {
            openWindowWithQueue({userEvent(), userEvent()});
            int pass = 0;
            Shell::RunLoop([&] {
                // The loop takes one event before it calls the pass, so two queued events show 1
                // left and then 0.
                const int left = userEventsWaiting();
                std::fprintf(stderr, "pass %d left %d\n", ++pass, left);
                if (left == 0)
                    Shell::Quit();
            });
        },
        ExitedWithCode(0), ContainsRegex("pass 1 left 1\npass 2 left 0\n$"));
}

// Unwinding the stack would destroy local and std::exit would destroy tells, so silence from both
// rules out either way of ending. The line printed after Quit shows that Quit itself returns.
TEST_F(RunLoop, QuitEndsTheProcessAfterThePassWithoutDestructors)
{
    EXPECT_EXIT(
        {
            static TellsWhenDestroyed tells;
            TellsWhenDestroyed local;
            openWindowWithQueue({});
            Shell::RunLoop([] {
                Shell::Quit();
                std::fprintf(stderr, "pass finished\n");
            });
        },
        ExitedWithCode(0), AllOf(HasSubstr("pass finished\n"), Not(HasSubstr("destructor ran"))));
}

struct EndingCase {
    const char* name;
    SDL_Event event;
};
// Without this GoogleTest would print the case as raw bytes.
void PrintTo(const EndingCase& c, std::ostream* os) { *os << c.name; }

class RunLoopEnds : public RunLoop, public ::testing::WithParamInterface<EndingCase> {};

TEST_P(RunLoopEnds, AfterThePassThatHandlesIt)
{
    EXPECT_EXIT(
        {
            openWindowWithQueue({GetParam().event});
            int pass = 0;
            Shell::RunLoop([&] {
                std::fprintf(stderr, "pass %d\n", ++pass);
                // An event that does not end the loop gives exit code 4 here instead of a test
                // that hangs.
                if (pass == 5)
                    std::_Exit(4);  // the loop went on
            });
        },
        ExitedWithCode(0), ContainsRegex("pass 1\n$"));
}

SDL_Event quitEvent()
{
    SDL_Event event{};
    event.type = SDL_QUIT;
    return event;
}

SDL_Event altF4()
{
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    // Key symbol and scancode are both set, so the case holds whichever of them is read.
    event.key.keysym.sym = SDLK_F4;
    event.key.keysym.scancode = SDL_SCANCODE_F4;
    event.key.keysym.mod = KMOD_LALT;
    return event;
}

INSTANTIATE_TEST_SUITE_P(Requests, RunLoopEnds,
                         ::testing::Values(EndingCase{"CloseRequest", windowEvent(SDL_WINDOWEVENT_CLOSE)},
                                           EndingCase{"QuitOrSignal", quitEvent()},
                                           EndingCase{"AltF4", altF4()}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RunLoop, SleepsWhileTheWindowIsInactive)
{
    EXPECT_EXIT(
        {
            openWindowWithQueue({windowEvent(SDL_WINDOWEVENT_FOCUS_LOST)});
            int pass = 0;
            double previous = 0;
            Shell::RunLoop([&] {
                const double now = Shell::Seconds();
                // The first pass just records its time, and the second measures the gap. The limit
                // is a little under 0.1 so that rounding cannot fail a full wait.
                if (++pass == 2) {
                    std::fprintf(stderr, "inactive %d, waited %s\n", !Shell::IsActive(),
                                 now - previous >= 0.099 ? "100 ms" : "less");
                    Shell::Quit();
                }
                previous = now;
            });
        },
        ExitedWithCode(0), HasSubstr("waited 100 ms"));
}

TEST(WindowActivation, FollowsFocus)
{
    const SDL_Event lost = windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    const SDL_Event gained = windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    Shell::WindowProcedure(lost);
    EXPECT_FALSE(Shell::IsActive());
    // Gaining the focus last leaves the shell active for tests that follow in the same process.
    Shell::WindowProcedure(gained);
    EXPECT_TRUE(Shell::IsActive());
}

}  // namespace
