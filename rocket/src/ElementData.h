#pragma once

#include <vector>

#include <Rocket/Core/Element.h>
#include <Rocket/Core/ElementDocument.h>

#include "Geometry.h"
#include "Property.h"

namespace Rocket::Core {

class FontFaceHandle;

// Everything an element keeps beyond its public interface. Positions are relative to
// the parent's border box, so moving a subtree touches only its root.
struct ElementData {
    struct Listener {
        String event;
        EventListener* listener;
        bool capture;
    };

    Element* self = nullptr;
    String tag;
    String id;
    XMLAttributes attributes;
    std::vector<String> classes;
    std::vector<String> pseudo_classes;
    std::vector<Property> inline_style;
    std::vector<Property> default_style;  // below every sheet rule (Element::SetDefaultStyle)

    Element* parent = nullptr;
    std::vector<Element*> children;
    ElementDocument* owner_document = nullptr;
    ElementInstancer* instancer = nullptr;
    std::vector<Listener> listeners;
    bool is_text = false;
    bool is_document = false;

    // Style: style_dirty means this element and its subtree need the cascade again.
    ComputedValues computed;
    bool style_dirty = true;
    FontFaceHandle* font = nullptr;

    // Layout results.
    Box box;
    Vector2f offset;  // border box relative to the parent's border box

    // Paint: geometry relative to the border box, children in paint order.
    std::vector<Geometry> geometry;
    bool geometry_dirty = true;
    std::vector<Element*> paint_order;
    bool paint_order_dirty = true;

    // Document state (only for documents).
    Context* context = nullptr;  // set on documents only
    String title;
    String source_url;
    StyleSheet* style_sheet = nullptr;
    bool shown = false;
    bool modal = false;
    bool document_style_dirty = true;
    bool document_layout_dirty = true;
    bool close_requested = false;
};

ElementData& Data(const Element& element);

// The library's way into an element's protected hooks.
class ElementHooks {
public:
    static void ChildAdd(Element* element, Element* child);
    static void ChildRemove(Element* element, Element* child);
    static void Update(Element* element);
    static void Render(Element* element);
    static bool IntrinsicDimensions(Element* element, Vector2f& dimensions);
    // Parses a style attribute; relative paths in it are resolved against base.
    static void SetInlineStyle(Element* element, const String& style, const String& base);
    // The element holds a reference on the instancer that made it and is given back to it.
    static void SetInstancer(Element* element, ElementInstancer* instancer);
};

// Marks the owner document for styling of element's subtree / for layout.
void MarkStyleDirty(Element* element);
void MarkLayoutDirty(Element* element);

}  // namespace Rocket::Core
