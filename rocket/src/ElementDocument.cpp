/*
 * Holds a document's title, style sheet, stacking place and visibility in its ElementData record.
 * Style and layout changes are only marked here, not carried out on the spot. Show and Hide also
 * dispatch events, and both update the shown flag first so that handlers see the new state.
 * Stacking changes reorder the parent's child list, from which the paint order is later rebuilt.
 */
#include <Rocket/Core/ElementDocument.h>

#include <algorithm>

#include <Rocket/Core/Context.h>
#include <Rocket/Core/StyleSheet.h>

#include "ContextData.h"
#include "ElementData.h"

namespace Rocket::Core {

ElementDocument::ElementDocument(const String& tag) : Element(tag)
{
    Data(*this).is_document = true;
    Data(*this).computed.display = ComputedValues::DISPLAY_BLOCK;
}

ElementDocument::~ElementDocument()
{
    if (StyleSheet* sheet = Data(*this).style_sheet) sheet->RemoveReference();
    Data(*this).style_sheet = nullptr;
}

void ElementDocument::SetTitle(const String& title) { Data(*this).title = title; }
const String& ElementDocument::GetTitle() const { return Data(*this).title; }
const String& ElementDocument::GetSourceURL() const { return Data(*this).source_url; }

void ElementDocument::SetStyleSheet(StyleSheet* sheet)
{
    ElementData& d = Data(*this);
    if (sheet == d.style_sheet) return;
    // The new sheet is referenced before the old one is released, and restyling is marked only for
    // a real change.
    if (sheet) sheet->AddReference();
    if (d.style_sheet) d.style_sheet->RemoveReference();
    d.style_sheet = sheet;
    MarkStyleDirty(this);
}

namespace {
// Later siblings paint over earlier ones of equal z-index: with children A, B, C, pulling A to the
// front gives B, C, A. A higher z-index still wins over this order.
void moveWithinRoot(ElementDocument* document, bool to_front)
{
    Element* root = Data(*document).parent;
    if (!root) return;
    auto& list = Data(*root).children;
    auto it = std::find(list.begin(), list.end(), document);
    if (it == list.end()) return;
    list.erase(it);
    if (to_front) list.push_back(document);
    else list.insert(list.begin(), document);
    Data(*root).paint_order_dirty = true;
}
}  // namespace

void ElementDocument::PullToFront() { moveWithinRoot(this, true); }
void ElementDocument::PushToBack() { moveWithinRoot(this, false); }

void ElementDocument::Show(int focus_flags)
{
    ElementData& d = Data(*this);
    d.modal = (focus_flags & MODAL) != 0;
    bool was_shown = d.shown;
    d.shown = true;
    MarkLayoutDirty(this);
    // Fires only on the change from hidden to shown; a handler calling Show again raises no second
    // event.
    if (!was_shown) DispatchEvent("show", Dictionary(), false);
    if (focus_flags & (FOCUS | MODAL)) {
        PullToFront();
        Focus();
    }
}

void ElementDocument::Hide()
{
    ElementData& d = Data(*this);
    if (!d.shown) return;
    d.shown = false;
    if (Context* context = GetContext()) {
        ContextData& c = Data(*context);
        // Input state inside a hidden document would keep sending it events.
        c.ElementDetached(this);
    }
    DispatchEvent("hide", Dictionary(), false);
}

void ElementDocument::Close()
{
    // Only records the request, so the tree does not change under a handler that calls this.
    Data(*this).close_requested = true;
}

bool ElementDocument::IsModal() const { return Data(*this).modal; }

}  // namespace Rocket::Core
