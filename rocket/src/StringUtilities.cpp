#include <Rocket/Core/StringUtilities.h>

namespace Rocket::Core {

namespace {
bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}
}  // namespace

void StringUtilities::ExpandString(StringList& string_list, const String& string, char delimiter)
{
    // A piece is built character by character: quoted text is kept verbatim, white
    // space outside quotes is held back so that trailing blanks are trimmed.
    String piece;
    std::string pendingSpace;
    bool quoted = false;
    bool started = false;  // something other than leading white space was seen
    auto finish = [&]() {
        string_list.push_back(piece);
        piece.clear();
        pendingSpace.clear();
        started = false;
    };
    for (char c : string) {
        if (c == '"') {
            quoted = !quoted;
            if (started) piece += pendingSpace;
            pendingSpace.clear();
            started = true;
        } else if (quoted) {
            piece += c;
        } else if (c == delimiter) {
            finish();
        } else if (isSpace(c)) {
            if (started) pendingSpace += c;
        } else {
            piece += pendingSpace;
            pendingSpace.clear();
            piece += c;
            started = true;
        }
    }
    if (!piece.empty() || started) string_list.push_back(piece);
}

void StringUtilities::JoinString(String& string, const StringList& string_list, char delimiter)
{
    string.clear();
    for (std::size_t i = 0; i < string_list.size(); ++i) {
        if (i) string += delimiter;
        string += string_list[i];
    }
}

String StringUtilities::StripWhitespace(const String& string)
{
    std::size_t begin = 0, end = string.size();
    while (begin < end && isSpace(string[begin])) ++begin;
    while (end > begin && isSpace(string[end - 1])) --end;
    return String(string.substr(begin, end - begin));
}

}  // namespace Rocket::Core
