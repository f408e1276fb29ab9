#pragma once

#include <map>

#include <Rocket/Core.h>

#include "app/EventHandler.h"

// Documents by key under "data/gui/", and the commands of their event
// attributes: "load", "close" and "exit" built in, the rest for the handler of
// the document opened last. UI thread only.
class DocumentManager {
public:
    // Stores the handler under the key, deleting another stored there before.
    static void AddHandler(const Rocket::Core::String& key, EventHandler* handler);
    // Loads "data/gui/<name>.rml" into the context "main", shows it and makes
    // its handler current; false (handler unchanged) when it cannot be loaded.
    static bool OpenDocument(const Rocket::Core::String& name);
    // Lets the Escape key end the program from every document open in the context,
    // for documents that hold no game to hear the keys. Key releases, as the game's.
    static void QuitOnEscape(Rocket::Core::Context* context);
    // Runs the ';'-separated commands of an event attribute.
    static void RunCommands(Rocket::Core::Event& event, const Rocket::Core::String& value);

private:
    struct ByteOrder {
        bool operator()(const Rocket::Core::String& a, const Rocket::Core::String& b) const { return a < b; }
    };
    static std::map<Rocket::Core::String, EventHandler*, ByteOrder>& handlers();
    static EventHandler* currentHandler;
};
