/*
 * Passes the reference count's deactivation hook on to Release() for listener instancers.
 */
#include <Rocket/Core/EventListenerInstancer.h>

namespace Rocket::Core {

EventListenerInstancer::~EventListenerInstancer() = default;

void EventListenerInstancer::OnReferenceDeactivate()
{
    Release();
}

}  // namespace Rocket::Core
