/*
 * Carries one event's target, type and parameters through dispatch; stopping its propagation has
 * no effect unless it is interruptible.
 */
#include <Rocket/Core/Event.h>

namespace Rocket::Core {

Event::Event(Element* target_, const String& type_, const Dictionary& parameters_, bool interruptible_)
    : target(target_), type(type_), parameters(parameters_), interruptible(interruptible_)
{
}

Event::~Event() = default;

void Event::StopPropagation()
{
    if (interruptible) propagating = false;
}

}  // namespace Rocket::Core
