#pragma once

#include <Rocket/Core/Event.h>

namespace Rocket::Core {

class EventDispatcher {
public:
    // Runs the capture phase from the top ancestor down to the target's parent, the
    // target phase, and (when the type bubbles) the bubble phase back up. Returns
    // false when a listener stopped the propagation.
    static bool Dispatch(Element* target, const String& type, const Dictionary& parameters, bool interruptible);
    // focus, blur, load, unload, show, hide and resize stay at their target.
    static bool Bubbles(const String& type);
};

}  // namespace Rocket::Core
