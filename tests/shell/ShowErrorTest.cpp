/*
 * Checks the caption, formatting and length limit of Shell::ShowError. The fixture puts a recorder
 * in place of the message box, and the tests compare what lands in boxes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/shell/Shell.h"

namespace {

struct Box {
    std::string caption;
    std::string text;
};

class ShowError : public ::testing::Test {
protected:
    void SetUp() override
    {
        Shell::SetMessageBox([this](const std::string& caption, const std::string& text) {
            boxes.push_back({caption, text});
        });
    }
    // The recorder captures this and must not outlive the fixture.
    void TearDown() override { Shell::SetMessageBox({}); }

    std::vector<Box> boxes;
};

TEST_F(ShowError, FormatsPrintfStyleUnderShellErrorWithALineFeed)
{
    Shell::ShowError("Could not %s %d.", "open", 3);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Shell Error");
    EXPECT_EQ(boxes[0].text, "Could not open 3.\n");
}

// A message of length characters, how many of them the box shows, and whether a line feed follows.
struct CutCase {
    std::size_t length;
    std::size_t shown;
    bool lineFeed;
};
void PrintTo(const CutCase& c, std::ostream* os) { *os << c.length << " characters"; }

class ShowErrorCut : public ShowError, public ::testing::WithParamInterface<CutCase> {};

TEST_P(ShowErrorCut, KeepsAtMost1021Characters)
{
    const std::string text(GetParam().length, 'x');
    Shell::ShowError("%s", text.c_str());
    ASSERT_EQ(boxes.size(), 1u);
    const std::string expected = std::string(GetParam().shown, 'x') + (GetParam().lineFeed ? "\n" : "");
    EXPECT_EQ(boxes[0].text, expected);
}

// The line feed goes only onto uncut text: 1021 characters keep it, while 1022 are cut to 1021 and
// lose it.
INSTANTIATE_TEST_SUITE_P(Table, ShowErrorCut,
                         ::testing::Values(CutCase{0, 0, true}, CutCase{1020, 1020, true}, CutCase{1021, 1021, true},
                                           CutCase{1022, 1021, false}, CutCase{5000, 1021, false}));

} // namespace
