/*
 * Checks the order in which paths are looked up and the positioning of open files. The fixture
 * builds a root tree and a working directory tree in a scratch folder and moves the process into
 * the second. Text that differs between the trees tells which one a file was opened from.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/shell/ShellFileInterface.h"
#include "support/ScratchFolder.h"

namespace fs = std::filesystem;

namespace {

// A root folder and a working directory, each with its own files.
class ShellFileInterfaceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(base / "root" / "data");
        fs::create_directories(base / "cwd" / "data");
        write(base / "root" / "data" / "both.txt", "from root");
        write(base / "cwd" / "data" / "both.txt", "from cwd");
        write(base / "cwd" / "data" / "cwd-only.txt", "cwd only");
        // Has to be read before the change below, or TearDown would have nothing to return to.
        previous = fs::current_path();
        fs::current_path(base / "cwd");
    }
    // The working directory belongs to the whole process and would otherwise carry over into later
    // tests.
    void TearDown() override { fs::current_path(previous); }

    static void write(const fs::path& path, const std::string& text) { std::ofstream(path) << text; }

    std::string readAll(ShellFileInterface& files, const char* path)
    {
        const Rocket::Core::FileHandle file = files.Open(path);
        // A zero handle means the file was not opened.
        if (!file)
            return "<none>";
        char buffer[64];
        const std::size_t n = files.Read(buffer, sizeof buffer, file);
        files.Close(file);
        return std::string(buffer, n);
    }

    ScratchFolder scratch{"files"};
    // Initialised from scratch, which therefore has to be declared first.
    fs::path base = scratch.path(), previous;
};

TEST_F(ShellFileInterfaceTest, LooksUnderTheRootFirstThenByThePathAsGiven)
{
    ShellFileInterface files((base / "root").string() + "/");
    EXPECT_EQ(readAll(files, "data/both.txt"), "from root");
    EXPECT_EQ(readAll(files, "data/cwd-only.txt"), "cwd only");
    EXPECT_EQ(readAll(files, "data/nowhere.txt"), "<none>");
    // No such path exists below the root, so the absolute path is opened as given.
    EXPECT_EQ(readAll(files, (base / "cwd" / "data" / "both.txt").c_str()), "from cwd");
}

TEST_F(ShellFileInterfaceTest, SeeksAndTells)
{
    ShellFileInterface files("");
    const Rocket::Core::FileHandle file = files.Open("data/cwd-only.txt");
    ASSERT_NE(file, 0u);
    EXPECT_TRUE(files.Seek(file, 0, SEEK_END));
    // "cwd only" is 8 bytes long.
    EXPECT_EQ(files.Tell(file), 8u);
    EXPECT_EQ(files.Length(file), 8u);
    EXPECT_TRUE(files.Seek(file, 4, SEEK_SET));
    char buffer[8];
    // From offset 4 only 4 of the 8 bytes asked for remain, and the short count is returned.
    EXPECT_EQ(files.Read(buffer, sizeof buffer, file), 4u);
    EXPECT_EQ(std::string(buffer, 4), "only");
    EXPECT_FALSE(files.Seek(file, -100, SEEK_SET));
    files.Close(file);
}

} // namespace
