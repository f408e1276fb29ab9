/*
 * Delivers an event along the target's chain of ancestors: down in the capture phase, at the
 * target, then up again if the type bubbles. At the target and while bubbling, an element's
 * listeners run before its own ProcessEvent. The chain is fixed at the start, so handlers that
 * move elements do not alter the route.
 */
#include "EventDispatcher.h"

#include <algorithm>
#include <iterator>

#include <Rocket/Core/Element.h>

#include "ElementData.h"
#include "ElementListeners.h"

namespace Rocket::Core {

bool EventDispatcher::Bubbles(const String& type)
{
    static const char* const stay[] = {"focus", "blur", "load", "unload", "show", "hide", "resize"};
    return std::none_of(std::begin(stay), std::end(stay), [&](const char* t) { return type == t; });
}

namespace {

// Runs element's listeners for the phase; the snapshot guards against listeners that
// attach or detach others while they run.
void runListeners(Element* element, Event& event, bool capture_phase, bool target_phase)
{
    // At the target, capture and bubble listeners both match. Stopping propagation does not break
    // the loop below: the remaining listeners of this element still run, and only later elements
    // are skipped.
    std::vector<ElementData::Listener> matching;
    for (const auto& l : Data(*element).listeners)
        if (l.event == event.GetType() && (target_phase || l.capture == capture_phase)) matching.push_back(l);
    for (const auto& l : matching) {
        // Compares pointers without using the listener, so one deleted by an earlier handler is
        // skipped without being touched.
        if (!ElementListeners::IsAttached(element, l.event, l.listener, l.capture)) continue;
        event.SetCurrentElement(element);
        l.listener->ProcessEvent(event);
    }
}

}  // namespace

bool EventDispatcher::Dispatch(Element* target, const String& type, const Dictionary& parameters, bool interruptible)
{
    Event event(target, type, parameters, interruptible);
    std::vector<Element*> path;  // target's ancestors, nearest first
    for (Element* e = Data(*target).parent; e; e = Data(*e).parent) path.push_back(e);
    // Handlers may remove elements from the tree; the path stays alive until the end.
    target->AddReference();
    for (Element* e : path) e->AddReference();

    event.SetPhase(Event::PHASE_CAPTURE);
    // For a button in a div in a body the path is div, body; walking it backwards visits body
    // first.
    for (auto it = path.rbegin(); it != path.rend() && event.IsPropagating(); ++it)
        runListeners(*it, event, true, false);

    if (event.IsPropagating()) {
        event.SetPhase(Event::PHASE_TARGET);
        runListeners(target, event, false, true);
        event.SetCurrentElement(target);
        target->ProcessEvent(event);
    }

    if (Bubbles(type)) {
        event.SetPhase(Event::PHASE_BUBBLE);
        for (Element* e : path) {
            if (!event.IsPropagating()) break;
            runListeners(e, event, false, false);
            event.SetCurrentElement(e);
            e->ProcessEvent(event);
        }
    }

    bool propagating = event.IsPropagating();
    for (Element* e : path) e->RemoveReference();
    target->RemoveReference();
    return propagating;
}

}  // namespace Rocket::Core
