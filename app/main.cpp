// The program's entry: log level from the command line, the GUI's start-up
// (the window, the GUI library, the top document, which builds the game),
// then the event loop.
#include <filesystem>
#include <string>

#include <SDL.h>
#include <Rocket/Core.h>
#include <spdlog/spdlog.h>

#include "app/CommandLine.h"
#include "app/DocumentManager.h"
#include "app/ElementGame.h"
#include "app/StandardDescriptors.h"
#include "app/StartUp.h"
#include "app/shell/Shell.h"
#include "app/shell/ShellRenderInterfaceOpenGL.h"
#include "app/shell/ShellSystemInterface.h"
#include "game/Logger.h"
#include "gtp/GtpClient.h"

namespace {

Rocket::Core::Context* context = nullptr;
ElementGame* gameElement = nullptr;

// Runs once per pass of Shell::RunLoop. The pointer stays null when the document has no "game"
// element of this type, and the loop then only handles window events.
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
    ShellSystemInterface systemInterface;
    // The fast exit runs no destructor: the engines are ended here instead.
    Shell::SetExitHook(&GtpClient::endAll);
    const StartUp started = startUp(renderInterface, systemInterface);
    context = started.context;
    if (context == nullptr)
        return -1;

    if (started.documentOpened) {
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
