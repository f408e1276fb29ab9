/*
 * Holds a value as a tagged union and converts it when it is read, so the reader picks the type,
 * not the writer. Get looks at the stored alternative and chooses the conversion at compile time;
 * numbers go through fromNumber as double, which does the range check. Failed conversions end in
 * the caller's default.
 */
#pragma once

#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>
#include <type_traits>
#include <variant>

#include <Rocket/Core/String.h>

namespace Rocket::Core {

// A small tagged value for event parameters and attributes: int, float or text.
class Variant {
public:
    Variant() = default;
    Variant(int v) : value(v) {}
    Variant(float v) : value(v) {}
    Variant(const String& v) : value(v) {}
    // A null pointer gives empty text through String, so IsEmpty is still false for it.
    Variant(const char* v) : value(String(v)) {}

    bool IsEmpty() const { return value.index() == 0; }

    // The value converted to T, or default_value when it is empty or not convertible.
    template <typename T>
    T Get(const T& default_value) const
    {
        if (const int* i = std::get_if<int>(&value)) {
            if constexpr (std::is_arithmetic_v<T>) return fromNumber(static_cast<double>(*i), default_value);
            else if constexpr (std::is_convertible_v<String, T>) return T(String(std::to_string(*i)));
        } else if (const float* f = std::get_if<float>(&value)) {
            if constexpr (std::is_arithmetic_v<T>) return fromNumber(static_cast<double>(*f), default_value);
            else if constexpr (std::is_convertible_v<String, T>) return T(String(std::to_string(*f)));
        } else if (const String* s = std::get_if<String>(&value)) {
            if constexpr (std::is_convertible_v<String, T>) {
                return T(*s);
            } else if constexpr (std::is_arithmetic_v<T>) {
                char* end = nullptr;
                double d = std::strtod(s->c_str(), &end);
                // strtod stops at the first character it cannot use, so "12px" reads as 12, while
                // "px" leaves end at the start and falls through to the default.
                if (end != s->c_str()) return fromNumber(d, default_value);
            }
        }
        return default_value;
    }

    // The stored type counts too: int 1 and float 1 are not equal.
    bool operator==(const Variant& o) const { return value == o.value; }

private:
    // A number that T cannot hold (NaN, out of range) gives the default.
    template <typename T>
    static T fromNumber(double d, const T& default_value)
    {
        if (!std::isfinite(d)) return std::is_floating_point_v<T> ? static_cast<T>(d) : default_value;
        // The range is checked before the cast, because casting an out-of-range double to an
        // integer is undefined. Fractions are cut towards zero: 2.9 becomes 2.
        if constexpr (std::is_integral_v<T>) {
            if (d < static_cast<double>(std::numeric_limits<T>::lowest()) ||
                d > static_cast<double>(std::numeric_limits<T>::max()))
                return default_value;
        }
        return static_cast<T>(d);
    }

    std::variant<std::monostate, int, float, String> value;
};

using Dictionary = std::map<String, Variant>;
using XMLAttributes = Dictionary;

}  // namespace Rocket::Core
