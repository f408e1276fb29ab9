/*
 * Turns the text of GUI event attributes into actions and opens the documents that carry them.
 * RunCommands carries out the built-in commands itself and passes the others to currentHandler.
 * OpenDocument sets that pointer by looking the document's name up in the map filled by
 * AddHandler, so a handler must be added before its document is opened.
 */
#include "app/DocumentManager.h"

#include "app/shell/Shell.h"

EventHandler* DocumentManager::currentHandler = nullptr;

namespace {

constexpr int keyEscape = 81;

class QuitOnEscapeListener : public Rocket::Core::EventListener {
public:
    void ProcessEvent(Rocket::Core::Event& event) override
    {
        if (event.GetParameter<int>("key_identifier", 0) == keyEscape)
            Shell::Quit();
    }
};

} // namespace

void DocumentManager::QuitOnEscape(Rocket::Core::Context* context)
{
    // Left alive at exit on purpose, like the handlers: documents may outlive main.
    static auto* listener = new QuitOnEscapeListener();
    // One listener serves the documents loaded at this moment; a document opened later does not
    // get it from this call.
    for (int i = 0; context != nullptr && i < context->GetNumDocuments(); ++i)
        context->GetDocument(i)->AddEventListener("keyup", listener);
}

std::map<Rocket::Core::String, EventHandler*, DocumentManager::ByteOrder>& DocumentManager::handlers()
{
    // Left alive at exit on purpose: the handlers may still be in use then.
    static auto* map = new std::map<Rocket::Core::String, EventHandler*, ByteOrder>();
    return *map;
}

void DocumentManager::AddHandler(const Rocket::Core::String& key, EventHandler* handler)
{
    auto& map = handlers();
    auto it = map.find(key);
    if (it != map.end()) {
        // Adding the same pointer again must not delete it, or the map would keep a dangling
        // handler.
        if (it->second != handler)
            delete it->second;
        it->second = handler;
    } else {
        map.emplace(key, handler);
    }
}

bool DocumentManager::OpenDocument(const Rocket::Core::String& name)
{
    EventHandler* previous = currentHandler;
    // The handler is switched before loading, so commands run during the load already reach the
    // new one. A name without a handler sets null, and its other commands then do nothing.
    auto it = handlers().find(name);
    currentHandler = it != handlers().end() ? it->second : nullptr;

    Rocket::Core::Context* context = Rocket::Core::GetContext("main");
    Rocket::Core::ElementDocument* document =
        context ? context->LoadDocument(Rocket::Core::String("data/gui/") + name + ".rml") : nullptr;
    if (document == nullptr) {
        currentHandler = previous;
        return false;
    }
    if (Rocket::Core::Element* title = document->GetElementById("title"))
        title->SetInnerRML(document->GetTitle());
    document->Show(Rocket::Core::ElementDocument::FOCUS);
    // Gives up the caller's reference from LoadDocument; the context holds its own, so the
    // document stays open.
    document->RemoveReference();
    if (Rocket::Core::Element* game = document->GetElementById("game"))
        game->Focus();
    return true;
}

void DocumentManager::RunCommands(Rocket::Core::Event& event, const Rocket::Core::String& value)
{
    Rocket::Core::StringList commands;
    Rocket::Core::StringUtilities::ExpandString(commands, value, ';');
    for (const auto& command : commands) {
        Rocket::Core::StringList words;
        Rocket::Core::StringUtilities::ExpandString(words, command, ' ');
        if (words.empty())
            return;
        // A bare "load" without a name is not built in and falls through to the handler.
        if (words[0] == "load" && words.size() >= 2) {
            OpenDocument(words[1]);
        } else if (words[0] == "close") {
            Rocket::Core::ElementDocument* document = nullptr;
            // With a name, that document is closed; without one, the document the event came from.
            if (words.size() >= 2) {
                if (Rocket::Core::Context* context = Rocket::Core::GetContext("main"))
                    document = context->GetDocument(words[1]);
            } else if (Rocket::Core::Element* target = event.GetTargetElement()) {
                document = target->GetOwnerDocument();
            }
            if (document != nullptr)
                document->Close();
        } else if (words[0] == "exit") {
            Shell::Quit();
            event.StopPropagation();
        } else if (currentHandler != nullptr) {
            currentHandler->HandleCommand(event, command);
        }
    }
}
