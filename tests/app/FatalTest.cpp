/*
 * Checks how fatal() ends the program and how its reason is broken into lines for the error box.
 * The death tests run it in a child process with the message box replaced by a function that
 * prints to stderr, so one pattern covers the log line, the box and their order. The wrapping and
 * the column count are tested directly as plain functions.
 */
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include <gtest/gtest.h>

#include "app/Fatal.h"
#include "app/shell/Shell.h"

// The user who started the program from a menu reads the reason in the box;
// the box says what the log line says.
TEST(FatalDeathTest, TheErrorBoxShowsTheLogLineBeforeTheFailureExit)
{
    EXPECT_EXIT(
        {
            Shell::SetMessageBox([](const std::string& caption, const std::string& text) {
                std::fprintf(stderr, "BOX<%s|%s>", caption.c_str(), text.c_str());
            });
            fatal("no engine in the folder is marked as referee");
        },
        testing::ExitedWithCode(EXIT_FAILURE),
        "critical.*Tavlo cannot go on: no engine in the folder is marked as referee"
        ".*BOX<Shell Error\\|Tavlo cannot go on: no engine in the folder is marked as referee\n>");
}

TEST(FatalText, TheBoxTextIsWrappedToTheScreen)
{
    // With 9 columns "one two" takes 7, and " three" would make 13, so the line ends there. A word
    // longer than a line is cut at the full width: "/a/very/" and "long/pat" have 8 characters
    // each, and the rest, "h", shares its line with "here".
    struct Case {
        const char* what;
        std::string text;
        std::size_t columns;
        std::string wrapped;
    } cases[] = {
        {"fits", "a short reason", 20, "a short reason"},
        {"at blanks", "one two three four", 9, "one two\nthree\nfour"},
        {"line feeds stay", "one\ntwo three", 7, "one\ntwo\nthree"},
        {"a long word is broken", "see /a/very/long/path here", 8, "see\n/a/very/\nlong/pat\nh here"},
        {"characters, not bytes", "\u00e9\u00e9\u00e9\u00e9 \u00e9\u00e9", 4, "\u00e9\u00e9\u00e9\u00e9\n\u00e9\u00e9"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(wrapToColumns(c.text, c.columns), c.wrapped) << c.what;

    // A screen of 1024 pixels takes lines of some 85 characters; no screen is
    // given lines wider than it, and no line is too short to read.
    EXPECT_LE(errorBoxColumns(1024) * 12, 1024u);
    // 1024 / 12 is 85.3, so together with the check above the result lies between 80 and 85.
    EXPECT_GE(errorBoxColumns(1024), 80u);
    // At 12 pixels a column 200 pixels would give 16, so the lower limit of 30 decides; 4000 would
    // give 333, and the upper limit of 100 decides.
    EXPECT_EQ(errorBoxColumns(200), 30u);
    EXPECT_EQ(errorBoxColumns(4000), 100u);
}

TEST(FatalDeathTest, ALongReasonIsShownOnLinesThatFitTheScreen)
{
    // 333 characters without a blank, so the path has to be broken inside the word.
    const std::string path = "/home/user/" + std::string(300, 'p') + "/engines.enabled/gnugo";
    EXPECT_EXIT(
        {
            Shell::SetMessageBox([](const std::string&, const std::string& text) {
                std::size_t longest = 0, from = 0;
                for (std::size_t end; (end = text.find('\n', from)) != std::string::npos; from = end + 1)
                    longest = std::max(longest, end - from);
                // The last line has no line feed after it, so the loop does not measure it.
                longest = std::max(longest, text.size() - from);
                std::fprintf(stderr, "LONGEST<%zu>LINES<%zu>", longest,
                             static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')));
            });
            fatal("Cannot start engine 'gnugo' of " + path + ": it ended right after its first command (the referee)");
        },
        testing::ExitedWithCode(EXIT_FAILURE), "critical.*" + path + ".*LONGEST<(8[0-5]|[1-7][0-9])>LINES<[5-9]>");
}
