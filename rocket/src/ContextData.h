#pragma once

#include <vector>

#include <Rocket/Core/Context.h>
#include <Rocket/Core/Element.h>

namespace Rocket::Core {

struct ContextData {
    Context* self = nullptr;
    String name;
    Vector2i dimensions;
    RenderInterface* render_interface = nullptr;
    Element* root = nullptr;  // parent of the documents, back to front
    ElementDocument* debugger = nullptr;  // drawn last, never hovered
    Element* hover = nullptr;
    Element* focus = nullptr;
    Element* active = nullptr;
    std::vector<Element*> hover_chain;   // hover and its ancestors
    std::vector<Element*> active_chain;
    Vector2i mouse{-1, -1};
    bool resize_pending = false;
    word high_surrogate = 0;  // first half of a UTF-16 pair typed as two characters

    // Moves the focus; false when element cannot take it.
    bool SetFocus(Element* element);
    // Forgets hover, focus and active state inside element's subtree before it leaves.
    void ElementDetached(Element* element);
    // Recomputes the element under the mouse, sending mouseout/mouseover.
    void UpdateHover(int modifiers);
    Element* HitTest(Vector2f point);
};

ContextData& Data(const Context& context);

// The key-modifier parameters every input event carries.
Dictionary modifierParameters(int modifiers);

}  // namespace Rocket::Core
