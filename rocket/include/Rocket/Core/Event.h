#pragma once

#include <Rocket/Core/Types.h>
#include <Rocket/Core/Variant.h>

namespace Rocket::Core {

// One event travelling through the capture, target and bubble phases.
class Event {
public:
    enum EventPhase { PHASE_UNKNOWN = 0, PHASE_CAPTURE = 1, PHASE_TARGET = 2, PHASE_BUBBLE = 4 };

    Event(Element* target, const String& type, const Dictionary& parameters, bool interruptible);
    virtual ~Event();

    EventPhase GetPhase() const { return phase; }
    void SetPhase(EventPhase p) { phase = p; }
    // The element whose listeners or handler run now.
    Element* GetCurrentElement() const { return current; }
    void SetCurrentElement(Element* element) { current = element; }
    Element* GetTargetElement() const { return target; }
    const String& GetType() const { return type; }
    bool operator==(const String& other) const { return type == other; }

    // Stops the event after the current element (only for interruptible events).
    void StopPropagation();
    bool IsPropagating() const { return propagating; }

    // The parameter converted to T, or default_value when absent.
    template <typename T>
    T GetParameter(const String& key, const T& default_value) const
    {
        auto it = parameters.find(key);
        return it == parameters.end() ? default_value : it->second.Get<T>(default_value);
    }
    const Dictionary* GetParameters() const { return &parameters; }

private:
    Element* target;
    Element* current = nullptr;
    String type;
    Dictionary parameters;
    bool interruptible;
    bool propagating = true;
    EventPhase phase = PHASE_UNKNOWN;
};

}  // namespace Rocket::Core
