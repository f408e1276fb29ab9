#pragma once

#include <Rocket/Core/ReferenceCountable.h>
#include <Rocket/Core/Types.h>

namespace Rocket::Core {

// Makes a listener for each on* attribute met while loading a document.
class EventListenerInstancer : public ReferenceCountable {
public:
    EventListenerInstancer() = default;
    ~EventListenerInstancer() override;

    // value is the attribute's text; the result is attached to element (may be null).
    virtual EventListener* InstanceEventListener(const String& value, Element* element) = 0;
    // Called when the last reference goes.
    virtual void Release() = 0;

protected:
    void OnReferenceDeactivate() override;
};

}  // namespace Rocket::Core
