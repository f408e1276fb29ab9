/*
 * Turns the text of one style declaration into typed Property values. Parse lower-cases the name,
 * sends shorthands to parseBoxShorthand or parseBorder, and looks other names up in the
 * definitions() table, whose kind tells parseOne how to read the value. The shorthand helpers go
 * back to the same table for the longhands they expand to, so a longhand must be there before a
 * shorthand can use it. Properties reach the caller's vector only once the entire value has
 * parsed, so a failed declaration leaves that vector as it was.
 */
#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <map>

#include <Rocket/Core/StringUtilities.h>

#include "FileReader.h"
#include "Property.h"

namespace Rocket::Core {

namespace {

// The value grammars parseOne knows. LengthAuto and LengthNone are a length plus one extra word;
// Width is a length that also takes border words but refuses percentages.
enum class Kind { Length, LengthAuto, LengthNone, Width, Colour, Keyword, Text, Image, ZIndex, LineHeight, LineClamp };

// One row of the property table: the id a name sets and how its value is read. The keywords list
// is filled only for Kind::Keyword.
struct Definition {
    PropertyId id;
    Kind kind;
    // The position ends up in Property::keyword, so reordering a list changes the stored numbers:
    // for display, none is 0 and inline-block is 3.
    std::vector<const char*> keywords;  // keyword index = position
};

// Holds longhands only; Parse and PropertyIds deal with shorthands and aliases before they look
// here. The names are in lower case, so callers lower-case theirs first.
const std::map<String, Definition>& definitions()
{
    // A local static is built at the first call and then shared, so it does not depend on the
    // order in which global objects are initialised.
    static const std::map<String, Definition> table = {
        {"display", {PropertyId::Display, Kind::Keyword, {"none", "block", "inline", "inline-block"}}},
        {"position", {PropertyId::Position, Kind::Keyword, {"static", "relative", "absolute", "fixed"}}},
        {"top", {PropertyId::Top, Kind::LengthAuto, {}}},
        {"right", {PropertyId::Right, Kind::LengthAuto, {}}},
        {"bottom", {PropertyId::Bottom, Kind::LengthAuto, {}}},
        {"left", {PropertyId::Left, Kind::LengthAuto, {}}},
        {"width", {PropertyId::Width, Kind::LengthAuto, {}}},
        {"height", {PropertyId::Height, Kind::LengthAuto, {}}},
        {"min-width", {PropertyId::MinWidth, Kind::Length, {}}},
        {"min-height", {PropertyId::MinHeight, Kind::Length, {}}},
        {"max-width", {PropertyId::MaxWidth, Kind::LengthNone, {}}},
        {"max-height", {PropertyId::MaxHeight, Kind::LengthNone, {}}},
        {"margin-top", {PropertyId::MarginTop, Kind::LengthAuto, {}}},
        {"margin-right", {PropertyId::MarginRight, Kind::LengthAuto, {}}},
        {"margin-bottom", {PropertyId::MarginBottom, Kind::LengthAuto, {}}},
        {"margin-left", {PropertyId::MarginLeft, Kind::LengthAuto, {}}},
        {"padding-top", {PropertyId::PaddingTop, Kind::Length, {}}},
        {"padding-right", {PropertyId::PaddingRight, Kind::Length, {}}},
        {"padding-bottom", {PropertyId::PaddingBottom, Kind::Length, {}}},
        {"padding-left", {PropertyId::PaddingLeft, Kind::Length, {}}},
        {"border-top-width", {PropertyId::BorderTopWidth, Kind::Width, {}}},
        {"border-right-width", {PropertyId::BorderRightWidth, Kind::Width, {}}},
        {"border-bottom-width", {PropertyId::BorderBottomWidth, Kind::Width, {}}},
        {"border-left-width", {PropertyId::BorderLeftWidth, Kind::Width, {}}},
        {"border-top-color", {PropertyId::BorderTopColor, Kind::Colour, {}}},
        {"border-right-color", {PropertyId::BorderRightColor, Kind::Colour, {}}},
        {"border-bottom-color", {PropertyId::BorderBottomColor, Kind::Colour, {}}},
        {"border-left-color", {PropertyId::BorderLeftColor, Kind::Colour, {}}},
        {"background-color", {PropertyId::BackgroundColor, Kind::Colour, {}}},
        {"background-image", {PropertyId::BackgroundImage, Kind::Image, {}}},
        {"color", {PropertyId::Color, Kind::Colour, {}}},
        {"font-family", {PropertyId::FontFamily, Kind::Text, {}}},
        {"font-size", {PropertyId::FontSize, Kind::Length, {}}},
        {"font-weight", {PropertyId::FontWeight, Kind::Keyword, {"normal", "bold"}}},
        {"font-style", {PropertyId::FontStyle, Kind::Keyword, {"normal", "italic"}}},
        {"text-align", {PropertyId::TextAlign, Kind::Keyword, {"left", "center", "right"}}},
        {"line-height", {PropertyId::LineHeight, Kind::LineHeight, {}}},
        {"z-index", {PropertyId::ZIndex, Kind::ZIndex, {}}},
        {"visibility", {PropertyId::Visibility, Kind::Keyword, {"visible", "hidden"}}},
        {"overflow", {PropertyId::Overflow, Kind::Keyword, {"visible", "hidden"}}},
        {"pointer-events", {PropertyId::PointerEvents, Kind::Keyword, {"auto", "none"}}},
        {"line-clamp", {PropertyId::LineClamp, Kind::LineClamp, {}}},
    };
    return table;
}

// Reads a number followed directly by its unit, so "10 px" fails because of the space. With an
// unknown unit p.number has already been written, so p counts only when the result is true.
bool parseLength(const String& value, Property& p, bool allow_number)
{
    const char* start = value.c_str();
    char* end = nullptr;
    // strtof stops at the first character that cannot belong to the number: "1.5em" gives 1.5 and
    // leaves "em", since an e without digits after it is no exponent. It also accepts inf and nan,
    // which the isfinite test turns away.
    float number = std::strtof(start, &end);
    // Lengths beyond a million pixels are nonsense and would overflow in layout.
    if (end == start || !std::isfinite(number) || std::fabs(number) > 1e6f) return false;
    String unit = String(end).ToLower();
    p.number = number;
    if (unit.empty()) {
        // Bare numbers are pixels, except where a plain factor is meant (line-height).
        p.unit = allow_number ? Property::NUMBER : Property::PX;
        return true;
    }
    if (unit == "px") p.unit = Property::PX;
    else if (unit == "pt") p.unit = Property::PT;
    else if (unit == "em") p.unit = Property::EM;
    else if (unit == "%") p.unit = Property::PERCENT;
    else return false;
    return true;
}

// Gives 0 to 15, or -1 for a character that is no hex digit.
int hexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    // The cast matters because tolower is undefined for negative values, which a plain char can
    // hold for non-ASCII bytes.
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Reads a single value by the kind of its definition. Comparisons use the lower-cased value, while
// raw keeps the case that font names and file paths need. The base path matters only for images.
bool parseOne(const Definition& def, const String& raw, const String& base, Property& p, String& reason)
{
    String value = raw.ToLower();
    p.id = def.id;
    switch (def.kind) {
    case Kind::LengthAuto:
        if (value == "auto") {
            p.unit = Property::AUTO;
            return true;
        }
        // Anything but auto is an ordinary length and shares the code below.
        [[fallthrough]];
    case Kind::Length:
    case Kind::Width:
        // Border words become fixed pixel widths. Reading none as 0 is also what makes "border:
        // none" work, as parseBorder tries its parts here.
        if (def.kind == Kind::Width) {
            if (value == "thin") { p.number = 1; p.unit = Property::PX; return true; }
            if (value == "medium") { p.number = 3; p.unit = Property::PX; return true; }
            if (value == "thick") { p.number = 5; p.unit = Property::PX; return true; }
            if (value == "none") { p.number = 0; p.unit = Property::PX; return true; }
        }
        // A percentage parses as a length but is refused for border widths, so "5%" works for
        // padding-top and fails for border-top-width.
        if (parseLength(value, p, false) && !(def.kind == Kind::Width && p.unit == Property::PERCENT)) return true;
        reason = "not a length";
        return false;
    case Kind::LengthNone:
        if (value == "none") {
            p.unit = Property::NONE;
            return true;
        }
        if (parseLength(value, p, false)) return true;
        reason = "not a length";
        return false;
    case Kind::LineHeight:
        if (value == "normal") {
            // Normal is stored like a bare factor, so later code needs no extra case: "1.5" gives
            // 1.5 as NUMBER too, while "20px" stays PX.
            p.number = 1.2f;
            p.unit = Property::NUMBER;
            return true;
        }
        if (parseLength(value, p, true)) return true;
        reason = "not a length or number";
        return false;
    case Kind::Colour:
        if (PropertyParser::ParseColour(value, p.colour)) return true;
        reason = "not a colour";
        return false;
    case Kind::Keyword:
        for (std::size_t k = 0; k < def.keywords.size(); ++k) {
            if (value == def.keywords[k]) {
                p.keyword = static_cast<int>(k);
                return true;
            }
        }
        // Numeric weights fold onto the two keywords: 600 and above is bold (1), 500 is normal
        // (0). The check of *end refuses trailing text such as "600px".
        if (def.id == PropertyId::FontWeight) {
            char* end = nullptr;
            long weight = std::strtol(value.c_str(), &end, 10);
            if (end != value.c_str() && *end == 0) {
                p.keyword = weight >= 600 ? 1 : 0;
                return true;
            }
            // With just two weights to choose from, the relative words map straight to bold and
            // normal without looking at the parent.
            if (value == "bolder") { p.keyword = 1; return true; }
            if (value == "lighter") { p.keyword = 0; return true; }
        }
        // Oblique shares index 1 with italic.
        if (def.id == PropertyId::FontStyle && value == "oblique") {
            p.keyword = 1;
            return true;
        }
        // Justify is accepted but stored as index 0, which is left.
        if (def.id == PropertyId::TextAlign && value == "justify") {
            p.keyword = 0;
            return true;
        }
        reason = "unknown keyword '" + value + "'";
        return false;
    case Kind::Text:
        p.text = raw;
        // The comma expression sets the reason and then yields false, so an empty text fails with
        // a message.
        return !raw.empty() || (reason = "empty", false);
    case Kind::Image: {
        if (value == "none") {
            p.text.clear();
            return true;
        }
        String path = raw;
        // The wrapper is recognised in lower case but cut from raw: "url(A.png)" has 10
        // characters, so substr(4, 5) gives "A.png". A path without url() is taken whole.
        if (value.rfind("url(", 0) == 0 && !value.empty() && value.back() == ')') path = raw.substr(4, raw.size() - 5);
        path = StringUtilities::StripWhitespace(path);
        // Quotes go only as a matching pair; the size test keeps a lone quote from counting as
        // both ends.
        if (path.size() >= 2 && (path.front() == '\'' || path.front() == '"') && path.back() == path.front())
            path = path.substr(1, path.size() - 2);
        if (path.empty()) {
            reason = "no image path";
            return false;
        }
        // The path is resolved now because a Property does not record which file it came from.
        p.text = FileReader::Resolve(base, path);
        return true;
    }
    case Kind::ZIndex: {
        if (value == "auto") {
            p.unit = Property::AUTO;
            return true;
        }
        char* end = nullptr;
        long z = std::strtol(value.c_str(), &end, 10);
        if (end == value.c_str() || *end) {
            reason = "not an integer";
            return false;
        }
        // strtol saturates on huge input, and clamping to half the int range keeps the sum of two
        // such values within an int.
        p.keyword = static_cast<int>(std::clamp<long>(z, INT_MIN / 2, INT_MAX / 2));
        p.unit = Property::NUMBER;
        return true;
    }
    case Kind::LineClamp: {
        if (value == "none") {
            // 0 means no clamp. It cannot clash with a real count, as numbers below 1 are refused
            // further down.
            p.keyword = 0;
            return true;
        }
        char* end = nullptr;
        long lines = std::strtol(value.c_str(), &end, 10);
        if (end == value.c_str() || *end || lines < 1) {
            reason = "not none or a positive integer";
            return false;
        }
        p.keyword = static_cast<int>(std::min<long>(lines, INT_MAX / 2));
        return true;
    }
    }
    return false;
}

// Drops the empty parts that repeated spaces produce, so "1px  2px" still counts as two values.
std::vector<String> splitSpaces(const String& value)
{
    std::vector<String> parts;
    StringList list;
    StringUtilities::ExpandString(list, value, ' ');
    for (const String& s : list)
        if (!s.empty()) parts.push_back(s);
    return parts;
}

// margin: 1px 2px -> top right bottom left, as in CSS.
bool parseBoxShorthand(const String& prefix, const String& suffix, const String& value, const String& base,
                       std::vector<Property>& out, String& reason)
{
    std::vector<String> parts = splitSpaces(value);
    if (parts.empty() || parts.size() > 4) {
        reason = "expects one to four values";
        return false;
    }
    const String sides[4] = {"top", "right", "bottom", "left"};
    // The row is the number of values minus one, the column is the side, and the entry says which
    // value that side takes. For "1px 2px 3px" row 2 is {0, 1, 2, 1}: top 1px, right 2px, bottom
    // 3px, and left reuses 2px.
    const int pick[4][4] = {{0, 0, 0, 0}, {0, 1, 0, 1}, {0, 1, 2, 1}, {0, 1, 2, 3}};
    // Results are gathered here first, so a bad fourth value does not leave three sides in out.
    std::vector<Property> result;
    for (int s = 0; s < 4; ++s) {
        // at() throws for a missing name, so prefix, side and suffix must together spell a table
        // entry, as in "border-" + "top" + "-width".
        const Definition& def = definitions().at(prefix + sides[s] + suffix);
        Property p;
        if (!parseOne(def, parts[static_cast<std::size_t>(pick[parts.size() - 1][s])], base, p, reason)) return false;
        result.push_back(p);
    }
    out.insert(out.end(), result.begin(), result.end());
    return true;
}

// border: <width> <colour> in either order, for the given sides.
bool parseBorder(const std::vector<String>& sides, const String& value, std::vector<Property>& out, String& reason)
{
    std::vector<String> parts = splitSpaces(value);
    Property width;
    // The top ids are only placeholders; the loop at the end puts in the id of the side it
    // handles.
    width.id = PropertyId::BorderTopWidth;
    Property colour;
    colour.id = PropertyId::BorderTopColor;
    bool have_width = false, have_colour = false;
    for (const String& part : parts) {
        String lower = part.ToLower();
        // Solid adds nothing to the result.
        if (lower == "solid") continue;
        // The reason of a failed width attempt is dropped, as the part may still be a colour. In
        // "red 2px", red fails as a width and becomes the colour, then 2px fills the width. A
        // second width would fail both tests and reject the declaration.
        String ignored;
        if (!have_width && parseOne(definitions().at("border-top-width"), part, "", width, ignored)) {
            have_width = true;
        } else if (!have_colour && PropertyParser::ParseColour(lower, colour.colour)) {
            have_colour = true;
        } else {
            reason = "'" + part + "' is neither a width nor a colour";
            return false;
        }
    }
    if (!have_width && !have_colour) {
        reason = "expects a width and a colour";
        return false;
    }
    // A half that was not given is not emitted: "border: 2px" yields four widths and no colours.
    for (const String& side : sides) {
        if (have_width) {
            Property p = width;
            p.id = definitions().at("border-" + side + "-width").id;
            out.push_back(p);
        }
        if (have_colour) {
            Property p = colour;
            p.id = definitions().at("border-" + side + "-color").id;
            out.push_back(p);
        }
    }
    return true;
}

}  // namespace

// Takes a colour name, # with 3, 4, 6 or 8 hex digits, or rgb() and rgba(). The output is written
// only on success.
bool PropertyParser::ParseColour(const String& raw, Colourb& colour)
{
    String value = StringUtilities::StripWhitespace(raw.ToLower());
    static const std::map<String, Colourb> named = {
        {"transparent", {0, 0, 0, 0}}, {"black", {0, 0, 0}},       {"white", {255, 255, 255}},
        {"red", {255, 0, 0}},          {"green", {0, 128, 0}},     {"lime", {0, 255, 0}},
        {"blue", {0, 0, 255}},         {"yellow", {255, 255, 0}},  {"cyan", {0, 255, 255}},
        {"magenta", {255, 0, 255}},    {"gray", {128, 128, 128}},  {"grey", {128, 128, 128}},
        {"silver", {192, 192, 192}},   {"maroon", {128, 0, 0}},    {"navy", {0, 0, 128}},
        {"olive", {128, 128, 0}},      {"purple", {128, 0, 128}},  {"teal", {0, 128, 128}},
        {"orange", {255, 165, 0}},
    };
    if (auto it = named.find(value); it != named.end()) {
        colour = it->second;
        return true;
    }
    if (!value.empty() && value[0] == '#') {
        String hex = value.substr(1);
        // Checking the digits first keeps the -1 of hexValue out of the arithmetic below.
        for (char c : hex)
            if (hexValue(c) < 0) return false;
        int v[8] = {};
        for (std::size_t k = 0; k < hex.size() && k < 8; ++k) v[k] = hexValue(hex[k]);
        // Multiplying by 17 repeats a short digit: 8 becomes 136, which is 0x88, and f becomes
        // 255. Without a fourth digit the colour is opaque.
        if (hex.size() == 3 || hex.size() == 4) {
            colour = Colourb(static_cast<unsigned char>(v[0] * 17), static_cast<unsigned char>(v[1] * 17),
                             static_cast<unsigned char>(v[2] * 17),
                             static_cast<unsigned char>(hex.size() == 4 ? v[3] * 17 : 255));
            return true;
        }
        if (hex.size() == 6 || hex.size() == 8) {
            colour = Colourb(static_cast<unsigned char>(v[0] * 16 + v[1]), static_cast<unsigned char>(v[2] * 16 + v[3]),
                             static_cast<unsigned char>(v[4] * 16 + v[5]),
                             static_cast<unsigned char>(hex.size() == 8 ? v[6] * 16 + v[7] : 255));
            return true;
        }
        return false;
    }
    bool rgba = value.rfind("rgba(", 0) == 0;
    if ((rgba || value.rfind("rgb(", 0) == 0) && value.back() == ')') {
        // Cuts off the function name and the closing bracket: "rgb(1,2,3)" has 10 characters, so
        // substr(4, 5) leaves "1,2,3". The bracket test above guarantees that the length does not
        // drop below zero.
        String inner = value.substr(rgba ? 5 : 4, value.size() - (rgba ? 6 : 5));
        StringList parts;
        StringUtilities::ExpandString(parts, inner, ',');
        if (parts.size() != (rgba ? 4u : 3u)) return false;
        // The last entry is the opaque alpha that the three-value form keeps.
        float c[4] = {0, 0, 0, 255};
        for (std::size_t k = 0; k < parts.size(); ++k) {
            char* end = nullptr;
            c[k] = std::strtof(parts[k].c_str(), &end);
            if (end == parts[k].c_str() || !std::isfinite(c[k])) return false;
            // Percentages scale to the byte range: 50% gives 127.5, which the rounding below turns
            // into 128.
            if (*end == '%') c[k] = c[k] * 255.0f / 100.0f;
            else if (*end) return false;
        }
        // An alpha written as a fraction (0.5) means the CSS form; 0..255 otherwise.
        if (rgba && parts[3].find('.') != std::string::npos && c[3] <= 1.0f) c[3] *= 255.0f;
        // The cast drops the fraction, so adding 0.5 rounds to the nearest value. The limits are
        // tested first because casting an out-of-range float is undefined.
        auto clamp = [](float f) { return static_cast<unsigned char>(f < 0 ? 0 : f > 255 ? 255 : f + 0.5f); };
        colour = Colourb(clamp(c[0]), clamp(c[1]), clamp(c[2]), clamp(c[3]));
        return true;
    }
    return false;
}

// Makes the same expansions as Parse but needs no value, so a new shorthand has to be added in
// both.
bool PropertyParser::PropertyIds(const String& raw_name, std::vector<PropertyId>& ids)
{
    String name = raw_name.ToLower();
    auto add = [&](const String& n) {
        // An unknown name adds nothing, which is how the result can end up false.
        auto it = definitions().find(n);
        if (it != definitions().end()) ids.push_back(it->second.id);
    };
    const char* sides[] = {"top", "right", "bottom", "left"};
    if (name == "margin" || name == "padding") {
        for (const char* side : sides) add(name + "-" + side);
    } else if (name == "border" || name == "border-width" || name == "border-color") {
        for (const char* side : sides) {
            // Plain border passes both tests and gives eight ids; border-width and border-color
            // give four each.
            if (name != "border-color") add(String("border-") + side + "-width");
            if (name != "border-width") add(String("border-") + side + "-color");
        }
    } else if (name == "background") {
        add("background-color");
    } else if (name == "overflow-x" || name == "overflow-y") {
        add("overflow");
    } else {
        bool side = false;
        for (const char* s : sides) {
            if (name == String("border-") + s) {
                add(name + "-width");
                add(name + "-color");
                side = true;
            }
        }
        if (!side) add(name);
    }
    // This looks at the whole vector, so ids must start empty for false to mean an unknown name.
    return !ids.empty();
}

bool PropertyParser::Parse(const String& raw_name, const String& value, const String& base_path,
                           std::vector<Property>& out, String& reason)
{
    String name = raw_name.ToLower();
    if (value.empty()) {
        reason = "no value";
        return false;
    }
    // Shorthands have to be caught before the table lookup, since the table has no entries for
    // them.
    if (name == "margin") return parseBoxShorthand("margin-", "", value, base_path, out, reason);
    if (name == "padding") return parseBoxShorthand("padding-", "", value, base_path, out, reason);
    if (name == "border-width") return parseBoxShorthand("border-", "-width", value, base_path, out, reason);
    if (name == "border-color") return parseBoxShorthand("border-", "-color", value, base_path, out, reason);
    if (name == "border") return parseBorder({"top", "right", "bottom", "left"}, value, out, reason);
    for (const char* side : {"top", "right", "bottom", "left"})
        if (name == String("border-") + side) return parseBorder({side}, value, out, reason);
    // There is one overflow value for both axes, so either name sets it.
    if (name == "overflow-x" || name == "overflow-y") name = "overflow";
    if (name == "background") {
        // Only the colour form of the shorthand.
        name = "background-color";
    }
    auto it = definitions().find(name);
    if (it == definitions().end()) {
        reason = "unknown property '" + name + "'";
        return false;
    }
    Property p;
    // Trimmed here because parseOne compares whole strings, and " auto " would match no keyword.
    if (!parseOne(it->second, StringUtilities::StripWhitespace(value), base_path, p, reason)) return false;
    out.push_back(p);
    return true;
}

}  // namespace Rocket::Core
