/*
 * Builds element trees from RML text and writes them back as text. pugixml parses the markup
 * first; then buildChildren walks its nodes, makes elements through the Factory and recurses, with
 * applyAttributes setting up each element before it joins its parent. ParseDocument also collects
 * the style sheets of the head and attaches the document to the context before filling it, while
 * ParseFragment adds to an element that already exists. Markup that is not well-formed is turned
 * away before any element is made.
 */
#include "RmlParser.h"

#include <pugixml.hpp>

#include <Rocket/Core/Context.h>
#include <Rocket/Core/Factory.h>
#include <Rocket/Core/Log.h>
#include <Rocket/Core/StringUtilities.h>
#include <Rocket/Core/StyleSheet.h>

#include "ContextData.h"
#include "ElementData.h"
#include "ElementText.h"
#include "FileReader.h"

namespace Rocket::Core {

namespace {

// The default flags drop text made only of whitespace. Keeping it preserves the space between
// inline elements, as in "<b>a</b> <i>b</i>".
constexpr unsigned parseFlags = pugi::parse_default | pugi::parse_ws_pcdata;
// Styling and layout recurse per level; deeper markup than this is cut off rather
// than risking the stack.
constexpr int maxDepth = 200;

// Gives the instancer the attributes up front, as it runs before applyAttributes.
XMLAttributes attributesOf(const pugi::xml_node& node)
{
    XMLAttributes attributes;
    for (const pugi::xml_attribute& a : node.attributes()) attributes[a.name()] = String(a.value());
    return attributes;
}

// Applies attributes; on* attributes become listeners from the registered instancer.
void applyAttributes(Element* element, const pugi::xml_node& node, const String& source)
{
    for (const pugi::xml_attribute& a : node.attributes()) {
        String name = String(a.name()).ToLower();
        String value = a.value();
        if (name == "style") {
            // The element is not in its document yet: paths in its style are the document's.
            Data(*element).attributes[name] = value;
            ElementHooks::SetInlineStyle(element, value, source);
        } else {
            element->SetAttribute(name, value);
        }
        // The length test skips an attribute named just "on", which would leave an empty event
        // name. "onclick" registers for "click", and false selects the bubble phase. A null
        // listener from the factory is skipped.
        if (name.size() > 2 && name.compare(0, 2, "on") == 0) {
            if (EventListener* listener = Factory::InstanceEventListener(value, element))
                element->AddEventListener(name.substr(2), listener, false);
        }
    }
}

// The depth is the level of the children about to be built. At level 201 they are dropped, and the
// error is logged only if there was something to drop.
void buildChildren(Element* parent, const pugi::xml_node& node, const String& where, const String& source, int depth)
{
    if (depth > maxDepth) {
        if (node.first_child())
            Log::Message(Log::LT_ERROR, "%s: elements nested deeper than %d levels dropped", where.c_str(), maxDepth);
        return;
    }
    for (const pugi::xml_node& child : node.children()) {
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
            Element* text = new ElementText(child.value());
            parent->AppendChild(text);
            // The parent holds its own reference after AppendChild, so the one from new is given
            // up here.
            text->RemoveReference();
        } else if (child.type() == pugi::node_element) {
            Element* element = Factory::InstanceElement(parent, child.name(), attributesOf(child));
            if (!element) {
                Log::Message(Log::LT_WARNING, "<%s>: the element instancer made no element; skipped", child.name());
                // Skipping the element skips its whole subtree too.
                continue;
            }
            applyAttributes(element, child, source);
            parent->AppendChild(element);
            // Our reference keeps the element alive while its children are built, even if
            // a hook removed it again (or the parent refused it).
            if (element->GetParentNode() == parent) buildChildren(element, child, where, source, depth + 1);
            element->RemoveReference();
        }
    }
}

String describe(const pugi::xml_parse_result& result, const String& text)
{
    int line = 1;
    for (std::ptrdiff_t i = 0; i < result.offset && i < static_cast<std::ptrdiff_t>(text.size()); ++i)
        if (text[static_cast<std::size_t>(i)] == '\n') ++line;
    return String(256, "%s at line %d", result.description(), line);
}

// Serves both text and attribute values. Apostrophes can stay, since Serialise puts attributes in
// double quotes.
void escape(const String& in, String& out)
{
    for (char c : in) {
        switch (c) {
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '&': out += "&amp;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
}

}  // namespace

ElementDocument* RmlParser::ParseDocument(const String& rml, const String& source, Context* context)
{
    const String where = source.empty() ? String("document") : String("Document '" + source + "'");
    pugi::xml_document xml;
    // The parsed tree lives in xml and is used only until this method returns; elements are built
    // from its values.
    pugi::xml_parse_result result = xml.load_buffer(rml.data(), rml.size(), parseFlags);
    if (!result) {
        Log::Message(Log::LT_ERROR, "%s: not well-formed RML (%s)", where.c_str(), describe(result, rml).c_str());
        return nullptr;
    }
    pugi::xml_node root = xml.child("rml");
    if (!root) {
        Log::Message(Log::LT_ERROR, "%s: no <rml> root element", where.c_str());
        return nullptr;
    }
    pugi::xml_node body = root.child("body");
    if (!body) {
        Log::Message(Log::LT_ERROR, "%s: no <body> element", where.c_str());
        return nullptr;
    }

    // The checks above come first, so their early returns leave no document to release. The
    // reference from new is not given up here and passes to the caller.
    auto* document = new ElementDocument("body");
    ElementData& dd = Data(*document);
    dd.context = context;
    dd.source_url = source;

    // The sheets of the head in document order: linked files and inline styles.
    StyleSheet* sheet = new StyleSheet();
    // One sheet object takes in the sources in turn. Without a head it stays empty, but the
    // document still gets it.
    if (pugi::xml_node head = root.child("head")) {
        for (const pugi::xml_node& node : head.children()) {
            String name = node.name();
            if (name == "title") {
                document->SetTitle(StringUtilities::StripWhitespace(node.text().get()));
            } else if (name == "link") {
                String type = String(node.attribute("type").value()).ToLower();
                String href = node.attribute("href").value();
                // A link with no type or another type is passed over without a message.
                if (type != "text/rcss" && type != "text/css") continue;
                String path = FileReader::Resolve(source, href);
                String text;
                if (href.empty() || !FileReader::ReadText(path, text)) {
                    Log::Message(Log::LT_ERROR, "%s: style sheet '%s' cannot be opened; styles skipped", where.c_str(),
                                 path.c_str());
                    continue;
                }
                // A sheet that loads cleanly but adds nothing holds no rule at all.
                const int before = sheet->GetNumRules();
                // The linked sheet is loaded under its own path, while an inline style below uses
                // the document's.
                if (sheet->LoadStyleSheet(text, path) && sheet->GetNumRules() == before)
                    Log::Message(Log::LT_WARNING, "%s: style sheet '%s' is empty; the document is shown unstyled",
                                 where.c_str(), path.c_str());
            } else if (name == "style") {
                sheet->LoadStyleSheet(node.text().get(), source);
            }
        }
    }
    document->SetStyleSheet(sheet);
    sheet->RemoveReference();

    // Context, source and style sheet are in place by now, so listeners and hooks that run while
    // the body is built find them.
    if (context) Data(*context).root->AppendChild(document);
    applyAttributes(document, body, source);
    buildChildren(document, body, where, source, 1);
    return document;
}

// Adds the parsed nodes after the children parent already has. On a parse error it fills error and
// leaves parent untouched.
bool RmlParser::ParseFragment(Element* parent, const String& rml, String& error)
{
    pugi::xml_document xml;
    // The fragment flag allows plain text or several elements side by side, without a single root.
    pugi::xml_parse_result result = xml.load_buffer(rml.data(), rml.size(), parseFlags | pugi::parse_fragment);
    if (!result) {
        error = describe(result, rml);
        return false;
    }
    ElementDocument* document = parent->GetOwnerDocument();
    String where = document && !document->GetSourceURL().empty() ? document->GetSourceURL() : String("RML");
    int depth = 1;
    // Counts parent and its ancestors so that nested fragments stay under the same limit: a parent
    // with 9 ancestors starts at depth 11.
    for (Element* e = parent; e; e = e->GetParentNode()) ++depth;
    buildChildren(parent, xml, where, document ? document->GetSourceURL() : String(), depth);
    return true;
}

// Writes the children of element but not its own tag, recursing depth first and appending to out.
void RmlParser::Serialise(const Element* element, String& out)
{
    for (int i = 0; i < element->GetNumChildren(); ++i) {
        Element* child = element->GetChild(i);
        const ElementData& d = Data(*child);
        // Only text elements carry this flag, which is what justifies the cast below.
        if (d.is_text) {
            escape(static_cast<ElementText*>(child)->GetText(), out);
            continue;
        }
        out += "<" + d.tag;
        for (const auto& [name, value] : d.attributes) {
            String text = value.Get<String>("");
            out += " " + name + "=\"";
            escape(text, out);
            out += "\"";
        }
        // An element without children gets the short form, such as <br/>.
        if (!child->HasChildNodes()) {
            out += "/>";
            continue;
        }
        out += ">";
        Serialise(child, out);
        out += "</" + d.tag + ">";
    }
}

}  // namespace Rocket::Core
