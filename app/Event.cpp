/*
 * Passes the stored attribute value to RunCommands on each event and frees itself once detached.
 */
#include "app/Event.h"

#include "app/DocumentManager.h"

Event::Event(const Rocket::Core::String& value)
    : value(value)
{}

void Event::ProcessEvent(Rocket::Core::Event& event) { DocumentManager::RunCommands(event, value); }

void Event::OnAttach(Rocket::Core::Element*) {}

void Event::OnDetach(Rocket::Core::Element*) { delete this; }
