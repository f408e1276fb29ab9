#pragma once

#include <Rocket/Core/Element.h>
#include <Rocket/Core/ElementDocument.h>

namespace Rocket::Core {

// Builds element trees from RML (XML) text.
class RmlParser {
public:
    // Parses a whole document into a new ElementDocument of context (one reference, the
    // caller's), appended to the context's root before its body is built; null with a
    // log line naming source when the text is not a usable document.
    static ElementDocument* ParseDocument(const String& rml, const String& source, Context* context);
    // Appends the nodes of an RML fragment to parent; false (nothing appended) when it
    // does not parse, with the reason in error.
    static bool ParseFragment(Element* parent, const String& rml, String& error);
    // Serialises element's children as RML.
    static void Serialise(const Element* element, String& out);
};

}  // namespace Rocket::Core
