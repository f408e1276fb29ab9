#pragma once

struct SDL_Window;

namespace Rocket::Core {
class Context;
}

// What the shell and the game element need of the render interface beyond the GUI
// library's own operations: the OpenGL context, the frame and the viewport.
// UI thread only.
class ShellRenderInterfaceExtensions {
public:
    virtual ~ShellRenderInterfaceExtensions() = default;

    // Follows the window's client size; the bound GUI context gets it on every call.
    virtual void ResizeViewport(int width, int height) = 0;
    // The GUI context whose dimensions follow the window; not owned.
    virtual void BindContext(Rocket::Core::Context* context) = 0;
    // Creates the OpenGL context for window and makes it current. False after
    // showing a "Shell Error" box; what was obtained is freed by ReleaseGlContext.
    virtual bool CreateGlContext(SDL_Window* window) = 0;
    virtual void ReleaseGlContext() = 0;
    // Clears the colour buffer only.
    virtual void ClearFrame() = 0;
    virtual void PresentFrame() = 0;
};
