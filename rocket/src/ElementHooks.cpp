/*
 * Forwards library calls to an element's protected virtual hooks, so overrides in derived elements
 * run, and keeps the counted link from an element to its instancer.
 */
#include <Rocket/Core/ElementInstancer.h>

#include "ElementData.h"

namespace Rocket::Core {

void ElementHooks::ChildAdd(Element* element, Element* child)
{
    element->OnChildAdd(child);
}

void ElementHooks::ChildRemove(Element* element, Element* child)
{
    element->OnChildRemove(child);
}

void ElementHooks::Update(Element* element)
{
    element->OnUpdate();
}

void ElementHooks::Render(Element* element)
{
    element->OnRender();
}

bool ElementHooks::IntrinsicDimensions(Element* element, Vector2f& dimensions)
{
    return element->GetIntrinsicDimensions(dimensions);
}

void ElementHooks::SetInstancer(Element* element, ElementInstancer* instancer)
{
    ElementData& d = Data(*element);
    // Adding before removing keeps the instancer alive when the same one is set again and the
    // element holds its last reference.
    if (instancer) instancer->AddReference();
    if (d.instancer) d.instancer->RemoveReference();
    d.instancer = instancer;
}

}  // namespace Rocket::Core
