#pragma once

#include <Rocket/Core/Types.h>
#include <Rocket/Core/Variant.h>

namespace Rocket::Core {

class ElementInstancer;
class EventListenerInstancer;

// Registries of element and event-listener instancers, and style-sheet parsing.
class Factory {
public:
    // Takes a reference on instancer (releasing the one it replaces); returns it.
    static ElementInstancer* RegisterElementInstancer(const String& tag, ElementInstancer* instancer);
    // A new element for tag (a plain Element when no instancer is registered), with one
    // reference for the caller; null when the instancer makes none.
    static Element* InstanceElement(Element* parent, const String& tag, const XMLAttributes& attributes);

    // Takes a reference on instancer (releasing the previous one); returns it.
    static EventListenerInstancer* RegisterEventListenerInstancer(EventListenerInstancer* instancer);
    // Null when no instancer is registered.
    static EventListener* InstanceEventListener(const String& value, Element* element);

    // A new sheet with one reference for the caller; null (with a log line) when the
    // text holds no valid rule and is not blank.
    static StyleSheet* InstanceStyleSheetString(const String& rcss);
    // Reads the file through the file interface; null (with a log line) when it cannot.
    static StyleSheet* InstanceStyleSheetFile(const String& file_name);
};

}  // namespace Rocket::Core
