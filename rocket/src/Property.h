#pragma once

#include <vector>

#include <Rocket/Core/ComputedValues.h>

namespace Rocket::Core {

enum class PropertyId {
    Display, Position, Top, Right, Bottom, Left, Width, Height, MinWidth, MinHeight, MaxWidth, MaxHeight,
    MarginTop, MarginRight, MarginBottom, MarginLeft,
    PaddingTop, PaddingRight, PaddingBottom, PaddingLeft,
    BorderTopWidth, BorderRightWidth, BorderBottomWidth, BorderLeftWidth,
    BorderTopColor, BorderRightColor, BorderBottomColor, BorderLeftColor,
    BackgroundColor, BackgroundImage, Color, FontFamily, FontSize, FontWeight, FontStyle,
    TextAlign, LineHeight, ZIndex, Visibility, Overflow, PointerEvents, LineClamp,
};

// One parsed declaration. Lengths keep their unit until the cascade resolves them.
struct Property {
    enum LengthUnit { PX, PT, EM, PERCENT, NUMBER, AUTO, NONE };
    PropertyId id;
    float number = 0;
    LengthUnit unit = PX;
    int keyword = 0;
    Colourb colour;
    String text;
};

// Turns "name: value" into properties (shorthands expand to several).
class PropertyParser {
public:
    // False when the name is unknown or the value does not parse; reason says which.
    static bool Parse(const String& name, const String& value, const String& base_path,
                      std::vector<Property>& out, String& reason);
    // The properties a name (shorthand or not) sets; false when it is unknown.
    static bool PropertyIds(const String& name, std::vector<PropertyId>& ids);
    static bool ParseColour(const String& value, Colourb& colour);
};

}  // namespace Rocket::Core
