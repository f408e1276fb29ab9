/*
 * Brings the GUI up in dependency order: shell and window, GUI library, GL function loading, GUI
 * context, fonts, instancers, and last the document that uses them all. Progress is recorded in
 * the returned struct. A failed window or context ends the start early, while a failed glewInit is
 * printed and left for the caller to read in glewStatus.
 */
#include "app/StartUp.h"

#include <cstdio>

#include <GL/glew.h>

#include <Rocket/Controls.h>
#include <Rocket/Core.h>
#include <Rocket/Debugger.h>

#include "app/DocumentManager.h"
#include "app/ElementGame.h"
#include "app/EventHandlerNewGame.h"
#include "app/EventInstancer.h"
#include "app/shell/Shell.h"
#include "app/shell/ShellRenderInterfaceOpenGL.h"
#include "app/shell/ShellSystemInterface.h"
#include "app/shell/WindowInput.h"

StartUp startUp(ShellRenderInterfaceOpenGL& render, ShellSystemInterface& system)
{
    StartUp started;
    Shell::Start(".");
    if (!Shell::CreateMainWindow("Tavlo", &render, 1024, 768, true)) {
        Shell::Stop();
        return started;
    }

    // The library takes its interfaces before Initialise, which already relies on them.
    Rocket::Core::SetRenderInterface(&render);
    Rocket::Core::SetSystemInterface(&system);
    started.libraryInitialised = Rocket::Core::Initialise();
    Rocket::Controls::Initialise();

    glewExperimental = GL_TRUE;
    started.glewStatus = glewInit();
    if (started.glewStatus != GLEW_OK)
        std::printf("Error: %s\n", reinterpret_cast<const char*>(glewGetErrorString(started.glewStatus)));

    Rocket::Core::Context* context = Rocket::Core::CreateContext("main", Rocket::Core::Vector2i(1024, 768));
    if (context == nullptr) {
        Rocket::Core::Shutdown();
        Shell::Stop();
        return started;
    }
    started.context = context;
    Rocket::Debugger::Initialise(context);
    WindowInput::SetTarget(context);
    render.BindContext(context);
    Shell::LoadGuiFonts("data/gui/");

    // Registered before the document opens, since parsing it creates the elements and listeners
    // through these instancers. The factory holds its own reference, so the creator's is dropped
    // at once.
    auto* elementInstancer = new Rocket::Core::ElementInstancerGeneric<ElementGame>();
    Rocket::Core::Factory::RegisterElementInstancer("game", elementInstancer);
    elementInstancer->RemoveReference();
    auto* eventInstancer = new EventInstancer();
    Rocket::Core::Factory::RegisterEventListenerInstancer(eventInstancer);
    eventInstancer->RemoveReference();
    DocumentManager::AddHandler("tavlo", new EventHandlerNewGame());

    started.documentOpened = DocumentManager::OpenDocument("tavlo");
    return started;
}
