#pragma once

#include <Rocket/Core/ElementInstancer.h>

namespace Rocket::Core {

// Instancer for an element class T constructed from its tag.
template <typename T>
class ElementInstancerGeneric : public ElementInstancer {
public:
    Element* InstanceElement(Element* /*parent*/, const String& tag, const XMLAttributes& /*attributes*/) override
    {
        return new T(tag);
    }
    void ReleaseElement(Element* element) override { delete element; }
    void Release() override { delete this; }
};

}  // namespace Rocket::Core
