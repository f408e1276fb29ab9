/*
 * Implements printf-style formatting with a length limit, and lowercasing, for String. The
 * constructor and FormatString share one helper that builds a separate string before assigning it.
 */
#include <Rocket/Core/String.h>

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <vector>

namespace Rocket::Core {

namespace {

// Formats into a buffer of maxLength + 1 bytes, so at most maxLength characters.
std::string formatLimited(int maxLength, const char* format, va_list args)
{
    // A limit of zero or less, or a null format, gives an empty string.
    if (maxLength <= 0 || !format) return {};
    std::vector<char> buffer(static_cast<std::size_t>(maxLength) + 1);
    int written = std::vsnprintf(buffer.data(), buffer.size(), format, args);
    if (written < 0) return {};
    // vsnprintf returns the full length wanted: "hello world" with a limit of 5 reports 11, and 5
    // characters are kept.
    return std::string(buffer.data(), std::min<std::size_t>(static_cast<std::size_t>(written), maxLength));
}

}  // namespace

String::String(int maxLength, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    assign(formatLimited(maxLength, format, args));
    va_end(args);
}

int String::FormatString(int maxLength, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    assign(formatLimited(maxLength, format, args));
    va_end(args);
    return static_cast<int>(size());
}

String String::ToLower() const
{
    String result(*this);
    for (char& c : result) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return result;
}

}  // namespace Rocket::Core
