/*
 * Computes the box and the parent-relative offset of the elements in a document, and the
 * positioned text fragments of its text. LayoutBox sizes an element and calls LayoutChildren,
 * which stacks block children and hands runs of inline children to LayoutInline; that recurses
 * into LayoutBox for boxes standing in a line. Out-of-flow elements wait in a shared queue until
 * the box that contains them has its final size, and fixed ones wait until the document itself is
 * placed. After the pass the whole tree is flagged for new geometry.
 */
#include "LayoutEngine.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "ElementData.h"
#include "ElementText.h"
#include "FontFaceHandle.h"

namespace Rocket::Core {

namespace {

using CV = ComputedValues;
// Stands for a size not known yet. It has to be negative, because the helpers test for base < 0
// and the forced sizes for >= 0.
constexpr float unknown = -1.0f;

// Percentages need a known base: 25% of 400 gives 100, while 25% of an unknown base gives the
// fallback, as do auto and other units.
float resolve(const Length& l, float base, float fallback)
{
    switch (l.unit) {
    case Length::PX:
    case Length::NUMBER: return l.value;
    case Length::PERCENT: return base < 0 ? fallback : base * l.value / 100.0f;
    default: return fallback;
    }
}

// Tells whether resolve would compute a real value. A percentage of an unknown base is not
// definite, so callers treat it like auto.
bool definite(const Length& l, float base)
{
    return l.unit == Length::PX || l.unit == Length::NUMBER || (l.unit == Length::PERCENT && base >= 0);
}

bool isOutOfFlow(const ElementData& d)
{
    return !d.is_text && (d.computed.position == CV::POSITION_ABSOLUTE || d.computed.position == CV::POSITION_FIXED);
}

bool isBlockLevel(const ElementData& d)
{
    return !d.is_text && d.computed.display == CV::DISPLAY_BLOCK;
}

// The document counts even when it is not positioned, so the upward search from an absolute
// element inside it ends there at the latest.
bool isContainingBlock(const ElementData& d)
{
    return d.is_document || d.computed.position != CV::POSITION_STATIC;
}

// Percentages on all four sides, top and bottom included, refer to the containing block's width.
// Auto margins become 0 here; LayoutBox may centre the box afterwards. Margins may be negative,
// padding may not.
void setEdges(Element* e, float cbw, Box& box)
{
    const CV& cv = Data(*e).computed;
    for (int i = 0; i < 4; ++i) {
        auto edge = static_cast<Box::Edge>(i);
        box.SetEdge(Box::MARGIN, edge, resolve(cv.margin[i], cbw, 0));
        box.SetEdge(Box::BORDER, edge, cv.border_width[i]);
        box.SetEdge(Box::PADDING, edge, std::max(0.0f, resolve(cv.padding[i], cbw, 0)));
    }
}

// Without margins this is the difference between border-box and content-box width; with them,
// between margin-box and content-box width.
float horizontalEdges(const Box& box, bool with_margin)
{
    float sum = box.GetEdge(Box::BORDER, Box::LEFT) + box.GetEdge(Box::BORDER, Box::RIGHT) +
                box.GetEdge(Box::PADDING, Box::LEFT) + box.GetEdge(Box::PADDING, Box::RIGHT);
    if (with_margin) sum += box.GetEdge(Box::MARGIN, Box::LEFT) + box.GetEdge(Box::MARGIN, Box::RIGHT);
    return sum;
}

float verticalEdges(const Box& box, bool with_margin)
{
    float sum = box.GetEdge(Box::BORDER, Box::TOP) + box.GetEdge(Box::BORDER, Box::BOTTOM) +
                box.GetEdge(Box::PADDING, Box::TOP) + box.GetEdge(Box::PADDING, Box::BOTTOM);
    if (with_margin) sum += box.GetEdge(Box::MARGIN, Box::TOP) + box.GetEdge(Box::MARGIN, Box::BOTTOM);
    return sum;
}

// The minimum is applied last and so wins over a smaller maximum: value 100 with max 60 and min 80
// goes to 60, then 80. Percentage limits against an unknown base are ignored, and the result is
// never negative.
float clampSize(float value, const Length& min, const Length& max, float base)
{
    if (max.unit != Length::NONE && definite(max, base)) value = std::min(value, resolve(max, base, value));
    if (definite(min, base)) value = std::max(value, resolve(min, base, 0));
    return std::max(0.0f, value);
}

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// Text with every run of white space turned into one blank.
String collapse(const String& text)
{
    String out;
    bool space = false;
    for (char c : text) {
        if (isSpace(c)) {
            space = true;
        } else {
            if (space) out += ' ';
            space = false;
            out += c;
        }
    }
    // Runs at the start and end survive as one blank too, since neighbouring inline content may
    // follow: "  a  b " becomes " a b ".
    if (space) out += ' ';
    return out;
}

// A plain number scales the font size, so 1.5 at size 20 gives 30. Units other than number and
// pixels use the font's own line height, or 1.2 times the size when there is no font.
float lineHeightOf(const CV& cv, const FontFaceHandle* font)
{
    if (cv.line_height.unit == Length::NUMBER) return cv.line_height.value * cv.font_size;
    if (cv.line_height.unit == Length::PX) return cv.line_height.value;
    return font ? font->GetLineHeight() : cv.font_size * 1.2f;
}

// Ascent (above the baseline) and descent of a line box part for this font and line height.
void strut(const CV& cv, const FontFaceHandle* font, float& ascent, float& descent)
{
    float lh = lineHeightOf(cv, font);
    float a = font ? font->GetAscender() : cv.font_size * 0.8f;
    float d = font ? font->GetDescender() : cv.font_size * 0.2f;
    // The line height left over after the glyphs is split evenly above and below. With line height
    // 30, ascender 16 and descender 4, half is 5, giving ascent 21 and descent 9. A line height
    // smaller than the font makes it negative and pulls both in.
    float half_leading = (lh - (a + d)) / 2;
    ascent = a + half_leading;
    descent = d + half_leading;
}

// One piece of flattened inline content. Elements are pushed with brace lists, so the field order
// matters. For Open and Close, width is the span's left or right margin, border and padding. A
// line of -1 means the item is not placed, and PlaceItems skips it.
struct Item {
    enum Kind { Word, Space, Atomic, Open, Close, Break } kind;
    Element* element = nullptr;  // text element, atomic or inline element
    String text;
    float width = 0;
    float ascent = 0, descent = 0;
    float x = 0;
    int line = -1;
};

// Covers items from begin up to but not including end. Without content, meaning a word, an inline
// box or a break, the line takes no height.
struct Line {
    std::size_t begin = 0, end = 0;
    float width = 0;
    float ascent = 0, descent = 0;
    float top = 0, baseline = 0;
    bool content = false;
};

// Holds the state of one layout pass. Sizes are passed down as arguments and results are written
// into ElementData; the queue of out-of-flow elements is what the steps share.
class Engine {
public:
    explicit Engine(Vector2f viewport_) : viewport(viewport_) {}

    void LayoutDocument(ElementDocument* document)
    {
        ElementData& d = Data(*document);
        LayoutBox(document, viewport.x, viewport.y, false, unknown, unknown);
        const CV& cv = d.computed;
        float x = d.box.GetEdge(Box::MARGIN, Box::LEFT), y = d.box.GetEdge(Box::MARGIN, Box::TOP);
        // Left wins over right and top over bottom. The right and bottom cases need the finished
        // border box: in a viewport 800 wide, right 10 and a box of 200 without margin give x =
        // 590.
        if (cv.position != CV::POSITION_STATIC) {
            if (cv.left.unit != Length::AUTO) x += resolve(cv.left, viewport.x, 0);
            else if (cv.right.unit != Length::AUTO)
                x = viewport.x - resolve(cv.right, viewport.x, 0) - d.box.GetSize(Box::BORDER).x -
                    d.box.GetEdge(Box::MARGIN, Box::RIGHT);
            if (cv.top.unit != Length::AUTO) y += resolve(cv.top, viewport.y, 0);
            else if (cv.bottom.unit != Length::AUTO)
                y = viewport.y - resolve(cv.bottom, viewport.y, 0) - d.box.GetSize(Box::BORDER).y -
                    d.box.GetEdge(Box::MARGIN, Box::BOTTOM);
        }
        // Has to be stored before the fixed elements are placed, because PositionIn without an
        // ancestor adds up offsets as far as the root, including this one.
        d.offset = {x, y};
        // Fixed elements are placed against the viewport once everything else stands.
        for (std::size_t i = 0; i < pending.size(); ++i)
            if (!pending[i].second) LayoutAbsolute(pending[i].first, nullptr);
        // The loop above leaves the fixed entries in the queue, so they are dropped together here.
        pending.clear();
    }

private:
    Vector2f viewport;
    std::vector<std::pair<Element*, Element*>> pending;  // out-of-flow element, containing block (null: viewport)

    // Position of e's border box relative to ancestor's border box (null: the context root).
    Vector2f PositionIn(Element* e, Element* ancestor)
    {
        // Sums parent-relative offsets on the way up, so the offsets of e and of everything
        // between it and the ancestor must already be set.
        Vector2f p;
        for (Element* a = e; a && a != ancestor; a = Data(*a).parent) p += Data(*a).offset;
        return p;
    }

    // Content width e would need if lines broke only at breaks and blocks. A percentage width is
    // ignored, as there is no base for it yet. The larger of best and line is taken because the
    // last line is never closed by a break.
    float MaxContentWidth(Element* e)
    {
        ElementData& d = Data(*e);
        const CV& cv = d.computed;
        if (cv.width.unit == Length::PX) return clampSize(cv.width.value, cv.min_width, cv.max_width, unknown);
        Vector2f dims;
        if (ElementHooks::IntrinsicDimensions(e, dims)) return dims.x;
        float best = 0, line = 0;
        AddMaxContent(e, best, line);
        return clampSize(std::max(best, line), cv.min_width, cv.max_width, unknown);
    }

    // Percentages count as 0 here, since the width they refer to is still being worked out.
    float EdgesOf(Element* e)
    {
        Box box;
        setEdges(e, 0, box);
        return horizontalEdges(box, true);
    }

    void AddMaxContent(Element* e, float& best, float& line)
    {
        for (Element* child : Data(*e).children) {
            ElementData& cd = Data(*child);
            if (cd.is_text) {
                // Text is measured in the font of e, its parent, and adds nothing without one.
                // Collapsing first makes a run of white space count as one blank, as it does in
                // AddItems.
                if (Data(*e).font) line += Data(*e).font->GetStringWidth(collapse(static_cast<ElementText*>(child)->GetText()));
                continue;
            }
            if (cd.computed.display == CV::DISPLAY_NONE || isOutOfFlow(cd)) continue;
            if (cd.tag == "br") {
                best = std::max(best, line);
                line = 0;
            } else if (isBlockLevel(cd)) {
                best = std::max(best, line);
                line = 0;
                best = std::max(best, MaxContentWidth(child) + EdgesOf(child));
            } else if (Vector2f dims; cd.computed.display == CV::DISPLAY_INLINE_BLOCK ||
                                      ElementHooks::IntrinsicDimensions(child, dims)) {
                // An inline box is one unbreakable piece of the line, with its own content
                // measured separately.
                line += MaxContentWidth(child) + EdgesOf(child);
            } else {
                line += EdgesOf(child);
                AddMaxContent(child, best, line);
            }
        }
    }

    // Lays out e's box and contents; the caller sets its offset. forced_* >= 0 override
    // the content size (absolute elements stretched between their offsets).
    void LayoutBox(Element* e, float cbw, float cbh, bool shrink, float forced_w, float forced_h)
    {
        ElementData& d = Data(*e);
        const CV& cv = d.computed;
        Box box;
        setEdges(e, cbw, box);
        float edges_w = horizontalEdges(box, true);
        Vector2f dims;
        // A replaced element brings its own natural size in dims, and its children are not laid
        // out here.
        bool replaced = ElementHooks::IntrinsicDimensions(e, dims);

        bool auto_w = !definite(cv.width, cbw);
        bool auto_h = !definite(cv.height, cbh);
        float w;
        // The first case that applies sets the width: forced, definite, natural size, shrink to
        // fit, or filling the containing block. Limits are applied afterwards to whichever was
        // chosen.
        if (forced_w >= 0) {
            w = forced_w;
        } else if (!auto_w) {
            w = resolve(cv.width, cbw, 0);
        } else if (replaced) {
            // A definite height scales the natural width to keep the ratio: 200 by 100 with height
            // 50 gives width 100. The test on dims.y avoids dividing by zero.
            w = !auto_h && dims.y > 0 ? dims.x * resolve(cv.height, cbh, 0) / dims.y : dims.x;
        } else if (shrink) {
            // As wide as the unwrapped content, but no wider than the space: content 300 in 250
            // with edges of 20 gives 230. An unknown space sets no limit.
            w = std::min(MaxContentWidth(e), std::max(0.0f, (cbw < 0 ? std::numeric_limits<float>::max() : cbw) - edges_w));
        } else {
            w = std::max(0.0f, cbw - edges_w);
        }
        w = clampSize(w, cv.min_width, cv.max_width, cbw);

        // A block of definite width with both side margins auto is centred.
        if (!shrink && forced_w < 0 && !auto_w && cv.margin[1].unit == Length::AUTO && cv.margin[3].unit == Length::AUTO &&
            cbw >= 0) {
            // In a block 500 wide, a width of 300 with 20 of border and padding leaves 180, so 90
            // goes to each side. Stopping at 0 keeps a box that is too wide at the left edge.
            float free = std::max(0.0f, cbw - w - horizontalEdges(box, false));
            box.SetEdge(Box::MARGIN, Box::LEFT, free / 2);
            box.SetEdge(Box::MARGIN, Box::RIGHT, free / 2);
        }

        // Stays unknown for an automatic height. Children get it as the base for their percentage
        // heights, which then count as auto as well.
        float h_def = forced_h >= 0 ? forced_h : auto_h ? unknown : resolve(cv.height, cbh, 0);
        if (h_def >= 0) h_def = clampSize(h_def, cv.min_height, cv.max_height, cbh);
        float h;
        if (replaced) {
            // With only the width given, the height follows the ratio: 200 by 100 at width 100
            // gives 50. The line after this does the same for a forced width, where the style's
            // own width is still auto.
            h = h_def >= 0 ? h_def : dims.x > 0 && !auto_w ? dims.y * w / dims.x : dims.y;
            if (h_def < 0 && forced_w >= 0 && dims.x > 0) h = dims.y * w / dims.x;
        } else {
            // The width is final here and the height may still be 0. PlaceItems reads the content
            // width from this box while the children are laid out, so it has to be stored first.
            box.SetContent({w, h_def >= 0 ? h_def : 0});
            d.box = box;  // children resolve their percentages against this box
            // The origin is the content corner inside e's border box, which makes the children's
            // offsets relative to that border box.
            float content_h = LayoutChildren(e, box.GetPosition(Box::CONTENT), w, h_def);
            h = h_def >= 0 ? h_def : content_h;
        }
        h = clampSize(h, cv.min_height, cv.max_height, cbh);
        box.SetContent({w, h});
        // Must precede the queued absolute elements, since LayoutAbsolute measures against this
        // box's padding area, including its final height.
        d.box = box;

        if (isContainingBlock(d)) {
            // Index loop: laying out one absolute element may queue others.
            for (std::size_t i = 0; i < pending.size();) {
                if (pending[i].second == e) {
                    // Copied out and erased before the call, because laying it out can add and
                    // remove entries. The next entry has then moved to index i, so i stays as it
                    // is.
                    Element* child = pending[i].first;
                    pending.erase(pending.begin() + static_cast<std::ptrdiff_t>(i));
                    LayoutAbsolute(child, e);
                } else {
                    ++i;
                }
            }
        }
    }

    // Shifts an offset that is already set, so it has to come after the normal placement. Left
    // wins over right and top over bottom. Percentages of an unknown height shift by 0.
    void ApplyRelative(Element* e, float cbw, float cbh)
    {
        ElementData& d = Data(*e);
        const CV& cv = d.computed;
        if (cv.position != CV::POSITION_RELATIVE) return;
        if (cv.left.unit != Length::AUTO) d.offset.x += resolve(cv.left, cbw, 0);
        else if (cv.right.unit != Length::AUTO) d.offset.x -= resolve(cv.right, cbw, 0);
        if (cv.top.unit != Length::AUTO) d.offset.y += resolve(cv.top, cbh, 0);
        else if (cv.bottom.unit != Length::AUTO) d.offset.y -= resolve(cv.bottom, cbh, 0);
    }

    void QueueOutOfFlow(Element* child, Vector2f static_position)
    {
        ElementData& cd = Data(*child);
        cd.offset = static_position;  // kept when no offset property places it
        // Stays null for a fixed element, which sends it to the viewport. An absolute element
        // takes its nearest positioned ancestor, or the document.
        Element* cb = nullptr;
        if (cd.computed.position == CV::POSITION_ABSOLUTE) {
            for (Element* a = cd.parent; a; a = Data(*a).parent) {
                if (isContainingBlock(Data(*a))) {
                    cb = a;
                    break;
                }
            }
        }
        pending.emplace_back(child, cb);
    }

    // Stacks the children from origin downwards and returns the height they used. Inline children
    // gather in run until a block or the end of the list flushes them, so consecutive ones share
    // lines.
    float LayoutChildren(Element* e, Vector2f origin, float width, float height)
    {
        float y = 0;
        std::vector<Element*> run;
        for (Element* child : Data(*e).children) {
            ElementData& cd = Data(*child);
            if (!cd.is_text && cd.computed.display == CV::DISPLAY_NONE) {
                // An empty box keeps a hidden element from holding on to the size of an earlier
                // layout.
                cd.box = Box();
                continue;
            }
            if (isOutOfFlow(cd)) {
                QueueOutOfFlow(child, {origin.x, origin.y + y});
                continue;
            }
            if (isBlockLevel(cd)) {
                // The inline content before the block is laid out first, because the block's top
                // depends on its height.
                y += LayoutInline(e, run, origin, y, width);
                run.clear();
                LayoutBox(child, width, height, false, unknown, unknown);
                cd.offset = {origin.x + cd.box.GetEdge(Box::MARGIN, Box::LEFT),
                             origin.y + y + cd.box.GetEdge(Box::MARGIN, Box::TOP)};
                ApplyRelative(child, width, height);
                // The full margin box is added and margins do not collapse: a bottom margin of 10
                // followed by a top margin of 10 leaves a gap of 20. A relative shift does not
                // change y, so later siblings stay put.
                y += cd.box.GetSize(Box::MARGIN).y;
            } else {
                run.push_back(child);
            }
        }
        y += LayoutInline(e, run, origin, y, width);
        return y;
    }

    // Flattens e and its inline descendants into items in document order. Text becomes words and
    // blanks, a span becomes an Open and Close pair around its children, and other boxes are laid
    // out at once and enter as a single Atomic.
    void AddItems(Element* container, Element* e, std::vector<Item>& items, float width)
    {
        ElementData& d = Data(*e);
        if (d.is_text) {
            auto* text = static_cast<ElementText*>(e);
            // PlaceItems appends fragments, so those of the previous layout must go first. Text
            // keeps an empty box at offset 0, since its fragments are positioned relative to the
            // parent.
            text->GetFragments().clear();
            d.box = Box();
            d.offset = {0, 0};
            FontFaceHandle* font = Data(*d.parent).font;
            if (!font) return;  // no font loaded: text takes no room and is not drawn
            float ascent, descent;
            strut(Data(*d.parent).computed, font, ascent, descent);
            const String& s = text->GetText();
            std::size_t i = 0;
            while (i < s.size()) {
                // "foo  bar" gives a word, one blank and a word. The pieces are measured one by
                // one so that a line can break between them.
                if (isSpace(s[i])) {
                    while (i < s.size() && isSpace(s[i])) ++i;
                    items.push_back({Item::Space, e, " ", font->GetStringWidth(" "), ascent, descent});
                } else {
                    std::size_t b = i;
                    while (i < s.size() && !isSpace(s[i])) ++i;
                    String word = s.substr(b, i - b);
                    float w = font->GetStringWidth(word);
                    items.push_back({Item::Word, e, std::move(word), w, ascent, descent});
                }
            }
            return;
        }
        if (d.computed.display == CV::DISPLAY_NONE) {
            d.box = Box();
            return;
        }
        if (isOutOfFlow(d)) {
            // Offset 0 is the corner of the parent's border box, used on an axis where no offset
            // property is set.
            QueueOutOfFlow(e, {0, 0});
            return;
        }
        if (d.tag == "br") {
            d.box = Box();
            // A break has no ascent or descent of its own; its line gets its height from the strut
            // or from other items.
            items.push_back({Item::Break, e, ""});
            return;
        }
        Vector2f dims;
        if (d.computed.display == CV::DISPLAY_INLINE && !isBlockLevel(d) && !ElementHooks::IntrinsicDimensions(e, dims)) {
            Box box;
            setEdges(e, width, box);
            // The left edges take up room in the line before the first child, and the right edges
            // after the last. A margin of 2, border of 1 and padding of 4 make an Open 7 wide.
            items.push_back({Item::Open, e, "",
                             box.GetEdge(Box::MARGIN, Box::LEFT) + box.GetEdge(Box::BORDER, Box::LEFT) +
                                 box.GetEdge(Box::PADDING, Box::LEFT)});
            for (std::size_t i = 0; i < d.children.size(); ++i) AddItems(container, d.children[i], items, width);
            items.push_back({Item::Close, e, "",
                             box.GetEdge(Box::MARGIN, Box::RIGHT) + box.GetEdge(Box::BORDER, Box::RIGHT) +
                                 box.GetEdge(Box::PADDING, Box::RIGHT)});
            return;
        }
        // Inline-block, replaced element, or a block met inside inline content.
        LayoutBox(e, width, unknown, true, unknown, unknown);
        // The ascent is the whole margin-box height and the descent 0, so the bottom margin edge
        // rests on the baseline.
        float h = d.box.GetSize(Box::MARGIN).y;
        items.push_back({Item::Atomic, e, "", d.box.GetSize(Box::MARGIN).x, h, 0});
    }

    // Lays out one run of inline children starting y0 below origin, and returns the height used
    // without y0. The order is fixed: break into lines, clamp, set heights and alignment, then
    // write the results to the elements.
    float LayoutInline(Element* container, std::vector<Element*>& run, Vector2f origin, float y0, float width)
    {
        if (run.empty()) return 0;
        std::vector<Item> items;
        for (Element* child : run) AddItems(container, child, items, width);

        // Greedy line breaking; a pending blank is placed only when something follows it.
        std::vector<Line> lines(1);
        float x = 0;
        int pending_space = -1;
        // Ends the current line before item at. Dropping the pending blank means white space at a
        // line break takes no room.
        auto newLine = [&](std::size_t at) {
            lines.back().end = at;
            lines.push_back(Line());
            lines.back().begin = at;
            x = 0;
            pending_space = -1;
        };
        // Gives the held blank its place on the current line. Doing this late keeps blanks from
        // widening the end of a line.
        auto placePending = [&]() {
            if (pending_space < 0) return;
            Item& s = items[static_cast<std::size_t>(pending_space)];
            s.x = x;
            s.line = static_cast<int>(lines.size()) - 1;
            x += s.width;
            pending_space = -1;
        };
        for (std::size_t i = 0; i < items.size(); ++i) {
            Item& item = items[i];
            switch (item.kind) {
            case Item::Word:
            case Item::Atomic: {
                float space = pending_space >= 0 ? items[static_cast<std::size_t>(pending_space)].width : 0;
                // At x 60 with a blank of 5, a word of 40 would reach 105 and wraps in a width of
                // 100. The first content on a line stays even if too wide, since a new line would
                // not help it. The 0.01 absorbs rounding in the summed widths.
                if (lines.back().content && x + space + item.width > width + 0.01f) newLine(i);
                placePending();
                item.x = x;
                item.line = static_cast<int>(lines.size()) - 1;
                x += item.width;
                lines.back().content = true;
                lines.back().width = x;
                break;
            }
            case Item::Space:
                // Blanks at the start of a line are dropped, and of several in a row, even from
                // different elements, only the first is kept.
                if (lines.back().content && pending_space < 0) pending_space = static_cast<int>(i);
                break;
            case Item::Open:
                // The blank before a span is placed first so that it lies outside the span's box.
                placePending();
                [[fallthrough]];
            case Item::Close:
                item.x = x;
                item.line = static_cast<int>(lines.size()) - 1;
                x += item.width;
                if (lines.back().content) lines.back().width = x;
                break;
            case Item::Break:
                item.line = static_cast<int>(lines.size()) - 1;
                // Counting as content gives a line with nothing but a break its height. The break
                // itself belongs to the line it ends, hence i + 1.
                lines.back().content = true;
                newLine(i + 1);
                break;
            }
        }
        lines.back().end = items.size();
        // Has to run before the alignment below: ClampLines expects x to start at 0 on each line,
        // and it changes the line width that alignment uses.
        if (int clamp = Data(*container).computed.line_clamp; clamp > 0) ClampLines(items, lines, clamp, width);

        // Vertical placement: each line as tall as its tallest part, the container's
        // own font giving every line a minimum (the strut).
        const CV& ccv = Data(*container).computed;
        float strut_a = 0, strut_d = 0;
        strut(ccv, Data(*container).font, strut_a, strut_d);
        float y = origin.y + y0;
        // The share of the free width that goes to the left of the line: none, half or all.
        float factor = ccv.text_align == CV::TEXT_ALIGN_CENTER ? 0.5f : ccv.text_align == CV::TEXT_ALIGN_RIGHT ? 1.0f : 0.0f;
        for (Line& line : lines) {
            if (!line.content) {
                line.top = line.baseline = y;
                continue;
            }
            // The container's font sets the least height of a line with content; without a font
            // the items alone decide.
            line.ascent = Data(*container).font ? strut_a : 0;
            line.descent = Data(*container).font ? strut_d : 0;
            for (std::size_t i = line.begin; i < line.end; ++i) {
                const Item& item = items[i];
                if (item.kind == Item::Word || item.kind == Item::Atomic || item.kind == Item::Break) {
                    line.ascent = std::max(line.ascent, item.ascent);
                    line.descent = std::max(line.descent, item.descent);
                }
            }
            line.top = y;
            line.baseline = y + line.ascent;
            y += line.ascent + line.descent;
            // A line of 140 in a width of 200 moves 30 to the right when centred. A line that is
            // too wide is not moved.
            float shift = std::max(0.0f, width - line.width) * factor;
            // From here on x counts from the container's border box instead of the start of the
            // line, as PlaceItems expects.
            for (std::size_t i = line.begin; i < line.end; ++i) items[i].x += origin.x + shift;
        }
        // Blanks that stayed pending (line ends) also need a position for span boxes.
        for (Item& item : items)
            if (item.line < 0) item.line = -1;

        PlaceItems(container, items, lines);
        return y - (origin.y + y0);
    }

    // Keeps the first clamp lines. When content was cut, the last kept line ends in an
    // ellipsis: after the whole words that leave room for it, or, for a lone first word,
    // after as many of its letters as fit. Cut items get no line: neither placed nor drawn.
    void ClampLines(std::vector<Item>& items, std::vector<Line>& lines, int clamp, float width)
    {
        const int last = clamp - 1;
        auto isContent = [](const Item& item) { return item.kind == Item::Word || item.kind == Item::Atomic; };
        // Only words and inline boxes count as cut content. Breaks or blanks past the limit do not
        // bring an ellipsis.
        if (std::none_of(items.begin(), items.end(), [&](const Item& item) { return isContent(item) && item.line > last; }))
            return;
        // A span opened on a kept line is closed on the last one, so it still gets its box.
        std::vector<std::size_t> opened;
        for (std::size_t i = 0; i < items.size(); ++i) {
            Item& item = items[i];
            const bool kept_open = item.kind == Item::Close && !opened.empty() && items[opened.back()].line >= 0;
            if (item.kind == Item::Open) opened.push_back(i);
            if (item.kind == Item::Close && !opened.empty()) opened.pop_back();
            if (item.line > last) item.line = kept_open ? last : -1;
        }
        // Some content lay past the last kept line, so there are more than clamp lines and this
        // only shortens the list.
        lines.resize(static_cast<std::size_t>(clamp));
        Line& line = lines.back();
        line.end = items.size();

        static const String ellipsis = "\xE2\x80\xA6";
        for (;;) {
            // Each turn finds the last word or inline box still on the line. It either takes the
            // ellipsis or is removed, so the loop ends.
            std::size_t k = items.size();
            bool alone = true;
            for (std::size_t i = line.begin; i < items.size(); ++i) {
                if (items[i].line != last || !isContent(items[i])) continue;
                if (k != items.size()) alone = false;
                k = i;
            }
            // The last kept line holds no word or box, for example only a break, and gets no
            // ellipsis.
            if (k == items.size()) break;
            Item& item = items[k];
            FontFaceHandle* font = item.kind == Item::Word ? Data(*Data(*item.element).parent).font : nullptr;
            const float room = width - (font ? font->GetStringWidth(ellipsis) : 0.0f);
            // In a width of 100 with an ellipsis of 12, room is 88. A word ending at 95 is removed
            // and the one before it, ending at 45, takes the ellipsis. A lone word is shortened
            // instead of removed.
            if (font && (item.x + item.width <= room + 0.01f || alone)) {
                if (item.x + item.width > room + 0.01f) item.text.resize(FittingPrefix(font, item.text, room - item.x));
                item.text += ellipsis;
                // Measured again as a whole, because the placement below and the fragment width
                // depend on it.
                item.width = font->GetStringWidth(item.text);
                break;
            }
            if (alone) break;  // a lone inline box: no text to end in the ellipsis
            // Without this word, and the blanks before it, the ellipsis comes after the word before.
            item.line = -1;
            for (std::size_t i = k; i-- > line.begin && !isContent(items[i]);)
                if (items[i].kind == Item::Space) items[i].line = -1;
        }
        // The last line's items side by side again, closing the gaps of the cut.
        float x = 0;
        for (std::size_t i = line.begin; i < items.size(); ++i) {
            if (items[i].line != last) continue;
            items[i].x = x;
            x += items[i].width;
        }
        // Alignment in LayoutInline now works with the shortened line.
        line.width = x;
    }

    // Bytes of text's longest prefix no wider than room (whole UTF-8 characters).
    static std::size_t FittingPrefix(FontFaceHandle* font, const String& text, float room)
    {
        float x = 0;
        unsigned previous = 0;
        std::size_t fits = 0;
        for (std::size_t i = 0; i < text.size();) {
            const FontFaceHandle::Glyph& glyph = font->GetGlyph(DecodeUtf8(text, i));
            x += font->GetKerning(previous, glyph.index) + glyph.advance;
            previous = glyph.index;
            if (x > room + 0.01f) break;
            // DecodeUtf8 has already moved i past the character, so fits falls on a character
            // boundary. With characters 10 wide and room 25, two fit; if none fits, the result is
            // 0.
            fits = i;
        }
        return fits;
    }

    // Positions of inline elements in the container's coordinates, from their items.
    void PlaceItems(Element* container, std::vector<Item>& items, std::vector<Line>& lines)
    {
        // The border box of an open inline element, gathered over its items. A span that wraps
        // gets one rectangle around its parts on all lines.
        struct Span {
            Element* element;
            float x0, x1, top, bottom;
            bool any;
        };
        std::vector<Span> open;
        std::vector<std::pair<Element*, Vector2f>> positions;  // inline element -> border-box position
        // The container is its own origin, so the offsets of its direct children equal their
        // positions.
        positions.emplace_back(container, Vector2f(0, 0));
        auto positionOf = [&](Element* e) {
            for (auto& p : positions)
                if (p.first == e) return p.second;
            return Vector2f(0, 0);
        };
        auto extend = [&](Span& s, float x0, float x1, const Line& line) {
            const ElementData& sd = Data(*s.element);
            float a, d;
            strut(sd.computed, sd.font, a, d);
            const Box& b = sd.box;
            // The height comes from the font and not from the line height. Baseline 20, ascender
            // 16, padding 2 and border 1 put the top at 1.
            float top = line.baseline - (sd.font ? sd.font->GetAscender() : a) - b.GetEdge(Box::PADDING, Box::TOP) -
                        b.GetEdge(Box::BORDER, Box::TOP);
            float bottom = line.baseline + (sd.font ? sd.font->GetDescender() : d) +
                           b.GetEdge(Box::PADDING, Box::BOTTOM) + b.GetEdge(Box::BORDER, Box::BOTTOM);
            // The first part replaces the initial zeros; taking a minimum with them would tie the
            // box to the container's corner.
            if (!s.any) {
                s.x0 = x0;
                s.x1 = x1;
                s.top = top;
                s.bottom = bottom;
                s.any = true;
            } else {
                s.x0 = std::min(s.x0, x0);
                s.x1 = std::max(s.x1, x1);
                s.top = std::min(s.top, top);
                s.bottom = std::max(s.bottom, bottom);
            }
        };
        for (Item& item : items) {
            if (item.line < 0) continue;
            const Line& line = lines[static_cast<std::size_t>(item.line)];
            if (item.kind == Item::Open) {
                ElementData& sd = Data(*item.element);
                // The edges are needed before the content size is known, because extend reads
                // padding and border from this box.
                setEdges(item.element, 0, sd.box);
                open.push_back({item.element, 0, 0, 0, 0, false});
                float left_margin = sd.box.GetEdge(Box::MARGIN, Box::LEFT);
                // The margin lies outside the border box: an Open at x 10, 7 wide with a margin of
                // 2, covers 12 to 17.
                extend(open.back(), item.x + left_margin, item.x + item.width, line);
                continue;
            }
            if (item.kind == Item::Close) {
                if (open.empty()) continue;
                Span s = open.back();
                open.pop_back();
                ElementData& sd = Data(*s.element);
                extend(s, item.x, item.x + item.width - sd.box.GetEdge(Box::MARGIN, Box::RIGHT), line);
                Box box = sd.box;
                // Turns the gathered border box back into a content size: a width of 60 with edges
                // of 10 leaves 50.
                box.SetContent({std::max(0.0f, s.x1 - s.x0 - horizontalEdges(box, false)),
                                std::max(0.0f, s.bottom - s.top - verticalEdges(box, false))});
                sd.box = box;
                positions.emplace_back(s.element, Vector2f(s.x0, s.top));
                // The outer spans must also cover the inner one's border and padding sideways.
                // Their height stays that of their own font and lines.
                for (Span& outer : open) {
                    outer.x0 = std::min(outer.x0, s.x0);
                    outer.x1 = std::max(outer.x1, s.x1);
                }
                continue;
            }
            if (item.kind == Item::Break) continue;
            for (Span& s : open) extend(s, item.x, item.x + item.width, line);
        }
        // Offsets relative to each element's parent.
        for (auto& [element, position] : positions) {
            if (element == container) continue;
            // Done after all spans are closed, because an inner span closes before its parent has
            // a position. The list keeps unshifted positions, so a relative shift of a parent
            // carries its children along.
            Data(*element).offset = position - positionOf(Data(*element).parent);
            ApplyRelative(element, Data(*container).box.GetSize(Box::CONTENT).x, unknown);
        }
        // Text fragments: consecutive words and blanks of one text element on one line.
        for (std::size_t i = 0; i < items.size(); ++i) {
            Item& item = items[i];
            if (item.line < 0) continue;
            const Line& line = lines[static_cast<std::size_t>(item.line)];
            if (item.kind == Item::Atomic) {
                ElementData& ad = Data(*item.element);
                Vector2f parent_pos = positionOf(ad.parent);
                // Baseline minus ascent is the top of the margin box: baseline 50, height 30 and a
                // top margin of 5 put the border box at y 25.
                ad.offset = Vector2f(item.x + ad.box.GetEdge(Box::MARGIN, Box::LEFT),
                                     line.baseline - item.ascent + ad.box.GetEdge(Box::MARGIN, Box::TOP)) - parent_pos;
                ApplyRelative(item.element, Data(*container).box.GetSize(Box::CONTENT).x, unknown);
                continue;
            }
            if (item.kind != Item::Word) continue;
            auto* text = static_cast<ElementText*>(item.element);
            Vector2f parent_pos = positionOf(Data(*text).parent);
            // The position is the left end of the baseline, relative to the parent's border box.
            ElementText::Fragment fragment{Vector2f(item.x, line.baseline) - parent_pos, item.text, item.width};
            std::size_t last_word = i;
            // Stops at another element, line or kind of item. Blanks after the last word are left
            // out, so "one two " yields the fragment "one two".
            for (std::size_t k = i + 1; k < items.size(); ++k) {
                const Item& next = items[k];
                if (next.element != item.element || next.line != item.line) break;
                if (next.kind == Item::Word) last_word = k;
                else if (next.kind != Item::Space) break;
            }
            for (std::size_t k = i + 1; k <= last_word; ++k) fragment.text += items[k].text;
            fragment.width = items[last_word].x + items[last_word].width - item.x;
            text->GetFragments().push_back(std::move(fragment));
            i = last_word;
        }
    }

    // Places an out-of-flow element against cb's padding box, or the viewport when cb is null. The
    // containing box and the offsets between it and e's parent must be final. An axis with no
    // offset property keeps the static position from the flow.
    void LayoutAbsolute(Element* e, Element* cb)
    {
        ElementData& d = Data(*e);
        const CV& cv = d.computed;
        Vector2f cb_origin, cb_size;  // padding box, relative to cb's border box (or the root)
        if (cb) {
            const Box& cbox = Data(*cb).box;
            cb_origin = cbox.GetPosition(Box::PADDING);
            cb_size = cbox.GetSize(Box::PADDING);
        } else {
            cb_size = viewport;
        }
        Box box;
        setEdges(e, cb_size.x, box);
        bool has_l = cv.left.unit != Length::AUTO, has_r = cv.right.unit != Length::AUTO;
        bool has_t = cv.top.unit != Length::AUTO, has_b = cv.bottom.unit != Length::AUTO;
        float l = resolve(cv.left, cb_size.x, 0), r = resolve(cv.right, cb_size.x, 0);
        float t = resolve(cv.top, cb_size.y, 0), b = resolve(cv.bottom, cb_size.y, 0);
        float forced_w = -1, forced_h = -1;
        // With an automatic size and both opposite offsets set, the box stretches between them:
        // 500 minus left 20, right 30 and edges of 10 forces a width of 440.
        if (!definite(cv.width, cb_size.x) && has_l && has_r)
            forced_w = std::max(0.0f, cb_size.x - l - r - horizontalEdges(box, true));
        if (!definite(cv.height, cb_size.y) && has_t && has_b)
            forced_h = std::max(0.0f, cb_size.y - t - b - verticalEdges(box, true));
        Vector2f static_position = d.offset;  // relative to the parent, from the flow
        float avail = cb_size.x - (has_l ? l : 0) - (has_r ? r : 0);
        LayoutBox(e, avail, cb_size.y, true, forced_w, forced_h);
        // LayoutBox resolved percentages against avail; redo the edges against the block.
        Vector2f size = d.box.GetSize(Box::BORDER);
        float ml = d.box.GetEdge(Box::MARGIN, Box::LEFT), mr = d.box.GetEdge(Box::MARGIN, Box::RIGHT);
        float mt = d.box.GetEdge(Box::MARGIN, Box::TOP), mb = d.box.GetEdge(Box::MARGIN, Box::BOTTOM);
        Vector2f parent_abs = d.parent ? PositionIn(d.parent, cb) : Vector2f();
        Vector2f pos = parent_abs + static_position;
        // Left wins over right. In a padding box starting at 1 and 500 wide, right 30 and a border
        // box of 100 without margin give x = 371.
        if (has_l) pos.x = cb_origin.x + l + ml;
        else if (has_r) pos.x = cb_origin.x + cb_size.x - r - mr - size.x;
        if (has_t) pos.y = cb_origin.y + t + mt;
        else if (has_b) pos.y = cb_origin.y + cb_size.y - b - mb - size.y;
        // Offsets are stored relative to the parent, which may lie below the containing block, so
        // the parent's position is taken off again.
        d.offset = pos - parent_abs;
    }
};

// Flags e and its whole subtree, hidden elements included.
void markGeometry(Element* e)
{
    ElementData& d = Data(*e);
    d.geometry_dirty = true;
    for (Element* child : d.children) markGeometry(child);
}

}  // namespace

namespace {
// Shared by all documents; it counts passes, not elements.
unsigned layouts = 0;
}

unsigned LayoutEngine::LayoutCount()
{
    return layouts;
}

// Runs one complete pass with a fresh Engine, so no queued elements carry over between documents.
// The flags are set last, once sizes and text fragments are final.
void LayoutEngine::LayoutDocument(ElementDocument* document, Vector2f viewport)
{
    ++layouts;
    Engine engine(viewport);
    engine.LayoutDocument(document);
    markGeometry(document);
}

}  // namespace Rocket::Core
