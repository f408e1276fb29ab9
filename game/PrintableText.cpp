/*
 * printableText walks the text one UTF-8 sequence at a time, using utf8SequenceLength to tell a
 * valid character from a stray byte. Each step yields either the original bytes, counted as one
 * character, or an escape counted at its written length. The walk stops before the first piece
 * that would exceed the limit.
 */
#include "game/PrintableText.h"

#include <cstdio>

namespace {

std::string hexEscape(const char* form, unsigned value)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, form, value);
    return buffer;
}

} // namespace

std::size_t utf8SequenceLength(std::string_view text, std::size_t at, char32_t& codePoint)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const char32_t lead = byte(at);
    std::size_t length;
    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        codePoint = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        codePoint = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        codePoint = lead & 0x07;
    } else {
        return 0;
    }
    if (at + length > text.size())
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80)
            return 0;
        // Each continuation byte adds six bits: E2 82 AC gives 2, then 0x82, then 0x20AC.
        codePoint = (codePoint << 6) | (byte(at + i) & 0x3F);
    }
    // Indexed by length: E0 80 80 decodes to 0, below 0x800, and is refused as overlong.
    const char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (codePoint < smallest[length] || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
        return 0;
    return length;
}

std::string printableText(std::string_view text, std::size_t limit)
{
    std::string out;
    std::size_t shown = 0; // characters of out
    for (std::size_t at = 0; at < text.size();) {
        char32_t codePoint = 0;
        const std::size_t length = utf8SequenceLength(text, at, codePoint);
        std::string piece;
        if (length == 0)
            piece = hexEscape("\\x%02x", static_cast<unsigned char>(text[at]));
        else if (codePoint < 0x20 || codePoint == 0x7F)
            piece = hexEscape("\\x%02x", codePoint);
        else if (codePoint >= 0x80 && codePoint < 0xA0)
            piece = hexEscape("\\u%04x", codePoint);
        else if (codePoint == '\\')
            piece = "\\\\";
        const std::size_t width = piece.empty() ? 1 : piece.size();
        // With limit 5, two letters and an escape of width 4 make 6, so the escape is left out
        // whole; the ellipsis itself is not counted.
        if (shown + width > limit)
            return out + "\u2026";
        if (piece.empty())
            out.append(text.substr(at, length));
        else
            out += piece;
        shown += width;
        // A bad byte advances by one, so the next may still start a valid sequence.
        at += length == 0 ? 1 : length;
    }
    return out;
}
