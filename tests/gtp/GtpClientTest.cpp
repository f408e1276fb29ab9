/*
 * Checks how the GTP client starts an engine, cuts its output into replies, logs them and behaves
 * when the engine hangs, exits or cannot be found. Most tests start the fake engine with options
 * or a script that shape its replies, send commands and compare the lines that come back; one
 * talks to GNU Go. A reply is a list of lines without the closing empty one, and an empty list
 * stands for no usable answer.
 */
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <boost/process/exception.hpp>
#include <gtest/gtest.h>

#include "gtp/GtpClient.h"
#include "support/LogCapture.h"

namespace fs = std::filesystem;
using Reply = GtpClient::Reply;
using spdlog::level::err;
using spdlog::level::info;

namespace {

const std::string fakeEngine = FAKE_ENGINE_PATH;

std::string fakeDir() { return fs::path(fakeEngine).parent_path().string(); }
std::string fakeName() { return fs::path(fakeEngine).filename().string(); }

// A scratch directory removed at the end of the test.
struct TempDir {
    fs::path path;
    TempDir()
    {
        // Process id and counter together keep the directories apart, both between test programs
        // and within one test that holds two.
        path = fs::temp_directory_path() / ("tavlo-gtp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        fs::create_directories(path);
    }
    ~TempDir() { fs::remove_all(path); }
    static inline int counter = 0;
};

// The returned path is placed among the engine's arguments, which are split at white space, so it
// must hold none. The file name is fixed: a second call for the same directory replaces the first
// script.
std::string writeScript(const TempDir& dir, const std::string& text)
{
    const auto file = dir.path / "script.txt";
    std::ofstream(file) << text;
    return file.string();
}

} // namespace

TEST(GtpClient, TalksToGnuGo)
{
    LogCapture log;
    GtpClient gnugo("gnugo", "--mode gtp --level 1", "/usr/games");
    EXPECT_EQ(log.count("Starting GTP client [/usr/games/gnugo]", info), 1);
    EXPECT_EQ(log.count("running child", info), 1);

    EXPECT_EQ(gnugo.issueCommand("name"), Reply{"= GNU Go"});
    EXPECT_EQ(log.count("gnugo << name", info), 1);
    EXPECT_EQ(log.count("getting response...", info), 1);
    EXPECT_EQ(log.count("gnugo >> = GNU Go", info), 1);
    EXPECT_EQ(log.count("gnugo >> ", info), 1); // the closing empty line

    EXPECT_EQ(gnugo.issueCommand("protocol_version"), Reply{"= 2"});

    // A multi-line reply arrives in fragments and is assembled.
    ASSERT_TRUE(GtpClient::succeeded(gnugo.issueCommand("boardsize 9")));
    const auto board = gnugo.issueCommand("showboard");
    ASSERT_TRUE(GtpClient::succeeded(board));
    EXPECT_EQ(board.size(), 12u); // "=", the two letter rows and nine board rows
    EXPECT_EQ(board[1], "   A B C D E F G H J");

    log.clear();
    const auto unknown = gnugo.issueCommand("frobnicate");
    EXPECT_EQ(unknown, Reply{"? unknown command"});
    EXPECT_FALSE(GtpClient::succeeded(unknown));
    EXPECT_EQ(log.count("gnugo >> ? unknown command", err), 1);
    // The closing empty line is logged at the level of its reply, so after a failure it is an
    // error too.
    EXPECT_EQ(log.count("gnugo >> ", err), 1);

    EXPECT_EQ(gnugo.issueCommand("quit"), Reply{"="});
    log.clear();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(gnugo.issueCommand("name").empty());
    // A client that waited out a reply timeout for an engine that has quit could not be this
    // quick.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_EQ(log.count("getting response..."), 1);
    EXPECT_FALSE(log.contains(">>"));
}

// Lines lose trailing white space but keep leading blanks: "2 3\t" becomes "2 3" and "  4" stays.
// A line with only blanks, tabs or a carriage return therefore ends the reply. Success needs '='
// as the very first character, so "  = hello" does not count.
TEST(GtpClient, Framing)
{
    struct Case {
        const char* name;
        std::string args;
        std::string script; // command<TAB>raw reply, when the options do not say it
        std::string command;
        Reply expected;
        bool success;
    } cases[] = {
        {"plain", "", "", "hello", {"= hello"}, true},
        {"bare equals", "", "x\t= \\n\\n", "x", {"="}, true},
        {"crlf", "--crlf", "", "hello", {"= hello"}, true},
        {"lone carriage return ends", "", "x\t= a\\r\\n\\r\\n", "x", {"= a"}, true},
        {"blank-only line ends", "", "x\t= a\\n \\t\\r\\n", "x", {"= a"}, true},
        {"leading blanks kept", "--leading-blank", "", "hello", {"  = hello"}, false},
        {"failure", "--fail", "", "hello", {"? unknown command"}, false},
        {"empty first line", "", "x\t\\n= late\\n\\n", "x", {}, false},
        {"multi-line", "", "x\t= 1\\n2 3\\t\\n  4\\n\\n", "x", {"= 1", "2 3", "  4"}, true},
        {"fragments", "--fragments", "", "a longer command line", {"= a longer command line"}, true},
        {"cut off by exit", "--cut-off", "", "hello", {"= partial"}, true},
    };
    for (const auto& c : cases) {
        TempDir dir;
        std::string args = c.args;
        // The added line end closes the script's single line; the \n escapes inside it belong to
        // the reply.
        if (!c.script.empty())
            args += " --script " + writeScript(dir, c.script + "\n");
        GtpClient client(fakeName(), args, fakeDir());
        const auto reply = client.issueCommand(c.command);
        EXPECT_EQ(reply, c.expected) << c.name;
        EXPECT_EQ(GtpClient::succeeded(reply), c.success) << c.name;
    }
}

TEST(GtpClient, LogLevelsFollowTheFirstLine)
{
    TempDir dir;
    // The reply to "bad" is a lone line end, so its first line is already the closing one. "fail"
    // gets two lines, and the second is logged as an error only because the first began with '?'.
    const auto script = writeScript(dir, "bad\t\\n\nfail\t? no\\nmore\\n\\n\n");
    GtpClient client(fakeName(), "--script " + script, fakeDir());
    const auto tag = fakeName();
    LogCapture log;

    EXPECT_TRUE(client.issueCommand("bad").empty());
    EXPECT_EQ(log.count(tag + " >> ", err), 1); // nothing after the arrows

    log.clear();
    EXPECT_EQ(client.issueCommand("fail"), (Reply{"? no", "more"}));
    EXPECT_EQ(log.count(tag + " >> ? no", err), 1);
    EXPECT_EQ(log.count(tag + " >> more", err), 1);
    EXPECT_EQ(log.count(tag + " >> ", err), 1);

    log.clear();
    EXPECT_EQ(client.issueCommand("ok"), Reply{"= ok"});
    EXPECT_EQ(log.count(tag + " >> = ok", info), 1);
    EXPECT_EQ(log.count(tag + " >> ", info), 1);
}

// The engine sends "= one" and two empty lines. The client stops at the first, and the second is
// read as a whole, empty reply to "two". The real answer to "two" is then still waiting when
// "three" is sent, and from there on replies lag one command behind.
TEST(GtpClient, ExtraEmptyLineBecomesTheNextReply)
{
    GtpClient client(fakeName(), "--extra-empty", fakeDir());
    EXPECT_EQ(client.issueCommand("one"), Reply{"= one"});
    EXPECT_TRUE(client.issueCommand("two").empty());
    EXPECT_EQ(client.issueCommand("three"), Reply{"= two"});
}

// The end of the output closes a reply that lacks its empty line, so the partial text is still
// delivered once.
TEST(GtpClient, EndedEngineAnswersEmptyAtOnce)
{
    GtpClient client(fakeName(), "--cut-off", fakeDir());
    EXPECT_EQ(client.issueCommand("x"), Reply{"= partial"});
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(client.issueCommand("again").empty());
}

TEST(GtpClient, SlowReplyWithinTheBound)
{
    GtpClient client(fakeName(), "--delay-ms 400", fakeDir());
    client.setReplyTimeout(std::chrono::seconds(20));
    EXPECT_EQ(client.issueCommand("slow"), Reply{"= slow"});
}

TEST(GtpClient, HungEngineIsStopped)
{
    LogCapture log;
    GtpClient client(fakeName(), "--silent", fakeDir());
    client.setReplyTimeout(std::chrono::milliseconds(300));
    EXPECT_TRUE(client.issueCommand("name").empty());
    EXPECT_TRUE(log.contains("gave no complete reply to 'name'"));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(client.issueCommand("name").empty());
    // The limit lies below the 300 ms timeout, so passing shows that the second command did not
    // wait for the stopped engine again.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(250));
}

TEST(GtpClient, ArgumentsAreWhiteSpaceSeparatedWords)
{
    GtpClient client(fakeName(), "  --delay-ms\t 0   \"two words\"  ", fakeDir());
    // Quotes have no meaning here: "two words" reaches the engine as two arguments, each with one
    // quote mark. Runs of blanks and tabs make no empty arguments. The bars come from the fake
    // engine, which joins its arguments with them.
    EXPECT_EQ(client.issueCommand("args"), Reply{"= --delay-ms|0|\"two|words\""});
}

TEST(GtpClient, RunsInTheProgramsWorkingDirectory)
{
    GtpClient client(fakeName(), "", fakeDir());
    EXPECT_EQ(client.issueCommand("cwd"), Reply{"= " + fs::current_path().string()});
}

TEST(GtpClient, PathIsSearchedBeforeTheEngineDirectory)
{
    TempDir onPath, engineDir;
    // Two copies under one name; "whoami" answers with the path of the running one and so tells
    // which was found. While PATH lacks the name, the engine directory serves; once PATH has it,
    // that copy wins.
    fs::copy_file(fakeEngine, onPath.path / "fakegtp");
    fs::copy_file(fakeEngine, engineDir.path / "fakegtp");

    // Saved to be put back at the end, since the environment is shared with the tests that follow.
    // An unset PATH is taken as empty, because a string cannot be built from a null pointer.
    const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    {
        GtpClient fromDir("fakegtp", "", engineDir.path.string());
        EXPECT_EQ(fromDir.issueCommand("whoami"), Reply{"= " + (engineDir.path / "fakegtp").string()});
    }
    ::setenv("PATH", (onPath.path.string() + ":" + oldPath).c_str(), 1);
    {
        GtpClient fromPath("fakegtp", "", engineDir.path.string());
        EXPECT_EQ(fromPath.issueCommand("whoami"), Reply{"= " + (onPath.path / "fakegtp").string()});
    }
    ::setenv("PATH", oldPath.c_str(), 1);
}

TEST(GtpClient, MissingEngineThrows)
{
    try {
        GtpClient client("no-such-engine-here", "", "/nonexistent");
        FAIL() << "a client exists without its engine";
    } catch (const boost::process::process_error& error) {
        EXPECT_NE(std::string(error.what()).find("no-such-engine-here"), std::string::npos) << error.what();
    }
}

TEST(GtpClient, WriteToDeadEngineDoesNotKillTheProgram)
{
    GtpClient client(fakeName(), "", fakeDir());
    EXPECT_EQ(client.issueCommand("quit"), Reply{"= quit"});
    // Gives the engine time to exit after its answer, so that its end of the pipe is closed before
    // the writes begin.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // The reader is gone: these writes hit a broken pipe.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(client.issueCommand(std::string(70000, 'x')).empty());
}
