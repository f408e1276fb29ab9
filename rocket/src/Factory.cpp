/*
 * Creates elements, event listeners and style sheets, using instancers that the application
 * registers. The registry holds a reference on each instancer until it is replaced or Shutdown
 * runs. Elements take a further reference on their instancer, so replacing a registration does not
 * pull it from under existing elements.
 */
#include <Rocket/Core/Factory.h>

#include <map>

#include <Rocket/Core/Element.h>
#include <Rocket/Core/ElementInstancer.h>
#include <Rocket/Core/EventListenerInstancer.h>
#include <Rocket/Core/Log.h>
#include <Rocket/Core/StyleSheet.h>

#include "ElementData.h"
#include "ElementImage.h"
#include "FactoryData.h"
#include "FileReader.h"

namespace Rocket::Core {

namespace {

struct Registry {
    std::map<String, ElementInstancer*> elements;
    EventListenerInstancer* listeners = nullptr;
};

Registry& registry()
{
    static Registry r;
    return r;
}

}  // namespace

ElementInstancer* Factory::RegisterElementInstancer(const String& tag, ElementInstancer* instancer)
{
    // Tags are stored and looked up in lower case, so "IMG" and "img" share one entry.
    String key = tag.ToLower();
    ElementInstancer*& slot = registry().elements[key];
    if (instancer) instancer->AddReference();
    if (slot) slot->RemoveReference();
    slot = instancer;
    // Registering null removes the entry, which brings back the built-in element for that tag.
    if (!instancer) registry().elements.erase(key);
    return instancer;
}

Element* Factory::InstanceElement(Element* parent, const String& tag, const XMLAttributes& attributes)
{
    String key = tag.ToLower();
    auto it = registry().elements.find(key);
    // A registered instancer takes precedence over the built-in image element. If it returns null,
    // so does this call, with no fallback to a plain element.
    if (it != registry().elements.end()) {
        Element* element = it->second->InstanceElement(parent, key, attributes);
        if (element) ElementHooks::SetInstancer(element, it->second);
        return element;
    }
    if (key == "img") return new ElementImage(key);
    return new Element(key);
}

EventListenerInstancer* Factory::RegisterEventListenerInstancer(EventListenerInstancer* instancer)
{
    Registry& r = registry();
    if (instancer) instancer->AddReference();
    if (r.listeners) r.listeners->RemoveReference();
    r.listeners = instancer;
    return instancer;
}

EventListener* Factory::InstanceEventListener(const String& value, Element* element)
{
    EventListenerInstancer* instancer = registry().listeners;
    return instancer ? instancer->InstanceEventListener(value, element) : nullptr;
}

StyleSheet* Factory::InstanceStyleSheetString(const String& rcss)
{
    StyleSheet* sheet = new StyleSheet();
    // Blank text is accepted as an empty sheet even if loading reports failure; other text that
    // fails to load gives null.
    bool blank = rcss.find_first_not_of(" \t\r\n") == std::string::npos;
    if (!sheet->LoadStyleSheet(rcss, "") && !blank) {
        sheet->RemoveReference();
        return nullptr;
    }
    return sheet;
}

// An unreadable file is logged and gives null. Otherwise the caller receives the new sheet and its
// initial reference.
StyleSheet* Factory::InstanceStyleSheetFile(const String& file_name)
{
    String text;
    if (!FileReader::ReadText(file_name, text)) {
        Log::Message(Log::LT_ERROR, "Style sheet '%s': the file cannot be opened", file_name.c_str());
        return nullptr;
    }
    StyleSheet* sheet = new StyleSheet();
    sheet->LoadStyleSheet(text, file_name);
    return sheet;
}

void FactoryData::Shutdown()
{
    Registry& r = registry();
    // The map is emptied before any reference is dropped, so an instancer that calls the factory
    // while being released does not disturb this loop.
    auto elements = std::move(r.elements);
    r.elements.clear();
    for (auto& [tag, instancer] : elements) instancer->RemoveReference();
    if (r.listeners) r.listeners->RemoveReference();
    r.listeners = nullptr;
}

}  // namespace Rocket::Core
