#pragma once

#include <Rocket/Core/ElementDocument.h>

namespace Rocket::Core {

// Block and inline flow, inline-block, absolute, fixed and relative positioning.
class LayoutEngine {
public:
    // Lays out the whole document against the viewport (the context's dimensions).
    static void LayoutDocument(ElementDocument* document, Vector2f viewport);
    // How many document layouts ran since start-up (idle updates must not add any).
    static unsigned LayoutCount();
};

}  // namespace Rocket::Core
