/*
 * Implements the element tree: attributes, classes, inline style, parent and child links, and
 * queries about geometry and visibility. State lives in an ElementData record that the free
 * functions here also reach through Data. Setters change that record and raise dirty flags on the
 * element or its owner document instead of recomputing anything at once. Inserting and removing
 * children keep reference counts, parent links and owner documents in step, and notify the hooks
 * of the ancestors. Focus, events and RML parsing are handed on to the context, the dispatcher and
 * the parser.
 */
#include <Rocket/Core/Element.h>

#include <algorithm>
#include <cassert>

#include <Rocket/Core/Context.h>
#include <Rocket/Core/ElementDocument.h>
#include <Rocket/Core/ElementInstancer.h>
#include <Rocket/Core/Event.h>
#include <Rocket/Core/EventListener.h>
#include <Rocket/Core/Log.h>
#include <Rocket/Core/StringUtilities.h>

#include "ContextData.h"
#include "ElementData.h"
#include "ElementListeners.h"
#include "ElementText.h"
#include "EventDispatcher.h"
#include "RmlParser.h"

namespace Rocket::Core {

// The result is mutable even for a const element, because constness does not pass through the
// owning pointer.
ElementData& Data(const Element& element)
{
    return *element.data;
}

namespace {

// A document answers for itself, since its own record is flagged is_document; other elements rely
// on the cached owner, which is null while they are outside a document.
ElementDocument* documentOf(Element* element)
{
    ElementData& d = Data(*element);
    return d.is_document ? static_cast<ElementDocument*>(element) : d.owner_document;
}

// Rewrites the cached owner through a whole subtree. Each node visited is also marked for
// restyling, since a different owner can mean a different style sheet.
void setOwner(Element* element, ElementDocument* owner)
{
    ElementData& d = Data(*element);
    if (d.is_document) return;  // a document owns its own subtree
    d.owner_document = owner;
    d.style_dirty = true;
    for (Element* child : d.children) setOwner(child, owner);
}

// Every ancestor (and the node itself) hears of each node of the new subtree.
void notifyAttach(Element* node)
{
    // The parent is announced before its children. Adding a p that holds a span under a div gives
    // (p, p), (div, p) and so on up to the root, then (span, span), (p, span), (div, span) and so
    // on.
    for (Element* a = node; a; a = Data(*a).parent) ElementHooks::ChildAdd(a, node);
    // Index loop: a hook may append further children.
    for (std::size_t i = 0; i < Data(*node).children.size(); ++i) notifyAttach(Data(*node).children[i]);
}

// Merges declarations into out and returns false if at least one was rejected; the good ones are
// kept even then. Callers that want replacement instead of merging clear out first.
bool parseInlineStyle(const String& style, const String& base, std::vector<Property>& out, const String& where)
{
    StringList declarations;
    StringUtilities::ExpandString(declarations, style, ';');
    bool ok = true;
    for (const String& declaration : declarations) {
        if (declaration.empty()) continue;
        // Only the first colon separates name from value, so a value may itself contain colons.
        // When there is none, the preset reason is what gets logged.
        std::size_t colon = declaration.find(':');
        String reason = "missing ':'";
        std::vector<Property> parsed;
        if (colon != std::string::npos &&
            PropertyParser::Parse(StringUtilities::StripWhitespace(declaration.substr(0, colon)),
                                  StringUtilities::StripWhitespace(declaration.substr(colon + 1)), base, parsed,
                                  reason)) {
            // One declaration can yield several properties. A property already in out is
            // overwritten in place, so "width: 10px; width: 20px" leaves a single width of 20px
            // and each id stays unique in the list.
            for (const Property& p : parsed) {
                auto same = std::find_if(out.begin(), out.end(), [&](const Property& q) { return q.id == p.id; });
                if (same != out.end()) *same = p;
                else out.push_back(p);
            }
        } else {
            Log::Message(Log::LT_WARNING, "%s: style '%s' ignored: %s", where.c_str(), declaration.c_str(),
                         reason.c_str());
            ok = false;
        }
    }
    return ok;
}

}  // namespace

// The element's own flag is set even without a document. The flag on the document records that
// something inside it needs restyling.
void MarkStyleDirty(Element* element)
{
    Data(*element).style_dirty = true;
    if (ElementDocument* document = documentOf(element)) Data(*document).document_style_dirty = true;
}

// Layout is tracked per document, not per element, so this does nothing for an element outside a
// document.
void MarkLayoutDirty(Element* element)
{
    if (ElementDocument* document = documentOf(element)) Data(*document).document_layout_dirty = true;
}

// Replaces the whole inline style, including values set earlier through SetProperty. Restyling is
// requested even when declarations were rejected, because the old list has been cleared.
void ElementHooks::SetInlineStyle(Element* element, const String& style, const String& base)
{
    ElementData& d = Data(*element);
    d.inline_style.clear();
    parseInlineStyle(style, base, d.inline_style, base.empty() ? String("<" + d.tag + ">") : base);
    MarkStyleDirty(element);
}

// The count starts at one for the creator, who must release it after handing the element to a
// parent. The tag is kept in lower case, which tag comparisons depend on.
Element::Element(const String& tag) : ReferenceCountable(1), data(std::make_unique<ElementData>())
{
    data->self = this;
    data->tag = tag.ToLower();
}

Element::~Element()
{
    ElementListeners::DetachAll(this);
    for (Element* child : data->children) {
        // A child may outlive this element if someone else holds a reference, so its parent link
        // is cut before the tree's reference is dropped.
        Data(*child).parent = nullptr;
        child->RemoveReference();
    }
    data->children.clear();
}

void Element::OnReferenceDeactivate()
{
    // The instancer is copied to a local because ReleaseElement may delete this element and its
    // data with it. Its reference is dropped last, so the instancer stays alive until its own call
    // has returned.
    ElementInstancer* instancer = data->instancer;
    if (instancer) {
        data->instancer = nullptr;
        instancer->ReleaseElement(this);
        instancer->RemoveReference();
    } else {
        delete this;
    }
}

const String& Element::GetTagName() const { return data->tag; }
const String& Element::GetId() const { return data->id; }

void Element::SetId(const String& id)
{
    // Setting the same id again stops here and causes no restyling.
    if (id == data->id) return;
    data->id = id;
    data->attributes["id"] = id;
    MarkStyleDirty(this);
}

void Element::SetAttribute(const String& name, const String& value)
{
    if (name == "id") {
        SetId(value);
        return;
    }
    // The raw text is stored first; class and style are then also parsed into the lists that
    // styling works from.
    data->attributes[name] = value;
    if (name == "class") {
        SetClassNames(value);
    } else if (name == "style") {
        ElementDocument* document = GetOwnerDocument();
        // The document's path is passed as the base for the declarations; without a document the
        // base is empty.
        ElementHooks::SetInlineStyle(this, value, document ? document->GetSourceURL() : String());
    } else {
        MarkLayoutDirty(this);  // e.g. an image's source
        data->geometry_dirty = true;
    }
}

String Element::GetAttribute(const String& name, const String& default_value) const
{
    auto it = data->attributes.find(name);
    return it == data->attributes.end() ? default_value : it->second.Get<String>(default_value);
}

bool Element::HasAttribute(const String& name) const { return data->attributes.count(name) != 0; }

void Element::RemoveAttribute(const String& name)
{
    if (!data->attributes.erase(name)) return;
    if (name == "class") SetClassNames("");
    else if (name == "id") { data->id.clear(); MarkStyleDirty(this); }
    else if (name == "style") { data->inline_style.clear(); MarkStyleDirty(this); }
    else MarkLayoutDirty(this);
}

const XMLAttributes& Element::GetAttributes() const { return data->attributes; }

void Element::SetClass(const String& class_name, bool activate)
{
    auto& classes = data->classes;
    auto it = std::find(classes.begin(), classes.end(), class_name);
    // Stops when the class is already in the requested state, which also guarantees that the
    // iterator is valid for the erase below.
    if (activate == (it != classes.end())) return;
    if (activate) classes.push_back(class_name);
    else classes.erase(it);
    // Keeps the attribute text in agreement with the list, so GetAttribute("class") sees classes
    // set by code.
    data->attributes["class"] = GetClassNames();
    MarkStyleDirty(this);
}

bool Element::IsClassSet(const String& class_name) const
{
    return std::find(data->classes.begin(), data->classes.end(), class_name) != data->classes.end();
}

// Splits at white space and drops repeats while keeping first-seen order: "b  a b" becomes b, a.
// The order counts in the comparison below, so "a b" after "b a" is treated as a change.
void Element::SetClassNames(const String& class_names)
{
    std::vector<String> classes;
    std::size_t i = 0;
    while (i < class_names.size()) {
        std::size_t b = class_names.find_first_not_of(" \t\r\n", i);
        if (b == std::string::npos) break;
        std::size_t e = class_names.find_first_of(" \t\r\n", b);
        String name = class_names.substr(b, e == std::string::npos ? std::string::npos : e - b);
        if (std::find(classes.begin(), classes.end(), name) == classes.end()) classes.push_back(name);
        i = e == std::string::npos ? class_names.size() : e;
    }
    if (classes == data->classes) return;
    data->classes = std::move(classes);
    data->attributes["class"] = GetClassNames();
    MarkStyleDirty(this);
}

String Element::GetClassNames() const
{
    String names;
    for (const String& c : data->classes) {
        if (!names.empty()) names += ' ';
        names += c;
    }
    return names;
}

void Element::SetPseudoClass(const String& pseudo_class, bool activate)
{
    auto& pseudo = data->pseudo_classes;
    auto it = std::find(pseudo.begin(), pseudo.end(), pseudo_class);
    if (activate == (it != pseudo.end())) return;
    if (activate) pseudo.push_back(pseudo_class);
    else pseudo.erase(it);
    MarkStyleDirty(this);
}

bool Element::IsPseudoClassSet(const String& pseudo_class) const
{
    return std::find(data->pseudo_classes.begin(), data->pseudo_classes.end(), pseudo_class) !=
           data->pseudo_classes.end();
}

bool Element::SetProperty(const String& name, const String& value)
{
    ElementDocument* document = GetOwnerDocument();
    String base = document ? document->GetSourceURL() : String();
    // Merges into the existing inline style; the text of the style attribute is not updated. A
    // rejected value leaves the earlier one in force.
    bool ok = parseInlineStyle(name + ":" + value, base, data->inline_style, "<" + data->tag + ">");
    if (ok) MarkStyleDirty(this);
    return ok;
}

// Replaces the element's default declarations, kept apart from the inline style. False means at
// least one was rejected, while the others still apply.
bool Element::SetDefaultStyle(const String& declarations)
{
    data->default_style.clear();
    bool ok = parseInlineStyle(declarations, String(), data->default_style, "<" + data->tag + "> default style");
    MarkStyleDirty(this);
    return ok;
}

void Element::RemoveProperty(const String& name)
{
    // One name may stand for several property ids, and all of them are removed from the inline
    // style. An unknown name changes nothing.
    std::vector<PropertyId> ids;
    if (!PropertyParser::PropertyIds(name, ids)) return;
    auto& style = data->inline_style;
    for (PropertyId id : ids)
        style.erase(std::remove_if(style.begin(), style.end(), [&](const Property& q) { return q.id == id; }),
                    style.end());
    MarkStyleDirty(this);
}

const ComputedValues& Element::GetComputedValues() const { return data->computed; }

// Borrowed pointer: no reference is added for the caller.
StyleSheet* Element::GetStyleSheet() const
{
    ElementDocument* document = GetOwnerDocument();
    return document ? Data(*document).style_sheet : nullptr;
}

Element* Element::GetParentNode() const { return data->parent; }
int Element::GetNumChildren() const { return static_cast<int>(data->children.size()); }

Element* Element::GetChild(int index) const
{
    if (index < 0 || index >= GetNumChildren()) return nullptr;
    return data->children[static_cast<std::size_t>(index)];
}

void Element::AppendChild(Element* child)
{
    InsertBefore(child, nullptr);
}

// A null adjacent, or one that is not a child of this element, puts the child at the end;
// AppendChild relies on this.
void Element::InsertBefore(Element* child, Element* adjacent)
{
    assert(child && child != this && !Data(*child).parent && "a child must be detached before it is added");
    // Repeats the assertion as a plain check, so builds with assertions disabled ignore the call
    // instead of linking a child twice.
    if (!child || child == this || Data(*child).parent) return;
    // A context's root holds documents only; the context relies on that.
    if (data->context && !data->is_document && !Data(*child).is_document) {
        Log::Message(Log::LT_ERROR, "<%s> not added: only documents belong at the top of a context",
                     Data(*child).tag.c_str());
        return;
    }
    // The tree takes its own reference; the caller keeps the one it had.
    child->AddReference();
    auto& children = data->children;
    auto at = std::find(children.begin(), children.end(), adjacent);
    children.insert(at, child);
    Data(*child).parent = this;
    setOwner(child, data->is_document ? static_cast<ElementDocument*>(this) : data->owner_document);
    data->paint_order_dirty = true;
    MarkStyleDirty(child);
    MarkLayoutDirty(this);
    // Comes last because hooks may inspect the tree or append more children, so parent, owner and
    // dirty flags must already be set.
    notifyAttach(child);
}

bool Element::RemoveChild(Element* child)
{
    auto& children = data->children;
    auto it = std::find(children.begin(), children.end(), child);
    if (it == children.end()) return false;
    // Runs while the child is still linked, so the context can recognise hover, focus and active
    // elements inside the subtree before it leaves.
    if (Context* context = GetContext()) Data(*context).ElementDetached(child);
    // Unlike insertion, removal is announced only for the child itself, not for each of its
    // descendants.
    for (Element* a = this; a; a = Data(*a).parent) a->OnChildRemove(child);
    it = std::find(children.begin(), children.end(), child);  // a hook may have changed the list
    if (it == children.end()) return false;
    children.erase(it);
    Data(*child).parent = nullptr;
    setOwner(child, nullptr);
    data->paint_order_dirty = true;
    MarkLayoutDirty(this);
    // Last use of child: if the tree held the only reference, the element is destroyed here. A
    // caller that wants to keep it must add a reference before removing it.
    child->RemoveReference();
    return true;
}

bool Element::HasChildNodes() const { return !data->children.empty(); }

// Searches depth first, the element itself included, so among duplicate ids the first in document
// order wins. An empty id never matches.
Element* Element::GetElementById(const String& id)
{
    if (data->id == id && !id.empty()) return this;
    for (Element* child : data->children)
        if (Element* found = child->GetElementById(id)) return found;
    return nullptr;
}

// Appends descendants in document order without clearing the list, and leaves out this element.
// The tag is compared as given, so it must be in lower case.
void Element::GetElementsByTagName(std::vector<Element*>& elements, const String& tag)
{
    for (Element* child : data->children) {
        if (Data(*child).tag == tag) elements.push_back(child);
        child->GetElementsByTagName(elements, tag);
    }
}

void Element::SetInnerRML(const String& rml)
{
    if (data->context && !data->is_document) {
        Log::Message(Log::LT_ERROR, "The top of a context holds documents only; its inner RML cannot be set");
        return;
    }
    // Plain text is the common case (labels): skip the parser when nothing needs it.
    bool plain = rml.find_first_of("<&") == std::string::npos;
    // Reuses the single text child, so changing a label from "1" to "2" keeps the node and fires
    // no add or remove hooks.
    if (plain && !rml.empty() && data->children.size() == 1 && Data(*data->children[0]).is_text) {
        static_cast<ElementText*>(data->children[0])->SetText(rml);
        return;
    }
    while (!data->children.empty()) RemoveChild(data->children.back());
    if (rml.empty()) return;
    if (plain) {
        // The new text starts with the creator's reference and AppendChild adds the tree's.
        // Releasing the first leaves the parent as sole owner.
        Element* text = new ElementText(rml);
        AppendChild(text);
        text->RemoveReference();
        return;
    }
    String error;
    if (!RmlParser::ParseFragment(this, rml, error)) {
        ElementDocument* document = GetOwnerDocument();
        Log::Message(Log::LT_WARNING, "%s: inner RML of <%s%s%s> is not well-formed (%s); shown as text",
                     document && !document->GetSourceURL().empty() ? document->GetSourceURL().c_str() : "RML",
                     data->tag.c_str(), data->id.empty() ? "" : " id=", data->id.c_str(), error.c_str());
        // The markup is shown literally, so a mistake in it stays visible on screen as well as in
        // the log.
        Element* text = new ElementText(rml);
        AppendChild(text);
        text->RemoveReference();
    }
}

void Element::GetInnerRML(String& content) const
{
    content.clear();
    RmlParser::Serialise(this, content);
}

String Element::GetInnerRML() const
{
    String content;
    GetInnerRML(content);
    return content;
}

ElementDocument* Element::GetOwnerDocument() const
{
    return data->is_document ? static_cast<ElementDocument*>(const_cast<Element*>(this)) : data->owner_document;
}

Context* Element::GetContext() const
{
    // The element at the top of a context has no document and carries the context directly; the
    // others find it through their document. Outside a document the result is null.
    if (data->context) return data->context;
    ElementDocument* document = GetOwnerDocument();
    return document ? Data(*document).context : nullptr;
}

const Box& Element::GetBox() const { return data->box; }

Vector2f Element::GetAbsoluteOffset(Box::Area area) const
{
    // Offsets are relative to the parent, so they are summed up to the root on every call: (10,
    // 20) inside a parent at (5, 5) gives (15, 25), to which the area's position within the box is
    // added.
    Vector2f position;
    for (const Element* e = this; e; e = Data(*e).parent) position += Data(*e).offset;
    return position + data->box.GetPosition(area);
}

float Element::GetAbsoluteLeft() const { return GetAbsoluteOffset(Box::BORDER).x; }
float Element::GetAbsoluteTop() const { return GetAbsoluteOffset(Box::BORDER).y; }
float Element::GetOffsetWidth() const { return data->box.GetSize(Box::BORDER).x; }
float Element::GetOffsetHeight() const { return data->box.GetSize(Box::BORDER).y; }
float Element::GetClientWidth() const { return data->box.GetSize(Box::PADDING).x; }
float Element::GetClientHeight() const { return data->box.GetSize(Box::PADDING).y; }

bool Element::IsPointWithinElement(const Vector2f& point) const
{
    Vector2f origin = GetAbsoluteOffset(Box::BORDER);
    Vector2f size = data->box.GetSize(Box::BORDER);
    // Left and top edges count as inside, right and bottom do not: a box at x 10 with width 50
    // contains 10 but not 60. Boxes that touch therefore never both claim the shared edge.
    return point.x >= origin.x && point.y >= origin.y && point.x < origin.x + size.x && point.y < origin.y + size.y;
}

bool Element::IsVisible() const
{
    // An ancestor with display none or a document not shown hides everything below it. Hidden
    // visibility is tested on the element alone, so a visible child of a hidden parent still
    // counts as visible.
    for (const Element* e = this; e; e = Data(*e).parent) {
        const ElementData& d = Data(*e);
        if (d.computed.display == ComputedValues::DISPLAY_NONE) return false;
        if (e == this && d.computed.visibility == ComputedValues::VISIBILITY_HIDDEN) return false;
        if (d.is_document && !d.shown) return false;
    }
    return true;
}

bool Element::Focus()
{
    Context* context = GetContext();
    return context && Data(*context).SetFocus(this);
}

void Element::Blur()
{
    Context* context = GetContext();
    // Only the element that holds the focus can give it up. Focus passes to the owner document, or
    // to nothing when the document itself is blurred.
    if (!context || Data(*context).focus != this) return;
    Element* next = GetOwnerDocument();
    Data(*context).SetFocus(next != this ? next : nullptr);
}

void Element::Click()
{
    // Sends the event without parameters, so listeners must cope with missing mouse position and
    // modifiers.
    DispatchEvent("click", Dictionary(), true);
}

void Element::AddEventListener(const String& event, EventListener* listener, bool in_capture_phase)
{
    ElementListeners::Attach(this, event, listener, in_capture_phase);
}

void Element::RemoveEventListener(const String& event, EventListener* listener, bool in_capture_phase)
{
    ElementListeners::Detach(this, event, listener, in_capture_phase);
}

bool Element::DispatchEvent(const String& event, const Dictionary& parameters, bool interruptible)
{
    return EventDispatcher::Dispatch(this, event, parameters, interruptible);
}

// Empty defaults for the hooks, so a subclass supplies only those it needs.
void Element::ProcessEvent(Event&) {}
void Element::OnUpdate() {}
void Element::OnRender() {}
void Element::OnChildAdd(Element*) {}
void Element::OnChildRemove(Element*) {}

// False tells the caller that the element has no natural size of its own; the argument is left
// untouched.
bool Element::GetIntrinsicDimensions(Vector2f&)
{
    return false;
}

}  // namespace Rocket::Core
