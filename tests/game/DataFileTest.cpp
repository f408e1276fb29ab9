// The one reader of data files: what it opens, what it refuses, and that its
// bound holds however the file behaves.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "game/DataFile.h"
#include "support/ScratchFolder.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Keeps one ScratchFolder for the length of a test and turns short names into full paths inside
// it, so the cases below can refer to files by name alone.
class Folder {
public:
    std::string write(const std::string& name, const std::string& bytes) const
    {
        // The stream is a temporary that ends with this statement, so the bytes are flushed and
        // the file is closed before the path goes back to a caller who may read it at once. Binary
        // mode keeps the bytes exactly as given.
        std::ofstream(dir / name, std::ios::binary) << bytes;
        return path(name);
    }
    std::string path(const std::string& name) const { return dir.file(name); }

private:
    ScratchFolder dir{"data-file"};
};

} // namespace

TEST(DataFile, ReadsRegularFilesAndRefusesEverythingElseWithoutBlocking)
{
    Folder folder;
    folder.write("text", "two\nlines\n");
    // Ten and eleven bytes sit on either side of the bound of 10 used below: a file exactly as
    // long as the bound is read, one byte more is refused.
    folder.write("ten", std::string(10, 'x'));
    folder.write("eleven", std::string(11, 'x'));
    folder.write("empty", "");
    fs::create_directory(folder.path("folder"));
    ASSERT_EQ(::mkfifo(folder.path("fifo").c_str(), 0600), 0);
    fs::create_symlink(folder.path("text"), folder.path("link"));
    // Links are judged by what they lead to: "link" ends at a regular file and is read, this one
    // ends at a device whose bytes never run out and has to be refused by its kind.
    fs::create_symlink("/dev/zero", folder.path("zero"));
    // A link to itself exists but can't be resolved, so it has to come out as Unreadable, not as
    // Missing.
    fs::create_symlink(folder.path("link-loop"), folder.path("link-loop"));
    // A refused file gives no bytes and a reason, a file that was read gives an empty reason.
    // "text/sub" treats a regular file as a folder and still counts as Missing. The reasons for
    // "missing", "text/sub" and "link-loop" are the system's own error texts.
    const struct {
        const char* name;
        DataFile::Status status;
        const char* bytes;
        const char* reason;
        // clang-format off
    } cases[] = {
        {"text",      DataFile::Status::Ok,         "two\nlines\n",  ""},
        {"link",      DataFile::Status::Ok,         "two\nlines\n",  ""},
        {"empty",     DataFile::Status::Ok,         "",              ""},
        {"ten",       DataFile::Status::Ok,         "xxxxxxxxxx",    ""},
        {"eleven",    DataFile::Status::TooLarge,   "",              "it is larger than 10 bytes"},
        {"missing",   DataFile::Status::Missing,    "",              "No such file or directory"},
        {"text/sub",  DataFile::Status::Missing,    "",              "Not a directory"},
        {"folder",    DataFile::Status::NotRegular, "",              "it is a directory"},
        {"fifo",      DataFile::Status::NotRegular, "",              "it is a FIFO"},
        {"zero",      DataFile::Status::NotRegular, "",              "it is a device"},
        {"link-loop", DataFile::Status::Unreadable, "",              "Too many levels of symbolic links"},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A FIFO without a writer would hold a blocking open for ever.
        auto reading = std::async(std::launch::async, [&] { return readDataFile(folder.path(c.name), 10); });
        // The wait has to succeed before get(), which would itself wait without limit. It relies
        // on std::launch::async: a deferred call would never report ready.
        ASSERT_EQ(reading.wait_for(20s), std::future_status::ready);
        const DataFile file = reading.get();
        EXPECT_EQ(file.status, c.status);
        // The truth value follows the status and not the contents: "empty" is true although it has
        // no bytes.
        EXPECT_EQ(static_cast<bool>(file), c.status == DataFile::Status::Ok);
        EXPECT_EQ(file.bytes, c.bytes);
        EXPECT_EQ(file.reason, c.reason);
    }
}

// Kernel files report a size of 0 and still hold bytes; an endless one stops
// one byte past the bound.
TEST(DataFile, BoundHoldsWhateverSizeTheFileReports)
{
    const DataFile status = readDataFile("/proc/self/status", 1 << 20);
    ASSERT_TRUE(status) << status.reason;
    EXPECT_NE(status.bytes.find("Pid:"), std::string::npos);
    // The same file with a bound of 16. Its reported size of 0 would pass that check, so TooLarge
    // can only come from counting the bytes read, and those bytes are not handed out.
    const DataFile cut = readDataFile("/proc/self/status", 16);
    EXPECT_EQ(cut.status, DataFile::Status::TooLarge);
    EXPECT_TRUE(cut.bytes.empty());
}

TEST(DataFile, TextFaultNamesTheFirstBadLine)
{
    const struct {
        const char* name;
        std::string text;
        const char* fault;
        // clang-format off
    } cases[] = {
        {"ASCII",                "void main() {}\n",                  ""},
        {"UTF-8 in a comment",   "// caf\xc3\xa9 \xe2\x80\x94 \xf0\x9f\x8e\xb2\n", ""},
        {"empty",                "",                                   ""},
        {"NUL byte",             std::string("a\nb\0c\n", 6),          "it holds a NUL byte at line 2"},
        {"UTF-16 text",          std::string("\xff\xfe" "a\0\n\0", 6), "it is not UTF-8 text at line 1"},
        {"UTF-16 without BOM",   std::string("a\0b\0", 4),             "it holds a NUL byte at line 1"},
        {"Latin-1",              "a\nb\nd\xe9j\xe0\n",                 "it is not UTF-8 text at line 3"},
        {"overlong slash",       "\xc0\xaf",                           "it is not UTF-8 text at line 1"},
        {"overlong three bytes", "\xe0\x80\xaf",                       "it is not UTF-8 text at line 1"},
        {"surrogate",            "\xed\xa0\x80",                       "it is not UTF-8 text at line 1"},
        {"past U+10FFFF",        "\xf4\x90\x80\x80",                   "it is not UTF-8 text at line 1"},
        {"cut at the end",       "ok\n\xe2\x80",                       "it is not UTF-8 text at line 2"},
        {"lone continuation",    "\x80",                               "it is not UTF-8 text at line 1"},
    };
    // clang-format on
    for (const auto& c : cases)
        EXPECT_EQ(textFault(c.text), c.fault) << c.name;
}
