#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace Rocket::Core {

// A byte string (UTF-8 text) with the library's conveniences on top of std::string.
class String : public std::string {
public:
    String() = default;
    String(const char* text) : std::string(text ? text : "") {}
    String(const char* text, std::size_t length) : std::string(text, length) {}
    String(const std::string& text) : std::string(text) {}
    String(std::string&& text) : std::string(std::move(text)) {}
    String(std::string_view text) : std::string(text) {}
    // printf-style: formats the arguments and keeps at most maxLength characters.
    String(int maxLength, const char* format, ...) __attribute__((format(printf, 3, 4)));

    const char* CString() const { return c_str(); }
    std::size_t Length() const { return size(); }
    bool Empty() const { return empty(); }
    String ToLower() const;
    // printf-style replacement of the contents, at most maxLength characters.
    int FormatString(int maxLength, const char* format, ...) __attribute__((format(printf, 3, 4)));
};

}  // namespace Rocket::Core

template <>
struct std::hash<Rocket::Core::String> {
    std::size_t operator()(const Rocket::Core::String& s) const noexcept
    {
        return std::hash<std::string>{}(s);
    }
};
