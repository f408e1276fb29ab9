#pragma once

#include <Rocket/Core/Element.h>
#include <Rocket/Core/RenderInterface.h>

namespace Rocket::Core {

// Paints element trees in paint order and finds the element under a point.
class ElementRenderer {
public:
    struct Clip {
        bool enabled = false;
        int x = 0, y = 0, width = 0, height = 0;
    };

    // Draws element and its subtree; parent_position is the parent's border-box position.
    // Rebuilds geometry only where it is dirty.
    static void Render(Element* element, Vector2f parent_position, RenderInterface* render_interface, Clip& clip);
    // The topmost visible element under point, or null.
    static Element* HitTest(Element* element, Vector2f parent_position, Vector2f point);
    // Children in the order they are painted (z-index, then positioned after in-flow).
    static const std::vector<Element*>& PaintOrder(Element* element);
};

}  // namespace Rocket::Core
