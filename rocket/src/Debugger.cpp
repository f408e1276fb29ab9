/*
 * Shows an overlay with the tag, id, classes and box of the element under the pointer, an outline
 * around it, and the log. Initialise builds the overlay document and ties it to one context,
 * SetVisible switches it on or off, and Update refreshes it while it is visible. A single State
 * object holds the document's parts and the values last shown, so the overlay's contents are
 * rebuilt only when those values differ. ContextDestroyed resets that state, after which another
 * context can be used.
 */
#include <Rocket/Debugger/Debugger.h>

#include <Rocket/Core/Context.h>
#include <Rocket/Core/ElementDocument.h>
#include <Rocket/Core/StyleSheet.h>

#include "ContextData.h"
#include "DebuggerPlugin.h"
#include "ElementData.h"
#include "LogBuffer.h"

namespace Rocket::Debugger {

using namespace Rocket::Core;

namespace {

const char* const sheetText = R"(
body { position: absolute; left: 0; top: 0; width: 100%; height: 100%; font-size: 13px; color: #ffffff; }
#panel { position: absolute; right: 0; top: 0; width: 420px; padding: 6px; background-color: #101018d8;
         border: 1px #8080ff; }
#panel div { display: block; }
.heading { color: #a0a0ff; }
.error { color: #ff7070; }
.warning { color: #ffd060; }
#outline { position: absolute; border: 1px #ff40ff; background-color: #ff40ff30; }
)";

// The pointers are borrowed: the elements live as long as the document, which belongs to the
// context.
struct State {
    Context* context = nullptr;
    ElementDocument* document = nullptr;
    Element* element_info = nullptr;
    Element* box_info = nullptr;
    Element* log = nullptr;
    Element* outline = nullptr;
    bool visible = false;
    Element* shown_hover = nullptr;
    Vector2f shown_position{-1, -1};
    Box shown_box;
    // Starts at the largest unsigned value so that the first refresh sees a changed version and
    // fills the log.
    unsigned shown_log = ~0u;
};

State& state()
{
    static State s;
    return s;
}

// Turns plain text into RML that displays literally: "<div>" becomes "&lt;div&gt;".
String escape(const String& text)
{
    String out;
    for (char c : text) {
        if (c == '<') out += "&lt;";
        else if (c == '>') out += "&gt;";
        else if (c == '&') out += "&amp;";
        else out += c;
    }
    return out;
}

// The parent takes its own reference in AppendChild, so the one from creation is dropped and the
// returned pointer is valid as long as the parent keeps the div.
Element* addDiv(Element* parent, const String& id, const String& classes = "")
{
    Element* div = new Element("div");
    if (!id.empty()) div->SetId(id);
    if (!classes.empty()) div->SetClassNames(classes);
    parent->AppendChild(div);
    div->RemoveReference();
    return div;
}

void refresh(State& s)
{
    Element* hover = s.context->GetHoverElement();
    Vector2f position = hover ? hover->GetAbsoluteOffset(Box::BORDER) : Vector2f(-1, -1);
    Box box = hover ? hover->GetBox() : Box();
    // Position and box are compared too, so the outline follows an element that moves or resizes
    // while hovered.
    if (hover != s.shown_hover || position != s.shown_position || box != s.shown_box) {
        s.shown_hover = hover;
        s.shown_position = position;
        s.shown_box = box;
        if (hover) {
            String text = "<" + hover->GetTagName() + ">";
            // A div with id "menu" and classes "wide" and "open" reads "<div> #menu .wide open".
            if (!hover->GetId().empty()) text += " #" + hover->GetId();
            String classes = hover->GetClassNames();
            if (!classes.empty()) text += " ." + classes;
            s.element_info->SetInnerRML(escape(text));
            Vector2f size = box.GetSize(Box::BORDER);
            s.box_info->SetInnerRML(String(128, "box %.0f, %.0f  %.0f x %.0f  (content %.0f x %.0f)", position.x,
                                           position.y, size.x, size.y, box.GetSize(Box::CONTENT).x,
                                           box.GetSize(Box::CONTENT).y));
            s.outline->SetProperty("display", "block");
            s.outline->SetProperty("left", String(32, "%.0fpx", position.x));
            s.outline->SetProperty("top", String(32, "%.0fpx", position.y));
            // The outline has a 1px border on each side, so 2 comes off: a box 100 wide gets a
            // width of 98. Boxes smaller than 2 stop at zero.
            s.outline->SetProperty("width", String(32, "%.0fpx", std::max(0.0f, size.x - 2)));
            s.outline->SetProperty("height", String(32, "%.0fpx", std::max(0.0f, size.y - 2)));
        } else {
            s.element_info->SetInnerRML("(no element under the pointer)");
            s.box_info->SetInnerRML("");
            s.outline->SetProperty("display", "none");
        }
    }
    if (LogBuffer::Version() != s.shown_log) {
        s.shown_log = LogBuffer::Version();
        String rml = "<div class=\"heading\">log</div>";
        for (const LogBuffer::Entry& entry : LogBuffer::Entries()) {
            const char* cls = entry.type == Log::LT_ERROR || entry.type == Log::LT_ASSERT ? "error"
                              : entry.type == Log::LT_WARNING                            ? "warning"
                                                                                         : "";
            // Messages may contain markup characters, which must not be parsed as RML here.
            rml += String("<div class=\"") + cls + "\">" + escape(entry.text) + "</div>";
        }
        s.log->SetInnerRML(rml);
    }
}

}  // namespace

bool Initialise(Context* context)
{
    State& s = state();
    // One context at a time: a second call fails until the first context is destroyed.
    if (!context || s.context) return false;
    auto* document = new ElementDocument("body");
    // The document is not placed under the context's root, so its context is set by hand; its
    // elements find the context through it.
    Data(*document).context = context;
    document->SetId("rocket-debugger");
    StyleSheet* sheet = new StyleSheet();
    sheet->LoadStyleSheet(sheetText, "debugger");
    document->SetStyleSheet(sheet);
    sheet->RemoveReference();
    s.outline = addDiv(document, "outline");
    Element* panel = addDiv(document, "panel");
    addDiv(panel, "", "heading")->SetInnerRML("element under the pointer");
    s.element_info = addDiv(panel, "");
    s.box_info = addDiv(panel, "");
    s.log = addDiv(panel, "");
    Data(*context).debugger = document;
    s.context = context;
    s.document = document;
    s.visible = false;
    return true;
}

void SetVisible(bool visibility)
{
    State& s = state();
    if (!s.document) return;
    s.visible = visibility;
    Data(*s.document).shown = visibility;
    Data(*s.document).document_layout_dirty = true;
    // Forgets what was shown, so the next Update describes a hovered element anew and refills the
    // log.
    s.shown_hover = nullptr;
    s.shown_position = {-1, -1};
    s.shown_log = ~0u;
}

bool IsVisible()
{
    return state().visible;
}

void DebuggerPlugin::Update(Context* context)
{
    State& s = state();
    if (context != s.context || !s.visible) return;
    refresh(s);
}

void DebuggerPlugin::ContextDestroyed(Context* context)
{
    State& s = state();
    if (context != s.context) return;
    s = State();  // the context releases the document itself
}

}  // namespace Rocket::Debugger
