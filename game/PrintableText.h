#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Text from outside (engine names and replies, file names, folder contents)
// made safe to show in a log line, a label or a message box: valid UTF-8 is
// kept; control characters and bytes that are not UTF-8 become escapes
// ("\x1b", "\u0085"), a backslash becomes "\\". At most limit characters
// are shown, escapes counted as written; a text that was cut ends in "…".
std::string printableText(std::string_view text, std::size_t limit);

// The length of the well-formed UTF-8 sequence at text[at] and its code
// point; 0 where there is none (a stray continuation byte, a cut sequence, an
// overlong form, a surrogate, a value past U+10FFFF).
std::size_t utf8SequenceLength(std::string_view text, std::size_t at, char32_t& codePoint);

// The usual cuts for a name and for a file or folder path in a message.
constexpr std::size_t printableNameLimit = 80;
constexpr std::size_t printablePathLimit = 200;
