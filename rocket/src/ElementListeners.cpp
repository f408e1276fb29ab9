/*
 * Links elements and event listeners in both directions: the element stores event, listener and
 * phase, and the listener stores the element once per such entry. Either side can therefore be
 * torn down first and clear itself from the other. Callbacks come after both lists are updated, so
 * they see a consistent state.
 */
#include "ElementListeners.h"

#include <algorithm>

#include "ElementData.h"

namespace Rocket::Core {

void ElementListeners::Attach(Element* element, const String& event, EventListener* listener, bool capture)
{
    if (!listener || IsAttached(element, event, listener, capture)) return;
    Data(*element).listeners.push_back({event, listener, capture});
    // A listener attached to one element for two events lists that element twice; Detach removes
    // one entry at a time.
    listener->attached_to.push_back(element);
    listener->OnAttach(element);
}

void ElementListeners::Detach(Element* element, const String& event, EventListener* listener, bool capture)
{
    auto& list = Data(*element).listeners;
    auto it = std::find_if(list.begin(), list.end(), [&](const ElementData::Listener& l) {
        return l.listener == listener && l.capture == capture && l.event == event;
    });
    if (it == list.end()) return;
    list.erase(it);
    auto& attached = listener->attached_to;
    auto at = std::find(attached.begin(), attached.end(), element);
    if (at != attached.end()) attached.erase(at);
    // Comes last because the listener may delete itself here.
    listener->OnDetach(element);
}

void ElementListeners::DetachAll(Element* element)
{
    auto& list = Data(*element).listeners;
    // The list is read afresh on each pass, so OnDetach may itself detach further listeners.
    while (!list.empty()) {
        ElementData::Listener entry = list.back();
        list.pop_back();
        auto& attached = entry.listener->attached_to;
        auto at = std::find(attached.begin(), attached.end(), element);
        if (at != attached.end()) attached.erase(at);
        entry.listener->OnDetach(element);  // may delete the listener
    }
}

bool ElementListeners::IsAttached(Element* element, const String& event, EventListener* listener, bool capture)
{
    for (const auto& l : Data(*element).listeners)
        if (l.listener == listener && l.capture == capture && l.event == event) return true;
    return false;
}

void ElementListeners::Forget(EventListener* listener)
{
    // An element listed twice is harmless: the first pass removes all its entries for this
    // listener and the second finds none.
    for (Element* element : listener->attached_to) {
        auto& list = Data(*element).listeners;
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [&](const ElementData::Listener& l) { return l.listener == listener; }),
                   list.end());
    }
    listener->attached_to.clear();
}

}  // namespace Rocket::Core
