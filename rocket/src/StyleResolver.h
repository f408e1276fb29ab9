#pragma once

#include <Rocket/Core/ElementDocument.h>

namespace Rocket::Core {

// The cascade: matches the document's rules against its elements and computes values.
class StyleResolver {
public:
    // Restyles the dirty subtrees of document; returns whether any computed value changed.
    static bool Resolve(ElementDocument* document, float pixels_per_inch);
    // Whether selector text matches element (for tests and the debugger).
    static bool Matches(const String& selector, Element* element);
};

}  // namespace Rocket::Core
