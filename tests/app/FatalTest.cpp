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
