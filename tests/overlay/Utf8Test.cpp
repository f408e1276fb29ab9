/*
 * Runs byte strings through GlyphyBuffer::nextCodePoint until it reports the end, and compares the
 * collected code points with a table. Besides well-formed text, the table fixes what truncated and
 * malformed sequences yield.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "view/overlay/GlyphyBuffer.h"

namespace {

// The code points the buffer's reader yields for text; 0xFFFFFFFF marks a
// skipped four-byte sequence.
std::vector<unsigned> read(const char* text)
{
    std::vector<unsigned> out;
    unsigned code = 0;
    // The call has to move text forward, since nothing else in the loop does; code is read after a
    // step other than End or Skipped.
    for (GlyphyBuffer::Step step; (step = GlyphyBuffer::nextCodePoint(text, code)) != GlyphyBuffer::Step::End;)
        out.push_back(step == GlyphyBuffer::Step::Skipped ? 0xFFFFFFFFu : code);
    return out;
}

struct Case {
    const char* name;
    const char* bytes;
    std::vector<unsigned> expected;
};

} // namespace

TEST(Utf8, ReadsTheTable)
{
    const unsigned skip = 0xFFFFFFFFu;
    // Literals are split where a hex escape would swallow the next character: "\xC3A" is one
    // escape. That row gives 3 * 64 + 1 = 193.
    const Case cases[] = {
        {"empty", "", {}},
        {"ascii", "12X", {'1', '2', 'X'}},
        {"two bytes", "\xC3\xA9", {0xE9}},
        {"three bytes", "\xE2\x82\xAC", {0x20AC}},
        {"four bytes skipped", "\xF0\x9F\x98\x80", {skip}},
        {"four bytes then text",
         "\xF0\x9F\x98\x80"
         "7",
         {skip, '7'}},
        {"four bytes cut short", "\xF0\x9F", {skip}},
        {"cut after the lead byte", "\xC3", {3}},
        {"three bytes cut after two", "\xE2\x82", {0x2 * 64 + 0x02}},
        {"continuation byte as lead",
         "\x80"
         "A",
         {0x00 * 64 + ('A' & 0x3F)}},
        {"any byte continues",
         "\xC3"
         "A",
         {3 * 64 + ('A' & 0x3F)}},
        {"line feed", "1\n2", {'1', '\n', '2'}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(read(c.bytes), c.expected) << c.name;
}
