/*
 * Unlinks a dying listener from its elements; the attach and detach callbacks do nothing by
 * default.
 */
#include <Rocket/Core/EventListener.h>

#include "ElementListeners.h"

namespace Rocket::Core {

EventListener::~EventListener()
{
    ElementListeners::Forget(this);
}

void EventListener::OnAttach(Element*) {}
void EventListener::OnDetach(Element*) {}

}  // namespace Rocket::Core
