#pragma once

#include <functional>
#include <string>
#include <vector>

#include <Rocket/Core/String.h>

union SDL_Event;
struct SDL_Window;
class ShellRenderInterfaceExtensions;

// The program's one window with its OpenGL context, the clock, the GUI file root
// and fonts, full screen and the event loop. Process-wide; UI thread only.
namespace Shell {

// Builds the key map, starts the clock and installs the file interface rooted at
// root (relative to the executable's directory; "." is that directory). Always true.
bool Start(const Rocket::Core::String& root);
// Opens the window with a client area of width × height and, when extensions are
// given, its OpenGL context, current from then on. False after a "Shell Error" box.
bool CreateMainWindow(const char* title, ShellRenderInterfaceExtensions* extensions, int width, int height,
                      bool resizable);
// Releases the OpenGL context and closes the window.
void DestroyMainWindow();
// A printf-style "Shell Error" box (at most 1021 characters); returns when it is closed.
void ShowError(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Each pass handles every waiting window event (runs of pointer motion reduced to
// their last), then runs idle, then sleeps 100 ms while the window is inactive, then
// waits for the next event as long as idle allowed (WaitAtMost). After the pass that
// ends the loop the process exits with code 0 without running destructors.
[[noreturn]] void RunLoop(const std::function<void()>& idle);
// From idle: the loop may wait up to seconds for an event before the next pass.
// Not called in a pass: no wait. UI thread only.
void WaitAtMost(float seconds);
// Any thread: ends the loop's current or next wait (game-thread news for the UI).
void Wake();
// Drops each pointer motion that another motion of the same window and buttons
// follows at once: only the last position of a run matters. Order is kept.
void CoalesceMotion(std::vector<SDL_Event>& events);
// Ends the event loop after the current pass.
void Quit();
// Runs once on the loop's exit, before the logs are flushed and the process
// ends; for what must not outlive the program (the engine processes).
void SetExitHook(std::function<void()> hook);
// Deletes the file interface.
void Stop();
// Seconds since Start, from the performance counter.
float Seconds();
// Between the window and borderless full screen on its display. Always true.
bool ToggleFullscreen();
// Loads the four GUI font faces from directory.
void LoadGuiFonts(const Rocket::Core::String& directory);

// One window event: size, focus and close for the shell, the rest to WindowInput.
void WindowProcedure(const SDL_Event& event);

// Shows a message box; tests put their own in place of SDL's (an empty one restores it).
using MessageBox = std::function<void(const std::string& caption, const std::string& text)>;
void SetMessageBox(MessageBox show);

// The main window, null while there is none.
SDL_Window* MainWindow();
// The executable's directory, ending in '/' (empty when unknown).
const Rocket::Core::String& ExecutableDirectory();
bool IsFullscreen();
bool IsActive();

} // namespace Shell
