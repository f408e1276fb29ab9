/*
 * Runs the shell's event loop in child processes, because a run of the loop ends by ending the
 * process. The child opens the window, empties the event queue, pushes the events of the case and
 * enters the loop. Its callback reports each pass on stderr, and the parent matches that text
 * together with the exit code. Merging of motion events and the handling of focus need no loop and
 * are tested directly.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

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
    // Both objects are static because the window and the loop go on after this function returns.
    // Locals would be gone by then.
    static ShellRenderInterfaceOpenGL render;
    static DisplayHold display;
    // Errors go to stderr, where they show up in the text the parent compares, and no dialog waits
    // for a click.
    Shell::SetMessageBox([](const std::string&, const std::string& text) { std::fprintf(stderr, "%s", text.c_str()); });
    Shell::Start(".");
    // Exit code 3 fails the expected 0 and tells a missing window apart from a loop that went
    // wrong.
    if (!Shell::CreateMainWindow("Tavlo", &render, 1024, 768, true))
        std::_Exit(3);
    // Pumping first moves what the system has pending into the queue. The flush removes only
    // events that are already queued.
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    // Copied because the list's elements are const and SDL_PushEvent takes a pointer to a
    // changeable event.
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
    // SDL numbers windows from 1, and the child is a fresh process.
    event.window.windowID = 1;
    return event;
}

// Peeking leaves the events in the queue, so the count does not disturb the loop. It stops at 8,
// above the three events pushed here.
int userEventsWaiting()
{
    SDL_Event waiting[8];
    return SDL_PeepEvents(waiting, 8, SDL_PEEKEVENT, SDL_USEREVENT, SDL_USEREVENT);
}

class RunLoop : public ::testing::Test {
protected:
    // In this style the child starts the test program anew instead of only forking, so it carries
    // over no threads or SDL state from tests that ran before.
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(RunLoop, HandlesEveryWaitingEventInOnePassThenIdles)
{
    EXPECT_EXIT(
        {
            openWindowWithQueue({userEvent(), userEvent(), userEvent()});
            int pass = 0;
            Shell::RunLoop([&] {
                // If the loop took one event per pass, the first pass would report 2 left. The
                // anchored pattern below also rejects any second line.
                const int left = userEventsWaiting();
                std::fprintf(stderr, "pass %d left %d\n", ++pass, left);
                if (left == 0)
                    Shell::Quit();
            });
        },
        ExitedWithCode(0), ContainsRegex("^pass 1 left 0\n$"));
}

TEST_F(RunLoop, WaitsAsLongAsIdleAllowsUnlessWoken)
{
    // Idle allows 10 s until another thread's wake has come through, then 0.2 s
    // with nothing coming. The window system may send an event of its own at
    // any time, which ends a wait early too (stragglers come in bursts on a
    // loaded display, under the sanitizers): tries are allowed for that.
    EXPECT_EXIT(
        {
            openWindowWithQueue({});
            // The new window's own events (mapping, exposure, focus) may straggle in
            // on a busy display: wait until 300 ms pass without one (at most 5 s).
            for (Uint32 quiet = SDL_GetTicks(), end = quiet + 5000;
                 SDL_GetTicks() < end && SDL_GetTicks() - quiet < 300;) {
                SDL_Event event;
                if (SDL_PollEvent(&event))
                    quiet = SDL_GetTicks();
                else
                    SDL_Delay(5);
            }
            std::atomic<bool> woken = false;
            std::thread waker([&] {
                // The delay lets the loop settle into its 10 s wait first. The flag is set before
                // the wake, so the pass that the wake causes finds it true.
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                woken = true;
                Shell::Wake();
            });
            const double start = Shell::Seconds();
            bool seenWake = false;
            int tries = 0;
            double previous = 0;
            Shell::RunLoop([&] {
                const double now = Shell::Seconds();
                if (!seenWake) {
                    // A pass caused by a stray event leaves this false, and the loop goes back to
                    // the long wait.
                    seenWake = woken;
                    if (seenWake) {
                        // Makes sure the other thread has finished its call to Wake before the
                        // second part begins.
                        waker.join();
                        // The wake comes after about 0.1 s and the full wait would take 10 s, so 5
                        // s separates the two clearly.
                        std::fprintf(stderr, "woken after %s\n", now - start < 5.0 ? "the wake" : "the whole wait");
                    }
                } else if (now - previous >= 0.19 || ++tries == 50) {
                    std::fprintf(stderr, "waited %s\n", now - previous >= 0.19 ? "0.2 s" : "less");
                    Shell::Quit();
                }
                Shell::WaitAtMost(seenWake ? 0.2f : 10.0f);
                // Read last, so that the callback's own work does not count as waiting.
                previous = Shell::Seconds();
            });
        },
        ExitedWithCode(0), ContainsRegex("^woken after the wake\nwaited 0.2 s\n$"));
}

SDL_Event motion(int x, int y, Uint32 buttons = 0, Uint32 window = 1)
{
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.windowID = window;
    event.motion.state = buttons;
    event.motion.x = x;
    event.motion.y = y;
    return event;
}

SDL_Event button(Uint32 type)
{
    SDL_Event event{};
    event.type = type;
    event.button.button = SDL_BUTTON_LEFT;
    return event;
}

// A run's letters: m motion (x is its number), d/u button down/up.
std::string describe(const std::vector<SDL_Event>& events)
{
    std::string text;
    for (const SDL_Event& event : events)
        text += event.type == SDL_MOUSEMOTION       ? "m" + std::to_string(event.motion.x)
                : event.type == SDL_MOUSEBUTTONDOWN ? std::string("d")
                                                    : std::string("u");
    return text;
}

TEST(CoalesceMotion, KeepsTheLastMotionOfEachRun)
{
    struct Case {
        const char* name;
        std::vector<SDL_Event> events;
        std::string kept;
    };
    // Motions merge only while nothing between them differs. In the drag row the first motion has
    // no button held and the next two have the left one, so m1 stays and m2 gives way to m3. A
    // change of window splits a run in the same way.
    const Case cases[] = {
        {"nothing", {}, ""},
        {"one motion", {motion(1, 0)}, "m1"},
        {"a run", {motion(1, 0), motion(2, 0), motion(3, 0)}, "m3"},
        {"a click splits runs",
         {motion(1, 0), motion(2, 0), button(SDL_MOUSEBUTTONDOWN), motion(3, 0), button(SDL_MOUSEBUTTONUP),
          motion(4, 0), motion(5, 0)},
         "m2dm3um5"},
        {"a drag keeps its start",
         {motion(1, 0), motion(2, 0, SDL_BUTTON_LMASK), motion(3, 0, SDL_BUTTON_LMASK)},
         "m1m3"},
        {"other windows count apart", {motion(1, 0, 0, 1), motion(2, 0, 0, 2)}, "m1m2"},
    };
    for (const Case& c : cases) {
        // CoalesceMotion edits the vector in place, so it works on a copy of the constant case.
        std::vector<SDL_Event> events = c.events;
        Shell::CoalesceMotion(events);
        EXPECT_EQ(describe(events), c.kept) << c.name;
    }
}

TEST_F(RunLoop, QuitEndsTheProcessAfterThePassWithoutDestructors)
{
    // A static object would be destroyed by std::exit, and the local one if RunLoop returned and
    // the block were left. The missing text rules out both.
    EXPECT_EXIT(
        {
            static TellsWhenDestroyed tells;
            TellsWhenDestroyed local;
            openWindowWithQueue({});
            Shell::RunLoop([] {
                // Quit must let the current pass finish, so the line after it still has to appear.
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
                // A request that the loop ignored would otherwise keep the child running. Five
                // passes are enough to tell, and code 4 marks that case.
                if (pass == 5)
                    std::_Exit(4); // the loop went on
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
    event.key.keysym.sym = SDLK_F4;
    event.key.keysym.scancode = SDL_SCANCODE_F4;
    // The modifier travels in the event itself, since pushing an event does not change SDL's
    // keyboard state.
    event.key.keysym.mod = KMOD_LALT;
    return event;
}

// The names become part of the test names, so they may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Requests, RunLoopEnds,
                         ::testing::Values(EndingCase{"CloseRequest", windowEvent(SDL_WINDOWEVENT_CLOSE)},
                                           EndingCase{"QuitOrSignal", quitEvent()}, EndingCase{"AltF4", altF4()}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RunLoop, SleepsWhileTheWindowIsInactive)
{
    EXPECT_EXIT(
        {
            openWindowWithQueue({windowEvent(SDL_WINDOWEVENT_FOCUS_LOST)});
            int pass = 0;
            double previous = 0;
            Shell::RunLoop([&] {
                // The first pass only stores its time. The second compares, so the gap runs from
                // the start of one pass to the start of the next, with 1 ms of tolerance on the
                // 100 ms.
                const double now = Shell::Seconds();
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
    // Ending with the focus gained also leaves the shell active for tests that run later in this
    // process.
    Shell::WindowProcedure(gained);
    EXPECT_TRUE(Shell::IsActive());
}

} // namespace
