// The program's entry: log level from the command line, the window and its
// OpenGL context, the GUI library with our interfaces, the top document
// (which builds the game), then the event loop.
#include <cstdio>
#include <filesystem>
#include <string>

#include <GL/glew.h>
#include <SDL.h>
#include <Rocket/Controls.h>
#include <Rocket/Core.h>
#include <Rocket/Debugger.h>
#include <spdlog/spdlog.h>

#include "app/CommandLine.h"
#include "app/DocumentManager.h"
#include "app/ElementGame.h"
#include "app/EventHandlerNewGame.h"
#include "app/EventInstancer.h"
#include "app/StandardDescriptors.h"
#include "app/shell/Shell.h"
#include "app/shell/ShellRenderInterfaceOpenGL.h"
#include "app/shell/ShellSystemInterface.h"
#include "app/shell/WindowInput.h"
#include "game/Logger.h"
#include "gtp/GtpClient.h"

namespace {

Rocket::Core::Context* context = nullptr;
ElementGame* gameElement = nullptr;

void gameLoopCallback()
{
    if (gameElement != nullptr)
        gameElement->gameLoop();
}

// Without a game the documents are still shown, a few frames a second:
// nothing there changes but the pointer's hover.
void documentLoopCallback()
{
    static float lastFrame = -1.0f;
    context->Update();
    const float now = Shell::Seconds();
    auto* render = dynamic_cast<ShellRenderInterfaceOpenGL*>(Rocket::Core::GetRenderInterface());
    if (render != nullptr && (lastFrame < 0.0f || now - lastFrame >= 0.25f)) {
        render->ClearFrame();
        context->Render();
        render->PresentFrame();
        lastFrame = now;
    }
    SDL_Delay(10);
}

// The game element of the top document. When the documents lack it, says
// which document and element, and lets Escape end the program, since no game
// controller hears the keys then.
ElementGame* findGameElement(const std::shared_ptr<spdlog::logger>& logger)
{
    Rocket::Core::ElementDocument* window = context->GetDocument("game_window");
    Rocket::Core::Element* element = window ? window->GetElementById("game") : nullptr;
    if (auto* game = dynamic_cast<ElementGame*>(element))
        return game;
    const Rocket::Core::String document = window ? window->GetSourceURL() : Rocket::Core::String("data/gui/tavlo.rml");
    if (window == nullptr)
        logger->error("Document {}: no element \"game_window\" (its body); nothing to play", document.c_str());
    else if (element == nullptr)
        logger->error("Document {}: no element \"game\"; nothing to play", document.c_str());
    else
        logger->error("Document {}: element \"game\" is a <{}>, not a <game>; nothing to play", document.c_str(),
                      element->GetTagName().c_str());
    DocumentManager::QuitOnEscape(context);
    return nullptr;
}

// Where the GUI's files are looked for: beside the program, then here.
bool dataFolderFound()
{
    std::error_code error;
    return std::filesystem::is_directory(std::string(Shell::ExecutableDirectory().c_str()) + "data", error) ||
           std::filesystem::is_directory("data", error);
}

} // namespace

int main(int argc, char** argv)
{
    openClosedStandardDescriptors();
    const std::string levelName = verbosityFromArguments(argc, argv);
    auto logger = consoleLogger();
    spdlog::set_level(levelFromName(levelName));

    ShellRenderInterfaceOpenGL renderInterface;
    Shell::Start(".");
    // The fast exit runs no destructor: the engines are ended here instead.
    Shell::SetExitHook(&GtpClient::endAll);
    if (!Shell::CreateMainWindow("Tavlo", &renderInterface, 1024, 768, true)) {
        Shell::Stop();
        return -1;
    }

    Rocket::Core::SetRenderInterface(&renderInterface);
    ShellSystemInterface systemInterface;
    Rocket::Core::SetSystemInterface(&systemInterface);
    Rocket::Core::Initialise();
    Rocket::Controls::Initialise();

    glewExperimental = GL_TRUE;
    if (const GLenum error = glewInit(); error != GLEW_OK)
        std::printf("Error: %s\n", reinterpret_cast<const char*>(glewGetErrorString(error)));

    context = Rocket::Core::CreateContext("main", Rocket::Core::Vector2i(1024, 768));
    if (context == nullptr) {
        Rocket::Core::Shutdown();
        Shell::Stop();
        return -1;
    }
    Rocket::Debugger::Initialise(context);
    WindowInput::SetTarget(context);
    renderInterface.BindContext(context);
    Shell::LoadGuiFonts("data/gui/");

    auto* elementInstancer = new Rocket::Core::ElementInstancerGeneric<ElementGame>();
    Rocket::Core::Factory::RegisterElementInstancer("game", elementInstancer);
    elementInstancer->RemoveReference();
    auto* eventInstancer = new EventInstancer();
    Rocket::Core::Factory::RegisterEventListenerInstancer(eventInstancer);
    eventInstancer->RemoveReference();
    DocumentManager::AddHandler("tavlo", new EventHandlerNewGame());

    if (DocumentManager::OpenDocument("tavlo")) {
        gameElement = findGameElement(logger);
        Shell::RunLoop(gameElement ? gameLoopCallback : documentLoopCallback); // ends the process
    }
    // A user who started the program from a menu sees no log: the box says it.
    const std::string reason = dataFolderFound() ? "the document data/gui/tavlo.rml cannot be loaded (see the log)"
                                                 : "there is no data/ folder beside the program or in the working "
                                                   "directory";
    logger->critical("Tavlo cannot go on: {}", reason);
    Shell::ShowError("Tavlo cannot go on: %s", reason.c_str());

    logger->debug("Before context destroy");
    context->RemoveReference();
    context = nullptr;
    logger->debug("Before Rocket shutdown");
    Rocket::Core::ReleaseTextures();
    Rocket::Core::Shutdown();
    logger->debug("Before Window Close");
    Shell::DestroyMainWindow();
    Shell::Stop();
    return EXIT_FAILURE;
}
