#pragma once

#include <Rocket/Core.h>

// A handler of the documents' commands that are not built in.
class EventHandler {
public:
    virtual ~EventHandler() = default;
    // command: one trimmed command of an event attribute, such as "new 19".
    virtual void HandleCommand(Rocket::Core::Event& event, const Rocket::Core::String& command) = 0;
};
