#pragma once

#include <vector>

#include <Rocket/Core/String.h>

namespace Rocket::Core {

using StringList = std::vector<String>;

class StringUtilities {
public:
    // Appends the pieces of string split at delimiter to string_list. A delimiter inside
    // double quotes does not split (the quotes themselves are dropped); white space
    // around each piece is trimmed; an empty piece between two delimiters or before the
    // first one is kept, an empty last piece is dropped.
    static void ExpandString(StringList& string_list, const String& string, char delimiter = ',');
    // Joins with the delimiter between pieces.
    static void JoinString(String& string, const StringList& string_list, char delimiter = ',');
    static String StripWhitespace(const String& string);
};

}  // namespace Rocket::Core
