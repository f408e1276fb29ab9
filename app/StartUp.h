// The GUI's start-up, the one path the entry point and the tests that drive
// the whole GUI take, so that what they test is what the program does.
#pragma once

namespace Rocket::Core {
class Context;
}
class ShellRenderInterfaceOpenGL;
class ShellSystemInterface;

struct StartUp {
    // Null when the window or the GUI context could not be made; what was
    // started before is stopped again then.
    Rocket::Core::Context* context = nullptr;
    bool libraryInitialised = false;
    unsigned glewStatus = 0; // glewInit's result: GLEW_OK or its error
    // The top document "tavlo" with its game.
    bool documentOpened = false;
};

// The shell and its 1024 x 768 window drawn by render, the GUI library with
// render and system, the fonts of data/gui/, our element and event
// instancers, then the top document. Both interfaces must outlive the GUI.
StartUp startUp(ShellRenderInterfaceOpenGL& render, ShellSystemInterface& system);
