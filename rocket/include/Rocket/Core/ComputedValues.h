#pragma once

#include <Rocket/Core/Colour.h>
#include <Rocket/Core/String.h>

namespace Rocket::Core {

// A length as specified: resolved against the containing block or the font at layout.
struct Length {
    enum Unit { AUTO, PX, PERCENT, NUMBER, NONE };
    float value = 0;
    Unit unit = PX;
    constexpr bool operator==(const Length& o) const { return value == o.value && unit == o.unit; }
};

// An element's computed style after the cascade. Lengths in px, em and pt are
// already in pixels; percentages stay until layout.
struct ComputedValues {
    enum Display { DISPLAY_NONE, DISPLAY_BLOCK, DISPLAY_INLINE, DISPLAY_INLINE_BLOCK };
    enum Position { POSITION_STATIC, POSITION_RELATIVE, POSITION_ABSOLUTE, POSITION_FIXED };
    enum TextAlign { TEXT_ALIGN_LEFT, TEXT_ALIGN_CENTER, TEXT_ALIGN_RIGHT };
    enum Visibility { VISIBILITY_VISIBLE, VISIBILITY_HIDDEN };
    enum Overflow { OVERFLOW_VISIBLE, OVERFLOW_HIDDEN };
    enum PointerEvents { POINTER_EVENTS_AUTO, POINTER_EVENTS_NONE };

    Display display = DISPLAY_INLINE;
    Position position = POSITION_STATIC;
    Length top{0, Length::AUTO}, right{0, Length::AUTO}, bottom{0, Length::AUTO}, left{0, Length::AUTO};
    Length width{0, Length::AUTO}, height{0, Length::AUTO};
    Length min_width{0, Length::PX}, min_height{0, Length::PX};
    Length max_width{0, Length::NONE}, max_height{0, Length::NONE};
    Length margin[4]{};   // top, right, bottom, left
    Length padding[4]{};
    float border_width[4]{};
    Colourb border_colour[4]{Colourb(0, 0, 0, 255), Colourb(0, 0, 0, 255), Colourb(0, 0, 0, 255), Colourb(0, 0, 0, 255)};
    Colourb background_colour{0, 0, 0, 0};
    String background_image;  // resolved path, empty for none
    Colourb colour{255, 255, 255, 255};
    String font_family;
    float font_size = 12;     // px
    bool font_bold = false;
    bool font_italic = false;
    TextAlign text_align = TEXT_ALIGN_LEFT;
    Length line_height{1.2f, Length::NUMBER};
    bool z_index_auto = true;
    int z_index = 0;
    Visibility visibility = VISIBILITY_VISIBLE;
    Overflow overflow = OVERFLOW_VISIBLE;
    // Inherited; an element with none is passed over by the hit test, so the
    // pointer reaches what lies under it (its descendants may set auto again).
    PointerEvents pointer_events = POINTER_EVENTS_AUTO;
    // At most this many lines of the element's own inline content, the last
    // ending in an ellipsis when more was cut; 0 for no limit.
    int line_clamp = 0;
};

}  // namespace Rocket::Core
