/*
 * Drives a set of documents kept as children of one hidden root element, from input through layout
 * to drawing. The Process functions turn host input into events on the hovered or focused element,
 * or on the root. Update unloads closed documents, runs element hooks, then resolves styles and
 * lays out what is dirty; Render draws the outcome without any layout of its own, so Update should
 * come first in a frame. Hover, focus, the pressed chain and the pointer position live in the
 * shared ContextData. The debugger document is kept apart from the root's children and is
 * therefore handled separately at each step.
 */
#include <Rocket/Core/Context.h>

#include <algorithm>

#include <Rocket/Core/Core.h>
#include <Rocket/Core/ElementDocument.h>
#include <Rocket/Core/Log.h>
#include <Rocket/Core/RenderInterface.h>

#include "ContextData.h"
#include "DebuggerPlugin.h"
#include "ElementData.h"
#include "ElementRenderer.h"
#include "FileReader.h"
#include "LayoutEngine.h"
#include "RmlParser.h"
#include "StyleResolver.h"

namespace Rocket::Core {

void UnregisterContext(Context* context);

// Gives the library's sources access to the private state. The reference is mutable even for a
// const context, since constness does not pass through the owning pointer.
ContextData& Data(const Context& context)
{
    return *context.data;
}

namespace {

// Visits parents before children, so children that a hook adds to its own element are updated in
// the same pass.
void updateTree(Element* e)
{
    // Hooks may rewrite the tree: hold the element and re-read the child list each step.
    e->AddReference();
    ElementHooks::Update(e);
    for (std::size_t i = 0; i < Data(*e).children.size(); ++i) updateTree(Data(*e).children[i]);
    e->RemoveReference();
}

// Returns whether the document was laid out again.
bool styleAndLayout(ElementDocument* document, Context* context)
{
    ElementData& d = Data(*document);
    RenderInterface* ri = context->GetRenderInterface();
    // A style change forces a new layout even when nothing else marked the document. Without a
    // render interface, 96 matches that interface's own default.
    if (StyleResolver::Resolve(document, ri ? ri->GetPixelsPerInch() : 96.0f)) d.document_layout_dirty = true;
    if (!d.document_layout_dirty) return false;
    // Cleared before the layout runs, so a mark set during layout survives until the next pass.
    d.document_layout_dirty = false;
    Vector2i dims = context->GetDimensions();
    LayoutEngine::LayoutDocument(document, {static_cast<float>(dims.x), static_cast<float>(dims.y)});
    return true;
}

}  // namespace

Context::Context(const String& name, RenderInterface* render_interface)
    : ReferenceCountable(1), data(std::make_unique<ContextData>())
{
    data->self = this;
    data->name = name;
    data->render_interface = render_interface;
    data->root = new Element("#root");
    Data(*data->root).context = this;
    // Update resolves styles for the documents and not for the root, so its display is set by
    // hand.
    Data(*data->root).computed.display = ComputedValues::DISPLAY_BLOCK;
}

// The order matters: unloading dispatches events and compares parents with the root, so the
// documents go while the root and the state still exist. The element pointers are cleared next,
// before the debugger and root references are dropped.
Context::~Context()
{
    Debugger::DebuggerPlugin::ContextDestroyed(this);
    UnloadAllDocuments();
    data->hover = data->focus = data->active = nullptr;
    data->hover_chain.clear();
    data->active_chain.clear();
    if (data->debugger) {
        data->debugger->RemoveReference();
        data->debugger = nullptr;
    }
    data->root->RemoveReference();
    data->root = nullptr;
    UnregisterContext(this);
}

const String& Context::GetName() const { return data->name; }

// Marks work for the next Update and lays out nothing itself. Several changes between two updates
// lead to one "resize" event per document, and setting the current size again leads to none.
void Context::SetDimensions(const Vector2i& dimensions)
{
    if (dimensions == data->dimensions) return;
    data->dimensions = dimensions;
    data->resize_pending = true;
    for (Element* document : Data(*data->root).children) Data(*document).document_layout_dirty = true;
    if (data->debugger) Data(*data->debugger).document_layout_dirty = true;
}

const Vector2i& Context::GetDimensions() const { return data->dimensions; }

bool Context::Update()
{
    ElementData& root = Data(*data->root);
    // Documents closed during the last frame go now, outside any event dispatch.
    for (std::size_t i = 0; i < root.children.size();) {
        auto* document = static_cast<ElementDocument*>(root.children[i]);
        // Unloading shifts the next document into position i, so the index advances just when
        // nothing was removed.
        if (Data(*document).close_requested) UnloadDocument(document);
        else ++i;
    }
    updateTree(data->root);
    Debugger::DebuggerPlugin::Update(this);
    bool moved = false;
    for (std::size_t i = 0; i < root.children.size(); ++i)
        moved |= styleAndLayout(static_cast<ElementDocument*>(root.children[i]), this);
    if (data->debugger) styleAndLayout(data->debugger, this);
    // Boxes that moved under a resting pointer change what it hovers.
    if (moved && data->mouse.x >= 0) {
        data->UpdateHover(0);
        // The hover change may alter styles, so a second pass brings them into this frame. It is
        // not repeated: movement it causes does not refresh the hover again in this update.
        for (std::size_t i = 0; i < root.children.size(); ++i)
            styleAndLayout(static_cast<ElementDocument*>(root.children[i]), this);
    }
    if (data->resize_pending) {
        // Reset before dispatching, so a handler that calls SetDimensions gets another "resize" at
        // the next update. The event comes after layout, so handlers see the new boxes.
        data->resize_pending = false;
        for (std::size_t i = 0; i < root.children.size(); ++i)
            root.children[i]->DispatchEvent("resize", Dictionary(), false);
    }
    return true;
}

// Returns false when there is no render interface to draw with.
bool Context::Render()
{
    RenderInterface* ri = data->render_interface;
    if (!ri) return false;
    ElementRenderer::Clip clip;
    const std::vector<Element*>& documents = ElementRenderer::PaintOrder(data->root);
    for (std::size_t i = 0; i < documents.size(); ++i) ElementRenderer::Render(documents[i], {0, 0}, ri, clip);
    // Drawn last, so the overlay lies on top of the documents.
    if (data->debugger) ElementRenderer::Render(data->debugger, {0, 0}, ri, clip);
    return true;
}

// The reference made by new is not dropped here; it passes to the caller, who has to release it.
ElementDocument* Context::CreateDocument(const String& tag)
{
    auto* document = new ElementDocument(tag);
    Data(*document).context = this;
    data->root->AppendChild(document);
    return document;
}

ElementDocument* Context::LoadDocument(const String& document_path)
{
    String text;
    if (!FileReader::ReadText(document_path, text)) {
        Log::Message(Log::LT_ERROR, "Document '%s': the file cannot be opened", document_path.c_str());
        return nullptr;
    }
    return LoadDocumentFromMemory(text, document_path);
}

ElementDocument* Context::LoadDocumentFromMemory(const String& rml, const String& source_url)
{
    ElementDocument* document = RmlParser::ParseDocument(rml, source_url, this);
    if (!document) return nullptr;
    // Sent after parsing has finished, so handlers find the complete tree.
    document->DispatchEvent("load", Dictionary(), false);
    return document;
}

// Ignores null and anything that is not a direct child of the root, so unloading a document that
// has already been removed does nothing.
void Context::UnloadDocument(ElementDocument* document)
{
    if (!document || Data(*document).parent != data->root) return;
    // Keeps the document alive through its handlers and its removal, either of which may drop the
    // other references.
    document->AddReference();
    document->DispatchEvent("unload", Dictionary(), false);
    data->root->RemoveChild(document);
    // Whoever still holds a reference may outlive this context, so the back pointer is cleared.
    Data(*document).context = nullptr;
    document->RemoveReference();
}

// Reads the list anew each time, so a document that an "unload" handler adds is unloaded as well.
void Context::UnloadAllDocuments()
{
    while (!Data(*data->root).children.empty())
        UnloadDocument(static_cast<ElementDocument*>(Data(*data->root).children.back()));
}

// Returns the first match in child order and passes over documents waiting to be closed.
ElementDocument* Context::GetDocument(const String& id)
{
    for (Element* document : Data(*data->root).children)
        if (Data(*document).id == id && !Data(*document).close_requested) return static_cast<ElementDocument*>(document);
    return nullptr;
}

// Unlike the lookup by id, this does not skip documents waiting to be closed.
ElementDocument* Context::GetDocument(int index)
{
    return static_cast<ElementDocument*>(data->root->GetChild(index));
}

int Context::GetNumDocuments() const { return data->root->GetNumChildren(); }
Element* Context::GetHoverElement() const { return data->hover; }
Element* Context::GetFocusElement() const { return data->focus; }
Element* Context::GetRootElement() const { return data->root; }
RenderInterface* Context::GetRenderInterface() const { return data->render_interface; }

// Without a focused element the event goes to the root. The result is that of the dispatch.
bool Context::ProcessKeyDown(Input::KeyIdentifier key_identifier, int key_modifier_state)
{
    Element* target = data->focus ? data->focus : data->root;
    Dictionary p = modifierParameters(key_modifier_state);
    p["key_identifier"] = static_cast<int>(key_identifier);
    return target->DispatchEvent("keydown", p, true);
}

bool Context::ProcessKeyUp(Input::KeyIdentifier key_identifier, int key_modifier_state)
{
    Element* target = data->focus ? data->focus : data->root;
    Dictionary p = modifierParameters(key_modifier_state);
    p["key_identifier"] = static_cast<int>(key_identifier);
    return target->DispatchEvent("keyup", p, true);
}

// Sends one event per complete character, with the UTF-8 text in "data" and the code point in
// "character". A first half is stored and returns true without an event.
bool Context::ProcessTextInput(word character)
{
    // Characters outside the basic plane arrive as two UTF-16 halves.
    char32_t code = character;
    if (character >= 0xD800 && character <= 0xDBFF) {
        data->high_surrogate = character;
        return true;
    }
    if (character >= 0xDC00 && character <= 0xDFFF) {
        if (!data->high_surrogate) return true;  // a lone second half has no meaning
        // Each half carries ten bits above the 0x10000 base: 0xD83D then 0xDE00 gives 0x10000 +
        // 0xF400 + 0x200 = 0x1F600.
        code = 0x10000 + ((static_cast<char32_t>(data->high_surrogate) - 0xD800) << 10) + (character - 0xDC00);
    }
    // Also drops a first half that was followed by an ordinary character, so it cannot pair with a
    // later second half.
    data->high_surrogate = 0;
    String text;
    // UTF-8 encoding: the lead byte tells the length and each further byte carries six bits. 0xE9
    // becomes C3 A9, and 0x1F600 becomes F0 9F 98 80.
    if (code < 0x80) {
        text += static_cast<char>(code);
    } else if (code < 0x800) {
        text += static_cast<char>(0xC0 | (code >> 6));
        text += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        text += static_cast<char>(0xE0 | (code >> 12));
        text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | (code >> 18));
        text += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (code & 0x3F));
    }
    Dictionary p;
    p["data"] = text;
    p["character"] = static_cast<int>(code);
    Element* target = data->focus ? data->focus : data->root;
    return target->DispatchEvent("textinput", p, true);
}

// Sends the whole string as one event, without the "character" parameter that the single-character
// form adds.
bool Context::ProcessTextInput(const String& string)
{
    Dictionary p;
    p["data"] = string;
    Element* target = data->focus ? data->focus : data->root;
    return target->DispatchEvent("textinput", p, true);
}

void Context::ProcessMouseMove(int x, int y, int key_modifier_state)
{
    // Stored before the hover refresh, which is not handed the position, and reused by the button
    // events and by Update.
    data->mouse = {x, y};
    data->UpdateHover(key_modifier_state);
    Dictionary p = modifierParameters(key_modifier_state);
    p["mouse_x"] = x;
    p["mouse_y"] = y;
    if (data->hover) data->hover->DispatchEvent("mousemove", p, true);
}

void Context::ProcessMouseButtonDown(int button_index, int key_modifier_state)
{
    // The tree may have changed since the last move, so the hover is found again before a target
    // is chosen.
    data->UpdateHover(key_modifier_state);
    Dictionary p = modifierParameters(key_modifier_state);
    p["button"] = button_index;
    p["mouse_x"] = data->mouse.x;
    p["mouse_y"] = data->mouse.y;
    Element* target = data->hover;
    if (!target) return;
    // A click in another document brings that document forward and gives it the focus.
    ElementDocument* document = target->GetOwnerDocument();
    Element* focus_document = data->focus ? data->focus->GetOwnerDocument() : nullptr;
    // With no focus at all, a press in any document takes this path; a press within the focused
    // document leaves the focus where it is.
    if (document && document != focus_document) {
        document->PullToFront();
        data->SetFocus(document);
    }
    if (button_index == 0) {
        // Clears the chain of an earlier press that had no matching release.
        for (Element* e : data->active_chain) e->SetPseudoClass("active", false);
        data->active = target;
        data->active_chain.clear();
        // Marks the target and its ancestors below the root, and records them so that the release
        // clears these same elements even if the pointer has moved elsewhere.
        for (Element* e = target; e && e != data->root; e = Data(*e).parent) {
            data->active_chain.push_back(e);
            e->SetPseudoClass("active", true);
        }
    }
    target->DispatchEvent("mousedown", p, true);
}

void Context::ProcessMouseButtonUp(int button_index, int key_modifier_state)
{
    data->UpdateHover(key_modifier_state);
    Dictionary p = modifierParameters(key_modifier_state);
    p["button"] = button_index;
    p["mouse_x"] = data->mouse.x;
    p["mouse_y"] = data->mouse.y;
    Element* target = data->hover;
    // Taken before the pressed state is reset below, as the click test still needs it.
    Element* pressed = button_index == 0 ? data->active : nullptr;
    if (button_index == 0) {
        for (Element* e : data->active_chain) e->SetPseudoClass("active", false);
        data->active_chain.clear();
        data->active = nullptr;
    }
    // Comes after the reset, so releasing the button over nothing still ends the active state.
    if (!target) return;
    // A "mouseup" handler may remove the target, and the parent test below must still read a live
    // element.
    target->AddReference();
    target->DispatchEvent("mouseup", p, true);
    // A click needs press and release on the same element, still attached after "mouseup".
    // Pressing on one element and releasing on another sends "mouseup" to the second and no click.
    if (pressed && pressed == target && Data(*target).parent) target->DispatchEvent("click", p, true);
    target->RemoveReference();
}

bool Context::ProcessMouseWheel(int wheel_delta, int key_modifier_state)
{
    Dictionary p = modifierParameters(key_modifier_state);
    p["wheel_delta"] = wheel_delta;
    // The hovered element comes before the focused one; with neither, no event is sent and the
    // result is true.
    Element* target = data->hover ? data->hover : data->focus;
    return target ? target->DispatchEvent("mousescroll", p, true) : true;
}

}  // namespace Rocket::Core
