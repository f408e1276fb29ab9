/*
 * Works out the computed values of a document's elements, visiting the tree from the top and
 * recomputing only elements marked dirty and whatever lies below them. For such an element the
 * parent's inherited values come first, then the element's default properties, the matching rules
 * from weakest to strongest, and the inline properties; a later value overwrites an earlier one. A
 * result that differs from the stored one is saved and marks the element's geometry and its
 * parent's paint order for renewal. The selector matcher used for the rules also serves the query
 * for a single selector text.
 */
#include "StyleResolver.h"

#include <algorithm>
#include <cmath>

#include "ElementData.h"
#include "FontDatabaseData.h"
#include "StyleSheetData.h"

namespace Rocket::Core {

namespace {

// Text nodes match nothing, whatever the selector. An empty tag or id and empty lists set no
// condition, and the element may carry more classes than the selector names.
bool matchCompound(const SimpleSelector& s, Element* e)
{
    const ElementData& d = Data(*e);
    if (d.is_text) return false;
    if (!s.tag.empty() && s.tag != d.tag) return false;
    if (!s.id.empty() && s.id != d.id) return false;
    for (const String& c : s.classes)
        if (std::find(d.classes.begin(), d.classes.end(), c) == d.classes.end()) return false;
    for (const String& p : s.pseudo_classes)
        if (std::find(d.pseudo_classes.begin(), d.pseudo_classes.end(), p) == d.pseudo_classes.end()) return false;
    return true;
}

// Matches from right to left: parts[index] must fit e itself, then the parts before it are sought
// among its ancestors. For "div > p span" the span is tested first, then each p above it, and a p
// counts only if its direct parent is a div.
bool matchFrom(const Selector& selector, std::size_t index, Element* e)
{
    if (!matchCompound(selector.parts[index], e)) return false;
    if (index == 0) return true;
    // combinators[index - 1] stands between parts[index - 1] and parts[index]. An element without
    // a parent cannot satisfy '>'.
    if (selector.combinators[index - 1] == '>') {
        Element* parent = Data(*e).parent;
        return parent && matchFrom(selector, index - 1, parent);
    }
    // Every ancestor is tried, not just the nearest that fits: a close p may fail its own '>' test
    // while one further up passes.
    for (Element* a = Data(*e).parent; a; a = Data(*a).parent)
        if (matchFrom(selector, index - 1, a)) return true;
    return false;
}

bool matches(const Selector& selector, Element* e)
{
    // The test for an empty selector must come first, since size() - 1 would wrap round to a huge
    // index.
    return !selector.parts.empty() && matchFrom(selector, selector.parts.size() - 1, e);
}

bool isBlockTag(const String& tag)
{
    static const char* const tags[] = {"div", "p", "body", "h1", "h2", "h3", "h4", "h5", "h6", "ul", "ol", "li", "form"};
    return std::any_of(std::begin(tags), std::end(tags), [&](const char* t) { return tag == t; });
}

// Reduces a property to pixels where that is possible now: 12pt at 96 pixels per inch gives 12 *
// 96 / 72 = 16 px, and 2em at a font size of 15 gives 30 px. Percentages stay as they are, because
// the size they refer to is not known here.
Length toLength(const Property& p, float font_size, float ppi)
{
    switch (p.unit) {
    case Property::PX: return {p.number, Length::PX};
    case Property::PT: return {p.number * ppi / 72.0f, Length::PX};
    case Property::EM: return {p.number * font_size, Length::PX};
    case Property::PERCENT: return {p.number, Length::PERCENT};
    case Property::NUMBER: return {p.number, Length::PX};
    case Property::AUTO: return {0, Length::AUTO};
    case Property::NONE: return {0, Length::NONE};
    }
    return {};
}

// Relative sizes refer to the parent's size and not to cv.font_size, so several declarations on
// one element replace each other instead of multiplying: with a parent of 20, 1.5em followed by
// 120% ends at 24, not 36.
void applyFontSize(const Property& p, ComputedValues& cv, float parent_size, float ppi)
{
    switch (p.unit) {
    case Property::PX:
    case Property::NUMBER: cv.font_size = p.number; break;
    case Property::PT: cv.font_size = p.number * ppi / 72.0f; break;
    case Property::EM: cv.font_size = p.number * parent_size; break;
    case Property::PERCENT: cv.font_size = p.number * parent_size / 100.0f; break;
    default: break;
    }
    if (cv.font_size < 0) cv.font_size = 0;
}

void apply(const Property& p, ComputedValues& cv, float ppi)
{
    // By now the font size is final, since compute settles it before it calls this method for the
    // first time.
    float fs = cv.font_size;
    auto len = [&]() { return toLength(p, fs, ppi); };
    // For border widths, which are plain numbers: a percentage, auto or none counts as 0, and so
    // does a negative width.
    auto px = [&]() {
        Length l = len();
        return l.unit == Length::PX ? std::max(0.0f, l.value) : 0.0f;
    };
    switch (p.id) {
    // Keywords are cast directly, so their numbers must agree with the values of the enumeration.
    // The same holds for the other casts below.
    case PropertyId::Display: cv.display = static_cast<ComputedValues::Display>(p.keyword); break;
    case PropertyId::Position: cv.position = static_cast<ComputedValues::Position>(p.keyword); break;
    case PropertyId::Top: cv.top = len(); break;
    case PropertyId::Right: cv.right = len(); break;
    case PropertyId::Bottom: cv.bottom = len(); break;
    case PropertyId::Left: cv.left = len(); break;
    case PropertyId::Width: cv.width = len(); break;
    case PropertyId::Height: cv.height = len(); break;
    case PropertyId::MinWidth: cv.min_width = len(); break;
    case PropertyId::MinHeight: cv.min_height = len(); break;
    case PropertyId::MaxWidth: cv.max_width = len(); break;
    case PropertyId::MaxHeight: cv.max_height = len(); break;
    case PropertyId::MarginTop: cv.margin[0] = len(); break;
    case PropertyId::MarginRight: cv.margin[1] = len(); break;
    case PropertyId::MarginBottom: cv.margin[2] = len(); break;
    case PropertyId::MarginLeft: cv.margin[3] = len(); break;
    case PropertyId::PaddingTop: cv.padding[0] = len(); break;
    case PropertyId::PaddingRight: cv.padding[1] = len(); break;
    case PropertyId::PaddingBottom: cv.padding[2] = len(); break;
    case PropertyId::PaddingLeft: cv.padding[3] = len(); break;
    case PropertyId::BorderTopWidth: cv.border_width[0] = px(); break;
    case PropertyId::BorderRightWidth: cv.border_width[1] = px(); break;
    case PropertyId::BorderBottomWidth: cv.border_width[2] = px(); break;
    case PropertyId::BorderLeftWidth: cv.border_width[3] = px(); break;
    case PropertyId::BorderTopColor: cv.border_colour[0] = p.colour; break;
    case PropertyId::BorderRightColor: cv.border_colour[1] = p.colour; break;
    case PropertyId::BorderBottomColor: cv.border_colour[2] = p.colour; break;
    case PropertyId::BorderLeftColor: cv.border_colour[3] = p.colour; break;
    case PropertyId::BackgroundColor: cv.background_colour = p.colour; break;
    case PropertyId::BackgroundImage: cv.background_image = p.text; break;
    case PropertyId::Color: cv.colour = p.colour; break;
    case PropertyId::FontFamily: cv.font_family = p.text; break;
    case PropertyId::FontSize: break;  // applied first, against the parent's size
    case PropertyId::FontWeight: cv.font_bold = p.keyword == 1; break;
    case PropertyId::FontStyle: cv.font_italic = p.keyword == 1; break;
    case PropertyId::TextAlign: cv.text_align = static_cast<ComputedValues::TextAlign>(p.keyword); break;
    case PropertyId::LineHeight:
        // A plain number is kept as a number and inherited as one, so it must be caught before
        // len() makes pixels of it. A percentage is fixed here: 150% at a font size of 20 becomes
        // 30 px, and children inherit those 30 px whatever their own size.
        if (p.unit == Property::NUMBER) cv.line_height = {p.number, Length::NUMBER};
        else if (p.unit == Property::PERCENT) cv.line_height = {p.number * fs / 100.0f, Length::PX};
        else cv.line_height = len();
        break;
    case PropertyId::ZIndex:
        cv.z_index_auto = p.unit == Property::AUTO;
        // With auto the index is set to 0, so that two auto values compare equal.
        cv.z_index = cv.z_index_auto ? 0 : p.keyword;
        break;
    case PropertyId::Visibility: cv.visibility = static_cast<ComputedValues::Visibility>(p.keyword); break;
    case PropertyId::Overflow: cv.overflow = static_cast<ComputedValues::Overflow>(p.keyword); break;
    case PropertyId::PointerEvents:
        cv.pointer_events = static_cast<ComputedValues::PointerEvents>(p.keyword);
        break;
    case PropertyId::LineClamp: cv.line_clamp = p.keyword; break;
    }
}

bool sameLengths(const Length* a, const Length* b, int n)
{
    for (int i = 0; i < n; ++i)
        if (!(a[i] == b[i])) return false;
    return true;
}

// Decides whether resolveTree stores a new result. A field added to ComputedValues has to be
// compared here too, or a change in that field alone would be dropped.
bool equal(const ComputedValues& a, const ComputedValues& b)
{
    for (int i = 0; i < 4; ++i)
        if (a.border_width[i] != b.border_width[i] || a.border_colour[i] != b.border_colour[i]) return false;
    return a.display == b.display && a.position == b.position && a.top == b.top && a.right == b.right &&
           a.bottom == b.bottom && a.left == b.left && a.width == b.width && a.height == b.height &&
           a.min_width == b.min_width && a.min_height == b.min_height && a.max_width == b.max_width &&
           a.max_height == b.max_height && sameLengths(a.margin, b.margin, 4) && sameLengths(a.padding, b.padding, 4) &&
           a.background_colour == b.background_colour && a.background_image == b.background_image &&
           a.colour == b.colour && a.font_family == b.font_family && a.font_size == b.font_size &&
           a.font_bold == b.font_bold && a.font_italic == b.font_italic && a.text_align == b.text_align &&
           a.line_height == b.line_height && a.z_index_auto == b.z_index_auto && a.z_index == b.z_index &&
           a.visibility == b.visibility && a.overflow == b.overflow && a.pointer_events == b.pointer_events &&
           a.line_clamp == b.line_clamp;
}

// Points into the sheet's rule vector, so it is valid only while that vector is unchanged. Weaker
// rules sort first: lower specificity, then earlier source order.
struct Match {
    const StyleRule* rule;
    bool operator<(const Match& o) const
    {
        if (rule->selector.specificity != o.rule->selector.specificity)
            return rule->selector.specificity < o.rule->selector.specificity;
        return rule->order < o.rule->order;
    }
};

void compute(Element* e, const ComputedValues* parent, const StyleSheetData* sheet, float ppi, ComputedValues& cv,
             std::vector<Match>& scratch)
{
    ElementData& d = Data(*e);
    // Start from the defaults, so that a property whose rule no longer matches does not linger.
    cv = ComputedValues();
    if (parent) {
        cv.colour = parent->colour;
        cv.font_family = parent->font_family;
        cv.font_size = parent->font_size;
        cv.font_bold = parent->font_bold;
        cv.font_italic = parent->font_italic;
        cv.text_align = parent->text_align;
        cv.line_height = parent->line_height;
        cv.visibility = parent->visibility;
        cv.pointer_events = parent->pointer_events;
    }
    // Text has only what it inherits; no rule, default or inline property is applied to it.
    if (d.is_text) return;
    // Set ahead of the properties, so that a display property can still override it.
    if (d.is_document || isBlockTag(d.tag)) cv.display = ComputedValues::DISPLAY_BLOCK;
    // The top element has no parent, so its relative font sizes refer to the default size.
    float parent_size = parent ? parent->font_size : cv.font_size;

    scratch.clear();
    if (sheet)
        for (const StyleRule& rule : sheet->rules)
            if (matches(rule.selector, e)) scratch.push_back({&rule});
    std::stable_sort(scratch.begin(), scratch.end());

    // font-size first: em lengths of the same element depend on it.
    for (const Property& p : d.default_style)
        if (p.id == PropertyId::FontSize) applyFontSize(p, cv, parent_size, ppi);
    for (const Match& m : scratch)
        for (const Property& p : *m.rule->properties)
            if (p.id == PropertyId::FontSize) applyFontSize(p, cv, parent_size, ppi);
    for (const Property& p : d.inline_style)
        if (p.id == PropertyId::FontSize) applyFontSize(p, cv, parent_size, ppi);
    // Second pass in the same order as the first: defaults, rules, inline. Changing the order
    // changes which declaration wins.
    for (const Property& p : d.default_style) apply(p, cv, ppi);
    for (const Match& m : scratch)
        for (const Property& p : *m.rule->properties) apply(p, cv, ppi);
    for (const Property& p : d.inline_style) apply(p, cv, ppi);
}

// Returns whether the values of e or of an element below it changed. With force set, an element is
// recomputed even if it is not marked dirty itself.
bool resolveTree(Element* e, const ComputedValues* parent, bool force, const StyleSheetData* sheet, float ppi,
                 std::vector<Match>& scratch)
{
    ElementData& d = Data(*e);
    bool changed = false;
    if (force || d.style_dirty) {
        ComputedValues cv;
        compute(e, parent, sheet, ppi, cv, scratch);
        if (!equal(cv, d.computed)) {
            d.computed = std::move(cv);
            changed = true;
            d.geometry_dirty = true;
            if (d.parent) Data(*d.parent).paint_order_dirty = true;
        }
        // Glyph bitmaps grow with the square of the size: keep rasterising sane.
        int size = static_cast<int>(std::lround(std::min(d.computed.font_size, 1000.0f)));
        // Looked up on every recomputation, even when the values came out equal. Only the size
        // asked for here is rounded and capped at 1000; computed.font_size keeps its value.
        d.font = FontDatabaseData::GetHandle(d.computed.font_family, d.computed.font_bold, d.computed.font_italic, size);
        d.style_dirty = false;
        force = true;  // inherited values and descendant selectors follow this element
    }
    // Children are visited below a clean element too, as a dirty one may lie deeper. The |= makes
    // the call each time, where a short-circuiting || would skip the remaining children after the
    // first change.
    for (std::size_t i = 0; i < d.children.size(); ++i)
        changed |= resolveTree(d.children[i], &d.computed, force, sheet, ppi, scratch);
    return changed;
}

}  // namespace

bool StyleResolver::Resolve(ElementDocument* document, float pixels_per_inch)
{
    ElementData& d = Data(*document);
    // Without this flag nothing is looked at, so whoever marks an element's style dirty must mark
    // the document as well.
    if (!d.document_style_dirty) return false;
    d.document_style_dirty = false;
    const StyleSheetData* sheet = d.style_sheet ? &Data(*d.style_sheet) : nullptr;
    // One buffer serves the whole walk: compute is finished with it before the children are
    // visited.
    std::vector<Match> scratch;
    return resolveTree(document, nullptr, false, sheet, pixels_per_inch, scratch);
}

// Text that does not parse gives false, just like a selector that does not match.
bool StyleResolver::Matches(const String& text, Element* element)
{
    Selector selector;
    return SelectorParser::Parse(text, selector) && matches(selector, element);
}

}  // namespace Rocket::Core
