// A small program on the shell for the tests that need a process of their own: it
// opens the window with a GUI context, prints on standard output every input event
// that reaches the context, and runs the event loop. With "--error TEXT" it shows
// TEXT in a "Shell Error" box instead and says when the box was closed.
#include <cstdio>
#include <cstring>

#include <GL/glew.h>
#include <SDL.h>
#include <SDL_syswm.h>
#include <Rocket/Core.h>
#include <Rocket/Debugger.h>

#include "app/shell/Shell.h"
#include "app/shell/ShellRenderInterfaceOpenGL.h"
#include "app/shell/ShellSystemInterface.h"
#include "app/shell/WindowInput.h"

namespace {

// Prints "type name=value ..." for each event, parameters in name order.
class PrintingListener : public Rocket::Core::EventListener {
public:
    void ProcessEvent(Rocket::Core::Event& event) override
    {
        std::printf("%s", event.GetType().c_str());
        for (const auto& [name, value] : *event.GetParameters())
            std::printf(" %s=%s", name.c_str(), value.Get<Rocket::Core::String>("").c_str());
        std::printf("\n");
        std::fflush(stdout);
    }
};

unsigned long x11Window(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    return SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11 ? info.info.x11.window : 0;
}

} // namespace

int main(int argc, char** argv)
{
    static ShellRenderInterfaceOpenGL render;
    Shell::Start(".");
    if (!Shell::CreateMainWindow("Tavlo", &render, 1024, 768, true)) {
        Shell::Stop();
        return -1;
    }

    if (argc == 3 && std::strcmp(argv[1], "--error") == 0) {
        std::printf("showing box\n");
        std::fflush(stdout);
        Shell::ShowError("%s", argv[2]);
        std::printf("box closed\n");
        return 0;
    }

    static ShellSystemInterface system;
    Rocket::Core::SetRenderInterface(&render);
    Rocket::Core::SetSystemInterface(&system);
    Rocket::Core::Initialise();
    glewExperimental = GL_TRUE;
    if (GLenum error = glewInit(); error != GLEW_OK)
        std::printf("Error: %s\n", glewGetErrorString(error));

    static Rocket::Core::Context* context = Rocket::Core::CreateContext("main", {1024, 768});
    if (!context)
        return -1;
    Rocket::Debugger::Initialise(context);
    WindowInput::SetTarget(context);
    render.BindContext(context);

    Rocket::Core::ElementDocument* document =
        context->LoadDocumentFromMemory("<rml><body id=\"probe\" style=\"width: 100%; height: 100%;\"></body></rml>");
    if (!document)
        return -1;
    document->Show();
    static PrintingListener listener;
    for (const char* type : {"keydown", "keyup", "textinput", "mousedown", "mouseup", "mousescroll", "mousemove"})
        document->AddEventListener(type, &listener);

    std::printf("ready %lu\n", x11Window(Shell::MainWindow()));
    std::fflush(stdout);

    static bool debuggerShown = false;
    static bool focused = false;
    Shell::RunLoop([] {
        // SDL takes the keyboard focus a little after the window system gives it.
        if (!focused && SDL_GetKeyboardFocus() == Shell::MainWindow()) {
            focused = true;
            std::printf("focused\n");
            std::fflush(stdout);
        }
        if (Rocket::Debugger::IsVisible() != debuggerShown) {
            debuggerShown = !debuggerShown;
            std::printf("debugger %s\n", debuggerShown ? "shown" : "hidden");
            std::fflush(stdout);
        }
        context->Update();
        render.ClearFrame();
        context->Render();
        render.PresentFrame();
        SDL_Delay(5);
    });
}
