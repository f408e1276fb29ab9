/*
 * Allocates an Event per call and deletes itself on Release, so it must be heap-allocated.
 */
#include "app/EventInstancer.h"

#include "app/Event.h"

Rocket::Core::EventListener* EventInstancer::InstanceEventListener(const Rocket::Core::String& value,
                                                                   Rocket::Core::Element*)
{
    return new Event(value);
}

void EventInstancer::Release() { delete this; }
