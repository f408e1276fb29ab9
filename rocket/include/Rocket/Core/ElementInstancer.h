#pragma once

#include <Rocket/Core/ReferenceCountable.h>
#include <Rocket/Core/Types.h>
#include <Rocket/Core/Variant.h>

namespace Rocket::Core {

// Makes the elements of one tag. Elements it made are given back to ReleaseElement.
class ElementInstancer : public ReferenceCountable {
public:
    ElementInstancer() = default;
    ~ElementInstancer() override;

    virtual Element* InstanceElement(Element* parent, const String& tag, const XMLAttributes& attributes) = 0;
    virtual void ReleaseElement(Element* element) = 0;
    // Called when the last reference goes.
    virtual void Release() = 0;

protected:
    void OnReferenceDeactivate() override;
};

}  // namespace Rocket::Core
