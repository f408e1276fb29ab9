#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <thread>

#include <boost/process/exception.hpp>
#include <gtest/gtest.h>

#include "gtp/GtpClient.h"
#include "support/LogCapture.h"
#include "support/WaitUntil.h"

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
        path = fs::temp_directory_path() / ("tavlo-gtp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        fs::create_directories(path);
    }
    ~TempDir() { fs::remove_all(path); }
    static inline int counter = 0;
};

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
    EXPECT_EQ(log.count("gnugo >> ", info), 1); // the closing empty line is framing, no failure

    EXPECT_EQ(gnugo.issueCommand("quit"), Reply{"="});
    log.clear();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(gnugo.issueCommand("name").empty());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_EQ(log.count("getting response..."), 1);
    EXPECT_FALSE(log.contains(">>"));
}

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
    EXPECT_EQ(log.count(tag + " >> ", info), 1);
    EXPECT_EQ(log.count(tag + " >> ", err), 0);

    log.clear();
    EXPECT_EQ(client.issueCommand("ok"), Reply{"= ok"});
    EXPECT_EQ(log.count(tag + " >> = ok", info), 1);
    EXPECT_EQ(log.count(tag + " >> ", info), 1);
}

TEST(GtpClient, ExtraEmptyLineBecomesTheNextReply)
{
    GtpClient client(fakeName(), "--extra-empty", fakeDir());
    EXPECT_EQ(client.issueCommand("one"), Reply{"= one"});
    EXPECT_TRUE(client.issueCommand("two").empty());
    EXPECT_EQ(client.issueCommand("three"), Reply{"= two"});
}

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
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(250));
}

TEST(GtpClient, ArgumentsAreWhiteSpaceSeparatedWords)
{
    GtpClient client(fakeName(), "  --delay-ms\t 0   \"two words\"  ", fakeDir());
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
    fs::copy_file(fakeEngine, onPath.path / "fakegtp");
    fs::copy_file(fakeEngine, engineDir.path / "fakegtp");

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
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // The reader is gone: these writes hit a broken pipe.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(client.issueCommand(std::string(70000, 'x')).empty());
}

namespace {

using namespace std::chrono_literals;

// Whether the process is gone and reaped: a zombie still has its /proc entry.
bool processGone(int pid) { return !fs::exists("/proc/" + std::to_string(pid)); }

// The pipes a process holds, as "pipe:[inode]" link texts.
std::set<std::string> pipesOf(int pid)
{
    std::set<std::string> pipes;
    for (const auto& fd : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd")) {
        std::error_code error;
        const auto target = fs::read_symlink(fd.path(), error).string();
        if (target.rfind("pipe:", 0) == 0)
            pipes.insert(target);
    }
    return pipes;
}

std::string standardStreamPipe(int pid, int fd)
{
    return fs::read_symlink("/proc/" + std::to_string(pid) + "/fd/" + std::to_string(fd)).string();
}

} // namespace

TEST(GtpClientBounds, ThinkingCommandsGetTheLongBound)
{
    struct Case {
        const char* command;
        bool thinking;
    } cases[] = {
        {"genmove B", true},          {"final_status_list dead", true}, {"initial_influence W influence_regions", true},
        {"dragon_status", true},      {"dragon_stones D4", true},       {"play B D4", false},
        {"showboard", false},         {"boardsize 19", false},          {"genmovex", false},
        {"protocol_version", false},  {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GtpClient::isThinkingCommand(c.command), c.thinking) << c.command;

    // Each command waits as long as its own bound allows.
    GtpClient slow(fakeName(), "--delay-ms 600", fakeDir());
    slow.setReplyTimeouts(200ms, 5s);
    EXPECT_EQ(slow.issueCommand("genmove B"), Reply{"= genmove B"});
    LogCapture log;
    EXPECT_TRUE(slow.issueCommand("showboard").empty());
    EXPECT_TRUE(slow.hasEnded());
    EXPECT_TRUE(log.contains("gave no complete reply to 'showboard' within 200 ms"));
    EXPECT_TRUE(waitUntil([&] { return processGone(slow.processId()); }));
}

TEST(GtpClientProcess, PipesAreNotInheritedByLaterEngines)
{
    const auto before = pipesOf(::getpid()); // what the test's own parent left open
    GtpClient first(fakeName(), "", fakeDir());
    GtpClient second(fakeName(), "", fakeDir());
    ASSERT_EQ(first.issueCommand("x"), Reply{"= x"});
    ASSERT_EQ(second.issueCommand("x"), Reply{"= x"});
    // The first engine's standard streams are the two pipes we hold the other
    // ends of; the second engine must hold neither.
    const auto held = pipesOf(second.processId());
    EXPECT_EQ(held.count(standardStreamPipe(first.processId(), 0)), 0u);
    EXPECT_EQ(held.count(standardStreamPipe(first.processId(), 1)), 0u);
    // Besides what it inherits from the test's parent, its own two standard
    // streams are all the pipes it has.
    std::set<std::string> own;
    for (const auto& pipe : held)
        if (before.count(pipe) == 0)
            own.insert(pipe);
    EXPECT_EQ(own, (std::set<std::string>{standardStreamPipe(second.processId(), 0),
                                          standardStreamPipe(second.processId(), 1)}));
}

TEST(GtpClientProcess, StoppedEnginesAreReaped)
{
    struct Case {
        const char* name;
        std::string args;
    } cases[] = {
        {"exits", "--exit-on x"},
        {"crashes", "--crash-on x"},
        {"cut off", "--cut-off"},
        {"hangs past the bound", "--hang-on x --ignore-term"},
    };
    for (const auto& c : cases) {
        GtpClient client(fakeName(), c.args, fakeDir());
        client.setReplyTimeout(300ms);
        client.issueCommand("x");
        EXPECT_TRUE(client.hasEnded()) << c.name;
        // Reaped by the exchange that found it stopped, not by the destructor.
        EXPECT_TRUE(processGone(client.processId())) << c.name;
    }
}

TEST(GtpClientProcess, EndingGivesQuitThenKills)
{
    struct Case {
        const char* name;
        std::string args;
        int killWarnings;
    } cases[] = {
        {"obeys quit", "", 0},
        {"ignores quit and SIGTERM", "--hang-on quit --ignore-term", 1},
        {"reads nothing", "--silent --ignore-term", 1},
    };
    for (const auto& c : cases) {
        LogCapture log;
        int pid = 0;
        const auto start = std::chrono::steady_clock::now();
        {
            GtpClient client(fakeName(), c.args, fakeDir());
            pid = client.processId();
        }
        EXPECT_LT(std::chrono::steady_clock::now() - start, 5s) << c.name;
        EXPECT_TRUE(processGone(pid)) << c.name;
        EXPECT_EQ(log.count(fakeName() + " << quit"), 1) << c.name;
        int warnings = 0;
        for (const auto& line : log.lines())
            warnings += line.text.find("killing it") != std::string::npos;
        // A reply that never comes is itself the reason the engine is stopped.
        if (warnings == 0 && c.killWarnings == 1)
            warnings = log.contains("gave no complete reply to 'quit' within 1 s") ? 1 : 0;
        EXPECT_EQ(warnings, c.killWarnings) << c.name;
    }
}

TEST(GtpClientProcess, EndAllEndsEveryEngineWhileAThreadWaitsForOne)
{
    LogCapture log;
    GtpClient obedient(fakeName(), "", fakeDir());
    GtpClient hung(fakeName(), "--hang-on genmove --ignore-term", fakeDir());
    const int obedientPid = obedient.processId(), hungPid = hung.processId();

    std::atomic<bool> returned{false};
    Reply reply{"unset"};
    std::thread waiting([&] {
        reply = hung.issueCommand("genmove B"); // the long bound: minutes
        returned = true;
    });
    ASSERT_TRUE(waitUntil([&] { return log.count(fakeName() + " << genmove B") == 1; }));

    const auto start = std::chrono::steady_clock::now();
    GtpClient::endAll();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
    EXPECT_TRUE(processGone(obedientPid));
    EXPECT_TRUE(processGone(hungPid));
    ASSERT_TRUE(waitUntil([&] { return returned.load(); }));
    waiting.join();
    EXPECT_TRUE(reply.empty());
    EXPECT_TRUE(hung.hasEnded());
    // The hung one only, and at once: busy with the genmove, it would read
    // "quit" only after answering.
    int killed = 0;
    for (const auto& line : log.lines())
        killed += line.text.find("killing it") != std::string::npos;
    EXPECT_EQ(killed, 1);
    EXPECT_TRUE(log.contains(fakeName() + " is busy with a command at the exit; killing it"));

    // Afterwards the clients answer empty at once and end without trouble.
    EXPECT_TRUE(obedient.issueCommand("name").empty());
}
