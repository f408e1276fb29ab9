/*
 * Tables of cases go through the library's string splitting and its printf-style String
 * constructor, and a plain test covers text far longer than the limit. A TEST_P body runs once for
 * each row of the table below it, so a new case only needs a new row.
 */
#include <gtest/gtest.h>

#include <Rocket/Core.h>

using namespace Rocket::Core;

// An empty expected list means no pieces at all, which is not the same as one empty piece.
struct ExpandCase {
    const char* input;
    char delimiter;
    std::vector<String> expected;
};

// Names the case in test listings and failures, the same in every build.
void PrintTo(const ExpandCase& c, std::ostream* os) { *os << '"' << c.input << "\" at '" << c.delimiter << "'"; }

class ExpandStringTest : public ::testing::TestWithParam<ExpandCase> {};

TEST_P(ExpandStringTest, SplitsTrimsAndKeepsInnerEmptyPieces)
{
    const ExpandCase& c = GetParam();
    StringList pieces;
    StringUtilities::ExpandString(pieces, c.input, c.delimiter);
    EXPECT_EQ(pieces, c.expected) << '"' << c.input << '"';
}

// An empty piece is kept at the start and between delimiters but dropped at the end: ";new 9"
// gives "" and "new 9", while "pass;" gives only "pass". Quotes protect delimiters and spaces, and
// are removed themselves.
INSTANTIATE_TEST_SUITE_P(Commands, ExpandStringTest,
                         ::testing::Values(ExpandCase{"new 19; pass", ';', {"new 19", "pass"}},
                                           ExpandCase{"  exit  ", ';', {"exit"}},
                                           ExpandCase{"new 9;;exit", ';', {"new 9", "", "exit"}},
                                           ExpandCase{";new 9", ';', {"", "new 9"}},
                                           ExpandCase{"pass;", ';', {"pass"}},
                                           ExpandCase{"pass;  ", ';', {"pass"}},
                                           ExpandCase{"", ';', {}},
                                           ExpandCase{"load", ' ', {"load"}},
                                           ExpandCase{"new 19", ' ', {"new", "19"}},
                                           ExpandCase{"pass extra", ' ', {"pass", "extra"}},
                                           ExpandCase{"a; \"b;c\" ;d", ';', {"a", "b;c", "d"}},
                                           ExpandCase{"say \"two words\"", ' ', {"say", "two words"}},
                                           ExpandCase{"\" padded \"", ';', {" padded "}}));

struct FormatCase {
    int limit;
    const char* format;
    double value;
    const char* expected;
};

void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.format << " of " << c.value << " in " << c.limit; }

class PrintfStringTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(PrintfStringTest, ProducesAtMostTheLimit)
{
    const FormatCase& c = GetParam();
    EXPECT_EQ(String(c.limit, c.format, c.value), String(c.expected));
}

// The limit counts characters without the terminator: "Komi: 6.5" cut at 6 leaves "Komi: ", space
// included. The font size is 768 * 25 / 1050 = 18.29, printed as 18.3.
INSTANTIATE_TEST_SUITE_P(Limits, PrintfStringTest,
                         ::testing::Values(FormatCase{128, "FPS: %.1f", 59.94, "FPS: 59.9"},
                                           FormatCase{128, "body{ font-size:%.1fpt; }", 768 * 25.0 / 1050,
                                                      "body{ font-size:18.3pt; }"},
                                           FormatCase{6, "Komi: %.1f", 6.5, "Komi: "},
                                           FormatCase{0, "%.1f", 1.0, ""}));

TEST(PrintfString, LongTextIsCutAtTheLimit)
{
    // The full text would be 301 characters, so the cut falls inside the name and the "!" is lost.
    std::string long_name(300, 'x');
    String s(128, "%s!", long_name.c_str());
    EXPECT_EQ(s.size(), 128u);
    EXPECT_EQ(s, String(std::string(128, 'x')));
}
