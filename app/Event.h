#pragma once

#include <Rocket/Core.h>

// The listener of one event attribute: runs the attribute's commands.
// Owned by the element it is attached to; deletes itself when detached.
class Event : public Rocket::Core::EventListener {
public:
    explicit Event(const Rocket::Core::String& value);
    void ProcessEvent(Rocket::Core::Event& event) override;
    void OnAttach(Rocket::Core::Element* element) override;
    void OnDetach(Rocket::Core::Element* element) override;

private:
    Rocket::Core::String value;
};
