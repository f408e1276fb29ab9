#pragma once

#include <Rocket/Core.h>

// Makes an Event for every event attribute met while a document loads.
class EventInstancer : public Rocket::Core::EventListenerInstancer {
public:
    Rocket::Core::EventListener* InstanceEventListener(const Rocket::Core::String& value,
                                                       Rocket::Core::Element* element) override;
    void Release() override;
};
