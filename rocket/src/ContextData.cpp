/*
 * Tracks which element of a context has the focus and which lies under the mouse, and keeps the
 * matching pseudo-classes and events in step. HitTest finds the element at a point; UpdateHover
 * turns a changed result into hover changes and mouse events, and SetFocus does the like for the
 * focus. ElementDetached drops the stored pointers into a subtree that is about to leave.
 */
#include "ContextData.h"

#include <algorithm>

#include <Rocket/Core/ElementDocument.h>

#include "ElementData.h"
#include "ElementRenderer.h"

namespace Rocket::Core {

Dictionary modifierParameters(int modifiers)
{
    Dictionary p;
    p["ctrl_key"] = (modifiers & Input::KM_CTRL) ? 1 : 0;
    p["shift_key"] = (modifiers & Input::KM_SHIFT) ? 1 : 0;
    p["alt_key"] = (modifiers & Input::KM_ALT) ? 1 : 0;
    p["meta_key"] = (modifiers & Input::KM_META) ? 1 : 0;
    p["caps_lock_key"] = (modifiers & Input::KM_CAPSLOCK) ? 1 : 0;
    p["num_lock_key"] = (modifiers & Input::KM_NUMLOCK) ? 1 : 0;
    p["scroll_lock_key"] = (modifiers & Input::KM_SCROLLLOCK) ? 1 : 0;
    return p;
}

namespace {

// The walk starts at element itself, so an element contains itself.
bool contains(Element* ancestor, Element* element)
{
    for (Element* e = element; e; e = Data(*e).parent)
        if (e == ancestor) return true;
    return false;
}

Dictionary pointerParameters(int modifiers, Vector2i mouse)
{
    Dictionary p = modifierParameters(modifiers);
    p["mouse_x"] = mouse.x;
    p["mouse_y"] = mouse.y;
    return p;
}

}  // namespace

bool ContextData::SetFocus(Element* element)
{
    if (element == focus) return true;
    if (element) {
        ElementDocument* document = element->GetOwnerDocument();
        // Elements whose document is not directly under this context's root are refused.
        if (!document || Data(*document).context != self || Data(*document).parent != root) return false;
    }
    Element* old = focus;
    // Stored before the blur event, so its handlers already see the new focus.
    focus = element;
    if (old) {
        old->SetPseudoClass("focus", false);
        old->DispatchEvent("blur", Dictionary(), false);
    }
    // A blur handler may have moved the focus or removed element; then no focus event is sent.
    if (element && focus == element) {
        element->SetPseudoClass("focus", true);
        element->DispatchEvent("focus", Dictionary(), false);
    }
    return true;
}

void ContextData::ElementDetached(Element* element)
{
    // The whole chain is cleared, ancestors outside the subtree included; the next UpdateHover
    // sets them again.
    if (hover && contains(element, hover)) {
        for (Element* e : hover_chain) e->SetPseudoClass("hover", false);
        hover_chain.clear();
        hover = nullptr;
    }
    if (active && contains(element, active)) {
        for (Element* e : active_chain) e->SetPseudoClass("active", false);
        active_chain.clear();
        active = nullptr;
    }
    if (focus && contains(element, focus)) {
        focus->SetPseudoClass("focus", false);
        focus = nullptr;
    }
}

Element* ContextData::HitTest(Vector2f point)
{
    const std::vector<Element*>& documents = ElementRenderer::PaintOrder(root);
    // Paint order is back to front, so the search runs backwards to meet the topmost document
    // first.
    for (auto it = documents.rbegin(); it != documents.rend(); ++it)
        if (Element* hit = ElementRenderer::HitTest(*it, {0, 0}, point)) return hit;
    return nullptr;
}

void ContextData::UpdateHover(int modifiers)
{
    Element* now = HitTest({static_cast<float>(mouse.x), static_cast<float>(mouse.y)});
    if (now == hover) return;
    std::vector<Element*> chain;
    for (Element* e = now; e && e != root; e = Data(*e).parent) chain.push_back(e);
    // Ancestors shared by both chains keep their hover state when the mouse moves between
    // siblings.
    for (Element* e : hover_chain)
        if (std::find(chain.begin(), chain.end(), e) == chain.end()) e->SetPseudoClass("hover", false);
    for (Element* e : chain) e->SetPseudoClass("hover", true);
    Element* old = hover;
    hover = now;
    hover_chain = std::move(chain);
    Dictionary p = pointerParameters(modifiers, mouse);
    if (old) old->DispatchEvent("mouseout", p, true);
    // A mouseout handler may have detached the new element, which resets hover.
    if (now && hover == now) now->DispatchEvent("mouseover", p, true);
}

}  // namespace Rocket::Core
