#pragma once

#include <Rocket/Core/EventListener.h>

namespace Rocket::Core {

// Keeps an element's listener list and each listener's list of elements in step.
class ElementListeners {
public:
    // A listener already attached for the same event and phase is not added again.
    static void Attach(Element* element, const String& event, EventListener* listener, bool capture);
    static void Detach(Element* element, const String& event, EventListener* listener, bool capture);
    // Detaches every listener of element (each hears OnDetach).
    static void DetachAll(Element* element);
    // Whether the listener is still attached to element for event and phase.
    static bool IsAttached(Element* element, const String& event, EventListener* listener, bool capture);
    // Called by a listener's destructor: removes it from every element, without OnDetach.
    static void Forget(EventListener* listener);
};

}  // namespace Rocket::Core
