/*
 * Runs the program's window and event loop over one process-wide state object. Start sets the
 * clock and file root, CreateMainWindow builds video, window and GL context in that order, and
 * releaseWindow takes down whatever part of them exists. RunLoop then collects events, passes them
 * through WindowProcedure, which keeps the shell's own and hands the rest to WindowInput, and
 * calls idle. Handlers and idle steer the loop through the shared fields running, active and
 * idleWait. The loop is left through flushLogsAndExit, so code after RunLoop is not reached.
 */
#include "app/shell/Shell.h"

#include <cassert>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <utility>

#include <SDL.h>
#include <Rocket/Core/Core.h>
#include <Rocket/Core/FontDatabase.h>
#include <spdlog/spdlog.h>

#include "app/shell/ShellFileInterface.h"
#include "app/shell/ShellRenderInterfaceExtensions.h"
#include "app/shell/WindowInput.h"
#include "game/Logger.h"

namespace {

struct ShellState {
    SDL_Window* window = nullptr;
    bool videoStarted = false;

    Uint64 startCount = 0;
    double secondsPerCount = 0.0;

    bool running = false;
    bool active = true;
    float idleWait = 0.0f;          // what the current pass's idle allowed, seconds
    Uint32 wakeEvent = 0;           // registered event type of Wake, 0 until Start
    std::vector<SDL_Event> pending; // one pass's events, kept to allocate once

    Rocket::Core::String executableDirectory;
    std::unique_ptr<ShellFileInterface> fileInterface;
    ShellRenderInterfaceExtensions* extensions = nullptr;

    // The saved fields are written on entering full screen and read on leaving it; they mean
    // nothing before the first entry.
    bool fullscreen = false;
    bool wasMaximised = false;
    int savedX = 0, savedY = 0, savedWidth = 0, savedHeight = 0;

    Shell::MessageBox messageBox;
    std::function<void()> exitHook;
};

// Never destroyed: the process ends through _Exit while the loop's users may still run.
ShellState& state()
{
    // Built on the first call; C++ guards this initialisation, so another thread may arrive first
    // through Wake.
    static ShellState* s = new ShellState;
    return *s;
}

void showSdlMessageBox(const std::string& caption, const std::string& text)
{
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption.c_str(), text.c_str(), state().window) != 0)
        consoleLogger()->error("{}: {} (no message box: {})", caption, text, SDL_GetError());
}

// Call it straight after the SDL call that failed: a later SDL call, such as the one showing a
// message box, may replace the error text.
void logSdlError(const char* what) { consoleLogger()->error("{}: {}", what, SDL_GetError()); }

// What DestroyMainWindow undoes, for whatever CreateMainWindow got so far.
void releaseWindow()
{
    // The GL context goes before its window and the window before the video subsystem, the reverse
    // of their creation. Each step checks that its part exists, so a half-built window can be
    // released too.
    ShellState& s = state();
    if (s.extensions)
        s.extensions->ReleaseGlContext();
    if (s.window) {
        SDL_DestroyWindow(s.window);
        s.window = nullptr;
    }
    if (s.videoStarted) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        s.videoStarted = false;
    }
    s.fullscreen = false;
}

bool requestPixelFormat()
{
    // The GUI draws with fixed-function client arrays and the scene needs uniform
    // blocks: a 3.3 compatibility context has both.
    const std::pair<SDL_GLattr, int> attributes[] = {
        {SDL_GL_CONTEXT_MAJOR_VERSION, 3},
        {SDL_GL_CONTEXT_MINOR_VERSION, 3},
        {SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY},
        {SDL_GL_RED_SIZE, 8},
        {SDL_GL_GREEN_SIZE, 8},
        {SDL_GL_BLUE_SIZE, 8},
        {SDL_GL_ALPHA_SIZE, 8},
        {SDL_GL_BUFFER_SIZE, 32},
        {SDL_GL_DEPTH_SIZE, 8},
        {SDL_GL_STENCIL_SIZE, 0},
        {SDL_GL_DOUBLEBUFFER, 1},
    };
    // SDL reads these attributes when the window and context are created, so they must be set
    // before SDL_CreateWindow. The colour and depth sizes are minimums.
    for (const auto& [attribute, value] : attributes)
        if (SDL_GL_SetAttribute(attribute, value) != 0)
            return false;
    return true;
}

[[noreturn]] void flushLogsAndExit()
{
    // The hook is taken out of the state before it runs, so it cannot run twice. It comes first so
    // that what it logs is still flushed below; _Exit itself flushes no stdio buffers.
    if (auto hook = std::exchange(state().exitHook, nullptr))
        hook();
    spdlog::apply_all([](const std::shared_ptr<spdlog::logger>& logger) { logger->flush(); });
    std::fflush(nullptr);
    std::_Exit(0);
}

} // namespace

namespace Shell {

bool Start(const Rocket::Core::String& root)
{
    ShellState& s = state();
    WindowInput::Start();
    if (s.wakeEvent == 0) {
        const Uint32 type = SDL_RegisterEvents(1);
        // SDL returns the largest Uint32 when no event type is left. It is stored as 0, with which
        // Wake does nothing and RunLoop filters nothing. A repeated Start keeps the type it
        // already has.
        s.wakeEvent = type == static_cast<Uint32>(-1) ? 0 : type;
    }

    // With a frequency of 1,000,000,000 a count is 1e-9 s, so 2,500,000,000 counts after
    // startCount make Seconds return 2.5.
    s.secondsPerCount = 1.0 / static_cast<double>(SDL_GetPerformanceFrequency());
    s.startCount = SDL_GetPerformanceCounter();

    s.executableDirectory.clear();
    // SDL's path ends in a separator, which lets names be appended directly, and must be freed
    // with SDL_free. On null the directory stays empty and paths are relative to the working
    // directory.
    if (char* base = SDL_GetBasePath()) {
        s.executableDirectory = base;
        SDL_free(base);
    }

    Rocket::Core::String fileRoot = s.executableDirectory;
    // With the executable in /opt/app/, root "gui" gives "/opt/app/gui/", while "." or an empty
    // root leaves "/opt/app/".
    if (root != "." && !root.empty()) {
        fileRoot += root;
        if (fileRoot.back() != '/')
            fileRoot += '/';
    }
    s.fileInterface = std::make_unique<ShellFileInterface>(fileRoot);
    Rocket::Core::SetFileInterface(s.fileInterface.get());
    return true;
}

bool CreateMainWindow(const char* title, ShellRenderInterfaceExtensions* extensions, int width, int height,
                      bool resizable)
{
    ShellState& s = state();
    assert(!s.window && "one main window at a time");

    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        logSdlError("Video start");
        ShowError("Could not register window class.");
        releaseWindow();
        return false;
    }
    s.videoStarted = true;

    if (!requestPixelFormat()) {
        logSdlError("OpenGL attributes");
        ShowError("Could not choose 32-bit pixel format.");
        releaseWindow();
        return false;
    }

    // Hidden until the GL context exists, so a failure there never flashes an empty window.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN;
    if (resizable)
        flags |= SDL_WINDOW_RESIZABLE;
    s.window = SDL_CreateWindow(title, 0, 0, width, height, flags);
    if (!s.window) {
        logSdlError("Window");
        ShowError("Could not create window.");
        releaseWindow();
        return false;
    }

    if (extensions) {
        s.extensions = extensions;
        // No box here: CreateGlContext has already shown its own.
        if (!extensions->CreateGlContext(s.window)) {
            DestroyMainWindow();
            return false;
        }
    }

    SDL_SetWindowPosition(s.window, 0, 0);
    SDL_ShowWindow(s.window);
    SDL_RaiseWindow(s.window);
    SDL_SetWindowInputFocus(s.window);
    return true;
}

void DestroyMainWindow() { releaseWindow(); }

void ShowError(const char* format, ...)
{
    // The formatter may use 1022 of the 1024 characters; the line feed goes after the
    // text, so a text that was cut shows no line feed.
    char buffer[1024];
    va_list arguments;
    va_start(arguments, format);
    // vsnprintf returns the length the whole text would have, not what it wrote. A 24-character
    // text gets its line feed at index 24 and the new terminator at 25. A cut text ends with the
    // terminator at index 1021, so the line feed put at 1022 lies behind it.
    int length = std::vsnprintf(buffer, 1022, format, arguments);
    va_end(arguments);
    if (length < 0)
        length = 0;
    if (length > 1022)
        length = 1022;
    buffer[length] = '\n';
    buffer[length + 1] = '\0';

    ShellState& s = state();
    if (s.messageBox)
        s.messageBox("Shell Error", buffer);
    else
        showSdlMessageBox("Shell Error", buffer);
}

void RunLoop(const std::function<void()>& idle)
{
    ShellState& s = state();
    s.running = true;
    // Bounds one pass, so that a flood of events cannot keep the frame from running.
    constexpr std::size_t passLimit = 4096;
    do {
        s.pending.clear();
        SDL_Event event;
        // The limit is tested before polling, so no event is taken from the queue and then lost;
        // the remainder waits for the next pass. Wake events have done their work by ending the
        // wait and are dropped.
        while (s.pending.size() < passLimit && SDL_PollEvent(&event))
            if (s.wakeEvent == 0 || event.type != s.wakeEvent)
                s.pending.push_back(event);
        CoalesceMotion(s.pending);
        for (const SDL_Event& each : s.pending)
            WindowProcedure(each);
        // Cleared before idle, so an allowance from WaitAtMost holds for one pass only.
        s.idleWait = 0.0f;
        if (idle)
            idle();
        float wait = s.idleWait;
        if (!s.active) {
            // In the background the loop stays near idle whatever comes.
            SDL_Delay(100);
            // The sleep counts towards the allowance: with 0.25 s allowed, about 150 ms of waiting
            // remain.
            wait -= 0.1f;
        }
        // The null argument leaves the event in the queue for the next pass to poll. Rounding up
        // turns 0.4 ms into 1 ms; rounding down would give 0 and a busy loop.
        if (s.running && wait > 0.0f)
            SDL_WaitEventTimeout(nullptr, static_cast<int>(std::ceil(wait * 1000.0f)));
    } while (s.running);
    // The game thread, the audio callback and the engines may still be running:
    // nothing is torn down under them.
    flushLogsAndExit();
}

void WaitAtMost(float seconds) { state().idleWait = seconds > 0.0f ? seconds : 0.0f; }

void Wake()
{
    const Uint32 type = state().wakeEvent;
    if (type == 0 || SDL_WasInit(SDL_INIT_VIDEO) == 0)
        return;
    SDL_Event event{};
    event.type = type;
    SDL_PushEvent(&event); // thread-safe; a full queue wakes the loop as well
}

void CoalesceMotion(std::vector<SDL_Event>& events)
{
    // Buttons and device must match as well as the window, so a drag is never merged with plain
    // movement.
    const auto sameRun = [](const SDL_Event& a, const SDL_Event& b) {
        return a.type == SDL_MOUSEMOTION && b.type == SDL_MOUSEMOTION && a.motion.windowID == b.motion.windowID &&
               a.motion.state == b.motion.state && a.motion.which == b.motion.which;
    };
    // Compacts in place: kept never exceeds i, so no unread event is overwritten. Motions m1, m2,
    // m3, a key press, then m4 become m3, the key press, m4. An empty list stays empty.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < events.size(); ++i)
        if (i + 1 == events.size() || !sameRun(events[i], events[i + 1]))
            events[kept++] = events[i];
    events.resize(kept);
}

void Quit() { state().running = false; }

void SetExitHook(std::function<void()> hook) { state().exitHook = std::move(hook); }

void Stop()
{
    ShellState& s = state();
    // The library lets go of the interface before it is deleted, or it would keep a dangling
    // pointer. One installed by somebody else is left in place.
    if (Rocket::Core::GetFileInterface() == s.fileInterface.get())
        Rocket::Core::SetFileInterface(nullptr);
    s.fileInterface.reset();
}

float Seconds()
{
    const ShellState& s = state();
    // The product is formed in double and narrowed last, to keep precision with large counts.
    return static_cast<float>(static_cast<double>(SDL_GetPerformanceCounter() - s.startCount) * s.secondsPerCount);
}

bool ToggleFullscreen()
{
    ShellState& s = state();
    assert(s.window && "full screen needs the main window");
    if (!s.window)
        return true;

    if (!s.fullscreen) {
        s.wasMaximised = (SDL_GetWindowFlags(s.window) & SDL_WINDOW_MAXIMIZED) != 0;
        // Restored first, so that the rectangle saved below is the normal one and not the
        // maximised one.
        if (s.wasMaximised)
            SDL_RestoreWindow(s.window);
        SDL_GetWindowPosition(s.window, &s.savedX, &s.savedY);
        SDL_GetWindowSize(s.window, &s.savedWidth, &s.savedHeight);
        if (SDL_SetWindowFullscreen(s.window, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
            logSdlError("Full screen");
    } else {
        if (SDL_SetWindowFullscreen(s.window, 0) != 0)
            logSdlError("Leaving full screen");
        // Size and position come before maximising, so that a later restore returns to the saved
        // rectangle.
        SDL_SetWindowSize(s.window, s.savedWidth, s.savedHeight);
        SDL_SetWindowPosition(s.window, s.savedX, s.savedY);
        if (s.wasMaximised)
            SDL_MaximizeWindow(s.window);
    }
    s.fullscreen = !s.fullscreen;
    return true;
}

void LoadGuiFonts(const Rocket::Core::String& directory)
{
    // Regular, italic, bold, bold italic; the library logs its own failures.
    for (const char* name :
         {"LinLibertine_R.otf", "LinLibertine_RI.otf", "LinLibertine_RB.otf", "LinLibertine_RBI.otf"})
        Rocket::Core::FontDatabase::LoadFontFace(directory + name);
}

// A return consumes the event and a break passes it on, so other window events and a plain F4
// still reach WindowInput.
void WindowProcedure(const SDL_Event& event)
{
    ShellState& s = state();
    switch (event.type) {
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        // SDL sends this for size changes made by the program as well as by the user, so full
        // screen also updates the viewport.
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            if (s.extensions)
                s.extensions->ResizeViewport(event.window.data1, event.window.data2);
            return;
        case SDL_WINDOWEVENT_FOCUS_GAINED: s.active = true; return;
        case SDL_WINDOWEVENT_FOCUS_LOST: s.active = false; return;
        case SDL_WINDOWEVENT_CLOSE: s.running = false; return;
        default: break;
        }
        break;
    case SDL_QUIT: // also SIGINT and SIGTERM
        s.running = false;
        return;
    case SDL_KEYDOWN:
        // Alt+F4 is the window's close request here, as the window system gives it elsewhere.
        if (event.key.keysym.sym == SDLK_F4 && (event.key.keysym.mod & KMOD_ALT)) {
            s.running = false;
            return;
        }
        break;
    default: break;
    }
    WindowInput::HandleMessage(event);
}

void SetMessageBox(MessageBox show) { state().messageBox = std::move(show); }

SDL_Window* MainWindow() { return state().window; }

const Rocket::Core::String& ExecutableDirectory() { return state().executableDirectory; }

bool IsFullscreen() { return state().fullscreen; }

bool IsActive() { return state().active; }

} // namespace Shell
