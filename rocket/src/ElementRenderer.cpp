/*
 * Turns laid-out elements into cached quads, draws them parent first, and searches the same tree
 * for the element a point hits. Render adds up parent-relative offsets on the way down, rebuilds
 * geometry that stale() rejects, then recurses through PaintOrder while overflow narrows the
 * scissor region. HitTest walks the same PaintOrder list from its end, so picking follows the
 * stacking on screen. Style and layout must be settled beforehand, as both walks read computed
 * values and boxes as they stand.
 */
#include "ElementRenderer.h"

#include <algorithm>
#include <cmath>

#include "ElementData.h"
#include "ElementImage.h"
#include "ElementText.h"
#include "FontFaceHandle.h"

namespace Rocket::Core {

namespace {

using CV = ComputedValues;

// Reuses slots left by the previous build before growing the vector. Growing may move the entries,
// so a returned reference must not be used after the next call. A caller that ends up with no
// quads gives its slot back with --used.
Geometry& nextGeometry(ElementData& d, std::size_t& used)
{
    if (used == d.geometry.size()) d.geometry.emplace_back();
    Geometry& g = d.geometry[used++];
    g.Clear();
    return g;
}

// The font comes from the parent element. With no parent, font or fragments, used stays as it was
// and build() drops the old quads.
void buildText(ElementText* text, ElementData& d, std::size_t& used)
{
    FontFaceHandle* font = d.parent ? Data(*d.parent).font : nullptr;
    if (!font || text->GetFragments().empty()) return;
    Geometry& g = nextGeometry(d, used);
    g.SetFont(font);
    Colourb colour = d.computed.colour;
    for (const ElementText::Fragment& fragment : text->GetFragments()) {
        Vector2f pen = fragment.position;
        // Index 0 makes GetKerning return 0, so no kerning carries over from the fragment before.
        unsigned previous = 0;
        for (std::size_t i = 0; i < fragment.text.size();) {
            const FontFaceHandle::Glyph& glyph = font->GetGlyph(DecodeUtf8(fragment.text, i));
            pen.x += font->GetKerning(previous, glyph.index);
            previous = glyph.index;
            if (glyph.size.x > 0) {
                // Glyph corners on whole pixels keep the atlas texels sharp.
                Vector2f origin{std::round(pen.x + glyph.bearing.x), std::round(pen.y + glyph.bearing.y)};
                Vector2f size{static_cast<float>(glyph.size.x), static_cast<float>(glyph.size.y)};
                Vector2i atlas = font->GetAtlasSize();
                Vector2f uv0{glyph.atlas_pos.x / static_cast<float>(atlas.x), glyph.atlas_pos.y / static_cast<float>(atlas.y)};
                Vector2f uv1{(glyph.atlas_pos.x + glyph.size.x) / static_cast<float>(atlas.x),
                             (glyph.atlas_pos.y + glyph.size.y) / static_cast<float>(atlas.y)};
                g.AddQuad(origin, size, colour, uv0, uv1);
            }
            pen.x += glyph.advance;
        }
    }
    // Glyphs rasterised just now may have grown the atlas: record the final layout.
    g.atlas_version = font->GetAtlasVersion();
    if (g.Empty()) --used;
}

// Quads are relative to the border box, so moving an element needs no rebuild. Slot order is
// drawing order, which puts the background image over the background colour. A hidden element ends
// with used at 0 and keeps no geometry, yet Render still visits its children.
void build(Element* e)
{
    ElementData& d = Data(*e);
    d.geometry_dirty = false;
    std::size_t used = 0;
    if (d.computed.visibility == CV::VISIBILITY_VISIBLE) {
        if (d.is_text) {
            buildText(static_cast<ElementText*>(e), d, used);
        } else {
            const CV& cv = d.computed;
            const Box& box = d.box;
            Vector2f size = box.GetSize(Box::BORDER);
            Vector2f padding_pos = box.GetPosition(Box::PADDING);
            Vector2f padding_size = box.GetSize(Box::PADDING);
            if (cv.background_colour.alpha > 0 && padding_size.x > 0 && padding_size.y > 0) {
                Geometry& g = nextGeometry(d, used);
                g.AddQuad(padding_pos, padding_size, cv.background_colour);
            }
            float bt = box.GetEdge(Box::BORDER, Box::TOP), br = box.GetEdge(Box::BORDER, Box::RIGHT);
            float bb = box.GetEdge(Box::BORDER, Box::BOTTOM), bl = box.GetEdge(Box::BORDER, Box::LEFT);
            if (bt + br + bb + bl > 0) {
                Geometry& g = nextGeometry(d, used);
                // Top and bottom strips span the full width and own the corners; the side strips
                // fit between them, so translucent colours do not overlap. In a 100 by 50 box with
                // 2 px borders the left strip starts at y 2 and is 46 high.
                if (bt > 0 && cv.border_colour[0].alpha) g.AddQuad({0, 0}, {size.x, bt}, cv.border_colour[0]);
                if (bb > 0 && cv.border_colour[2].alpha) g.AddQuad({0, size.y - bb}, {size.x, bb}, cv.border_colour[2]);
                if (bl > 0 && cv.border_colour[3].alpha) g.AddQuad({0, bt}, {bl, size.y - bt - bb}, cv.border_colour[3]);
                if (br > 0 && cv.border_colour[1].alpha)
                    g.AddQuad({size.x - br, bt}, {br, size.y - bt - bb}, cv.border_colour[1]);
                if (g.Empty()) --used;
            }
            if (!cv.background_image.empty() && padding_size.x > 0 && padding_size.y > 0) {
                Geometry& g = nextGeometry(d, used);
                g.SetImage(cv.background_image);
                g.AddQuad(padding_pos, padding_size, Colourb(255, 255, 255, 255));
            }
            if (auto* image = dynamic_cast<ElementImage*>(e)) {
                Vector2f content = box.GetSize(Box::CONTENT);
                String path = image->GetSourcePath();
                if (!path.empty() && content.x > 0 && content.y > 0) {
                    Geometry& g = nextGeometry(d, used);
                    g.SetImage(path);
                    g.AddQuad(box.GetPosition(Box::CONTENT), content, Colourb(255, 255, 255, 255));
                }
            }
        }
    }
    d.geometry.resize(used);
}

// Atlas growth changes the v coordinates of text built earlier: a glyph at y 128 has v 0.5 in an
// atlas 256 high, but 0.25 once the height is 512.
bool stale(const ElementData& d)
{
    if (d.geometry_dirty) return true;
    for (const Geometry& g : d.geometry)
        if (g.source == Geometry::Source::Font && g.font && g.font->GetAtlasVersion() != g.atlas_version) return true;
    return false;
}


}  // namespace

const std::vector<Element*>& ElementRenderer::PaintOrder(Element* element)
{
    ElementData& d = Data(*element);
    if (d.paint_order_dirty) {
        d.paint_order = d.children;
        // A static child sorts as (0, 0) whatever its z-index, and a positioned one with automatic
        // z-index as (0, 1). A positioned child with z-index -1 gives (-1, 1) and is painted
        // beneath its static siblings. The sort is stable, so equal keys keep the order of
        // children.
        auto key = [](Element* e) {
            const ElementData& cd = Data(*e);
            bool positioned = cd.is_document || cd.computed.position != CV::POSITION_STATIC;
            int layer = positioned && !cd.computed.z_index_auto ? cd.computed.z_index : 0;
            return std::make_pair(layer, positioned ? 1 : 0);
        };
        std::stable_sort(d.paint_order.begin(), d.paint_order.end(),
                         [&](Element* a, Element* b) { return key(a) < key(b); });
        d.paint_order_dirty = false;
    }
    return d.paint_order;
}

void ElementRenderer::Render(Element* element, Vector2f parent_position, RenderInterface* render_interface, Clip& clip)
{
    ElementData& d = Data(*element);
    if (!d.is_text && d.computed.display == CV::DISPLAY_NONE) return;
    if (d.is_document && !d.shown) return;
    Vector2f position = parent_position + d.offset;
    if (stale(d)) build(element);
    for (Geometry& g : d.geometry) g.Render(render_interface, position);
    if (!d.is_text) ElementHooks::Render(element);
    if (d.children.empty()) return;

    Clip saved = clip;
    // Only the children are clipped, to the padding box; the element's own quads and render hook
    // have already run.
    if (d.computed.overflow == CV::OVERFLOW_HIDDEN) {
        Vector2f p = position + d.box.GetPosition(Box::PADDING);
        Vector2f s = d.box.GetSize(Box::PADDING);
        // Boxes far off screen must not overflow the integer scissor box.
        auto pixel = [](float v) { return static_cast<int>(std::clamp(v, -1e8f, 1e8f)); };
        int x0 = pixel(std::floor(p.x)), y0 = pixel(std::floor(p.y));
        int x1 = pixel(std::ceil(p.x + s.x)), y1 = pixel(std::ceil(p.y + s.y));
        // Nested clips intersect: an outer clip from x 0 to 100 and a box from 50 to 150 leave 50
        // to 100. Without overlap the width comes out negative and is raised to 0.
        if (clip.enabled) {
            x0 = std::max(x0, clip.x);
            y0 = std::max(y0, clip.y);
            x1 = std::min(x1, clip.x + clip.width);
            y1 = std::min(y1, clip.y + clip.height);
        }
        Clip next{true, x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
        if (!clip.enabled) render_interface->EnableScissorRegion(true);
        render_interface->SetScissorRegion(next.x, next.y, next.width, next.height);
        clip = next;
    }
    const std::vector<Element*>& order = PaintOrder(element);
    // Index loop: an OnRender hook may not change the tree, but stay safe if it does.
    for (std::size_t i = 0; i < order.size(); ++i) Render(order[i], position, render_interface, clip);
    if (d.computed.overflow == CV::OVERFLOW_HIDDEN) {
        if (saved.enabled) render_interface->SetScissorRegion(saved.x, saved.y, saved.width, saved.height);
        else render_interface->EnableScissorRegion(false);
        clip = saved;
    }
}

// Children are tried before the element itself, topmost first, and even when the point is outside
// this box, because they may stick out of it. A hidden overflow rules them out beyond the padding
// box.
Element* ElementRenderer::HitTest(Element* element, Vector2f parent_position, Vector2f point)
{
    ElementData& d = Data(*element);
    if (d.is_text || d.computed.display == CV::DISPLAY_NONE) return nullptr;
    if (d.is_document && !d.shown) return nullptr;
    Vector2f position = parent_position + d.offset;
    Vector2f size = d.box.GetSize(Box::BORDER);
    bool inside = point.x >= position.x && point.y >= position.y && point.x < position.x + size.x &&
                  point.y < position.y + size.y;
    bool clipped = false;
    if (d.computed.overflow == CV::OVERFLOW_HIDDEN) {
        Vector2f p = position + d.box.GetPosition(Box::PADDING);
        Vector2f s = d.box.GetSize(Box::PADDING);
        clipped = !(point.x >= p.x && point.y >= p.y && point.x < p.x + s.x && point.y < p.y + s.y);
    }
    if (!clipped) {
        const std::vector<Element*>& order = PaintOrder(element);
        for (auto it = order.rbegin(); it != order.rend(); ++it)
            if (Element* hit = HitTest(*it, position, point)) return hit;
    }
    // Visibility and pointer events are checked for this element alone, after its children had
    // their turn. An element without a parent is never returned.
    if (inside && d.computed.visibility == CV::VISIBILITY_VISIBLE && d.computed.pointer_events == CV::POINTER_EVENTS_AUTO &&
        d.parent)
        return element;
    return nullptr;
}

}  // namespace Rocket::Core
