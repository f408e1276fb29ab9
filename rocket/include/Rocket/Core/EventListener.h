#pragma once

#include <vector>

#include <Rocket/Core/Types.h>

namespace Rocket::Core {

// Receives events of the elements it is attached to. A listener that is destroyed
// while attached detaches itself from those elements.
class EventListener {
public:
    EventListener() = default;
    virtual ~EventListener();
    EventListener(const EventListener&) = delete;
    EventListener& operator=(const EventListener&) = delete;

    virtual void ProcessEvent(Event& event) = 0;
    virtual void OnAttach(Element* element);
    // May delete the listener.
    virtual void OnDetach(Element* element);

private:
    friend class ElementListeners;
    std::vector<Element*> attached_to;
};

}  // namespace Rocket::Core
