/*
 * Exercises GtpClient end to end by starting engine processes: GNU Go in one test, and elsewhere a
 * fake engine whose command line options and script files choose how it answers, stalls, exits or
 * ignores signals. A typical test builds a client, sends commands through issueCommand and
 * compares the reply lines, the captured log and the elapsed time with what is expected. The
 * process tests also read /proc to learn which processes, groups and descriptors are involved, so
 * they depend on Linux. Engines end with their client's scope, which is why several tests hold the
 * client in an inner block and look at its process afterwards.
 */
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

#include <boost/process/exception.hpp>
#include <gtest/gtest.h>

#include "gtp/GtpClient.h"
#include "support/LogCapture.h"
#include "support/ScratchFolder.h"
#include "support/WaitUntil.h"

namespace fs = std::filesystem;
using Reply = GtpClient::Reply;
using spdlog::level::err;
using spdlog::level::info;

namespace {

const std::string fakeEngine = FAKE_ENGINE_PATH;

// The client takes the directory and the file name as separate arguments, so the one path is split
// here and in fakeName().
std::string fakeDir() { return fs::path(fakeEngine).parent_path().string(); }
std::string fakeName() { return fs::path(fakeEngine).filename().string(); }

// A scratch directory removed at the end of the test.
struct TempDir {
    // Must stay declared before path: members are initialised in declaration order, and path is
    // read from the folder.
    ScratchFolder folder{"gtp"};
    fs::path path = folder.path();
};

// Writes to one fixed file name, so a second call with the same directory replaces the first
// script. The returned path goes into a "--script" argument.
std::string writeScript(const TempDir& dir, const std::string& text)
{
    const auto file = dir.path / "script.txt";
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // an engine can be told to open it.
    std::ofstream(file) << text;
    return file.string();
}

} // namespace

TEST(GtpClient, TalksToGnuGo)
{
    // Created before the client, because the start-up lines checked next are logged during its
    // construction.
    LogCapture log;
    GtpClient gnugo("gnugo", "--mode gtp --level 1", "/usr/games");
    EXPECT_EQ(log.count("Starting GTP client [/usr/games/gnugo]", info), 1);
    EXPECT_EQ(log.count("running child", info), 1);

    EXPECT_EQ(gnugo.issueCommand("name"), Reply{"= GNU Go"});
    EXPECT_EQ(log.count("gnugo << name", info), 1);
    EXPECT_EQ(log.count("getting response...", info), 1);
    EXPECT_EQ(log.count("gnugo >> = GNU Go", info), 1);
    // The reply line above also begins with "gnugo >> ", so a count of 1 holds only when whole
    // texts are compared, not prefixes.
    EXPECT_EQ(log.count("gnugo >> ", info), 1); // the closing empty line

    EXPECT_EQ(gnugo.issueCommand("protocol_version"), Reply{"= 2"});

    // A multi-line reply arrives in fragments and is assembled.
    ASSERT_TRUE(GtpClient::succeeded(gnugo.issueCommand("boardsize 9")));
    const auto board = gnugo.issueCommand("showboard");
    ASSERT_TRUE(GtpClient::succeeded(board));
    EXPECT_EQ(board.size(), 12u); // "=", the two letter rows and nine board rows
    // Go boards leave out the letter I, so the ninth column is J.
    EXPECT_EQ(board[1], "   A B C D E F G H J");

    // Drops what the earlier exchanges logged; their closing empty lines would otherwise add to
    // the counts below.
    log.clear();
    const auto unknown = gnugo.issueCommand("frobnicate");
    EXPECT_EQ(unknown, Reply{"? unknown command"});
    EXPECT_FALSE(GtpClient::succeeded(unknown));
    EXPECT_EQ(log.count("gnugo >> ? unknown command", err), 1);
    EXPECT_EQ(log.count("gnugo >> ", info), 1); // the closing empty line is framing, no failure

    EXPECT_EQ(gnugo.issueCommand("quit"), Reply{"="});
    log.clear();
    const auto start = std::chrono::steady_clock::now();
    // The engine has quit, so there is nobody to answer. The call still logs that it waits for a
    // response, but no ">>" line follows, and the five-second limit shows that it returns on the
    // end of the output and not after a long wait.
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
        // The tab is a real one, while "\\n" puts a backslash and an n into the file, which keeps
        // a reply of several lines on one script line. For example "x\t= 1\\n2 3\\t\\n  4\\n\\n"
        // answers x with three lines and the closing empty one; the expected reply shows the tab
        // after "2 3" trimmed and the blanks before "4" kept.
        std::string script; // command<TAB>raw reply, when the options do not say it
        std::string command;
        Reply expected;
        // What succeeded() must say of the reply. It is false for "  = hello" as well as for "?"
        // replies: a reply whose '=' has blanks before it is returned as it came but does not
        // count as a success.
        bool success;
    } cases[] = {
        {"plain", "", "", "hello", {"= hello"}, true},
        {"bare equals", "", "x\t= \\n\\n", "x", {"="}, true},
        {"crlf", "--crlf", "", "hello", {"= hello"}, true},
        {"lone carriage return ends", "", "x\t= a\\r\\n\\r\\n", "x", {"= a"}, true},
        {"blank-only line ends", "", "x\t= a\\n \\t\\r\\n", "x", {"= a"}, true},
        {"leading blanks kept", "--leading-blank", "", "hello", {"  = hello"}, false},
        {"failure", "--fail", "", "hello", {"? unknown command"}, false},
        {"empty lines before", "", "x\t\\n\\r\\n= late\\n\\n", "x", {"= late"}, true},
        {"id", "--ids", "", "hello", {"= hello"}, true},
        {"id on a failure", "", "x\t?12 no\\n\\n", "x", {"? no"}, false},
        {"id alone", "", "x\t=3\\n\\n", "x", {"="}, true},
        {"no id: digits glued to a word", "", "x\t=7D4\\n\\n", "x", {"=7D4"}, true},
        {"multi-line", "", "x\t= 1\\n2 3\\t\\n  4\\n\\n", "x", {"= 1", "2 3", "  4"}, true},
        {"fragments", "--fragments", "", "a longer command line", {"= a longer command line"}, true},
        {"cut off by exit", "--cut-off", "", "hello", {"= partial"}, true},
    };
    // Each case gets a new engine and a new directory, so no unread output or script carries over
    // to the next one.
    for (const auto& c : cases) {
        TempDir dir;
        std::string args = c.args;
        // The "\n" added here is a real newline that ends the script line, unlike the escaped ones
        // inside the reply.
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
    // The second line, "more", carries no '?' of its own, so its level can come only from the line
    // before it.
    const auto script = writeScript(dir, "fail\t? no\\nmore\\n\\n\n");
    GtpClient client(fakeName(), "--script " + script, fakeDir());
    const auto tag = fakeName();
    // Created after the client this time, so the log starts with the first command.
    LogCapture log;

    EXPECT_EQ(client.issueCommand("fail"), (Reply{"? no", "more"}));
    EXPECT_EQ(log.count(tag + " >> ? no", err), 1);
    EXPECT_EQ(log.count(tag + " >> more", err), 1);
    // The empty line that ends a failed reply is logged as info, not as an error like the text
    // lines. The next check states the other half of that rule.
    EXPECT_EQ(log.count(tag + " >> ", info), 1);
    EXPECT_EQ(log.count(tag + " >> ", err), 0);

    log.clear();
    // The script has no entry for "ok", so the engine falls back to echoing the command. Coming
    // after a failure, this also shows that the error level does not stick to the next reply.
    EXPECT_EQ(client.issueCommand("ok"), Reply{"= ok"});
    EXPECT_EQ(log.count(tag + " >> = ok", info), 1);
    EXPECT_EQ(log.count(tag + " >> ", info), 1);
}

// Lines before a reply's first '=' or '?' never put later replies a command
// behind: empty ones are dropped quietly, anything else with one warning for
// each reply that had some, and the lines themselves stay in the traffic log.
TEST(GtpClient, StrayLinesBeforeAReplyAreSkipped)
{
    struct Case {
        const char* name;
        std::string args;
        // Counted per reply and not per stray line: in the last case the banner and the chatter
        // both come before the first reply, yet that reply gives one warning, so three commands
        // give 3 and not 4.
        int warnings; // for the three commands
    } cases[] = {
        {"extra empty line", "--extra-empty", 0},
        {"extra empty lines, CR LF", "--extra-empty --crlf", 0},
        {"banner", "--banner Fake-engine-v1", 1},
        {"chatter before every reply", "--chatter thinking...", 3},
        {"all of it, with ids", "--banner hello --chatter hm --extra-empty --ids", 3},
    };
    for (const auto& c : cases) {
        LogCapture log;
        GtpClient client(fakeName(), c.args, fakeDir());
        for (const char* command : {"one", "two", "three"})
            EXPECT_EQ(client.issueCommand(command), Reply{std::string("= ") + command}) << c.name;
        int warnings = 0;
        // Adds 1 for each line that is a warning and has this text; the comparison and the search
        // are combined before the sum, so lines of other levels add 0.
        for (const auto& line : log.lines())
            warnings += line.level == spdlog::level::warn &&
                        line.text.find("wrote lines that are not GTP before its reply to '") != std::string::npos;
        EXPECT_EQ(warnings, c.warnings) << c.name;
        // What the last reply had before it: chatter, not the banner of the first.
        EXPECT_EQ(client.lastSkippedLine().empty(), c.args.find("--chatter") == std::string::npos) << c.name;
    }
}

TEST(GtpClient, OverlongRepliesAreCutAndStayInStep)
{
    using namespace std::chrono_literals;
    // Three times the limit, so most of the reply has to be thrown away while it is being read.
    const std::size_t extra = 3 * GtpClient::replyLimit;
    LogCapture log;
    GtpClient client(fakeName(), "--long-on big " + std::to_string(extra), fakeDir());
    // A generous bound, so that the size of the reply ends the test's interest and not the time
    // needed to transfer it.
    client.setReplyTimeout(60s);
    const auto reply = client.issueCommand("big");
    // Fatal on failure, since reply[0] is used from here on.
    ASSERT_EQ(reply.size(), 1u);
    EXPECT_EQ(reply[0].rfind("= big xxx", 0), 0u);
    EXPECT_LE(reply[0].size(), GtpClient::replyLimit);
    EXPECT_TRUE(client.lastReplyCut());
    // What the log holds of it is bounded as well, and one line says how much went.
    std::size_t logged = 0;
    for (const auto& line : log.lines())
        logged += line.text.size();
    // The 4096 bytes leave room for the ordinary log lines around the cut reply.
    EXPECT_LT(logged, GtpClient::replyLimit + 4096);
    // The whole reply line is the 6 characters of "= big " plus the filler, so the warning must
    // report that total less what was kept. With a limit of L and L bytes kept, that is 6 + 3L - L
    // = 2L + 6.
    const std::size_t total = std::string("= big ").size() + extra;
    EXPECT_EQ(log.count(fakeName() + ": " + std::to_string(total - reply[0].size()) +
                            " bytes of its reply to 'big' past the first " + std::to_string(GtpClient::replyLimit) +
                            " left out",
                        spdlog::level::warn),
              1);
    // The rest was read: the next reply is the next command's.
    EXPECT_EQ(client.issueCommand("next"), Reply{"= next"});
    EXPECT_FALSE(client.lastReplyCut());
}

TEST(GtpClient, OutputThatIsNotGtpStopsTheEngine)
{
    using namespace std::chrono_literals;
    // Declared before the table because the second case writes its script while the table is being
    // initialised, and the file must last until that engine has read it.
    TempDir dir;
    struct Case {
        const char* name;
        std::string args;
        std::chrono::milliseconds bound;
        const char* logged;
    } cases[] = {
        // A line of junk and an empty line, then nothing: no reply within the bound.
        {"junk only", "--junk", 400ms, "gave no GTP reply to 'x' within 400 ms, only lines that are not GTP"},
        // More junk than any reply may hold: stopped on reading it, not at the bound.
        {"a flood of junk",
         "--script " + writeScript(dir, "x\t" + std::string(GtpClient::replyLimit + 10, '~') + "\\n= late\\n\\n\n"),
         60s, "that are not GTP before its reply to 'x'; stopping the engine"},
    };
    for (const auto& c : cases) {
        LogCapture log;
        GtpClient client(fakeName(), c.args, fakeDir());
        // The same bound is given for ordinary and for thinking commands, so the kind of command
        // plays no part here.
        client.setReplyTimeouts(c.bound, c.bound);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_TRUE(client.issueCommand("x").empty()) << c.name;
        // Well above the 400 ms of the first case and below the 60 s of the second, so the flood
        // passes only if the engine is stopped by the amount of junk. The valid "= late" after the
        // junk must not be returned either.
        EXPECT_LT(std::chrono::steady_clock::now() - start, 30s) << c.name;
        EXPECT_TRUE(client.hasEnded()) << c.name;
        EXPECT_TRUE(log.contains(c.logged)) << c.name;
        EXPECT_FALSE(client.lastSkippedLine().empty()) << c.name;
    }
}

TEST(GtpClient, EndedEngineAnswersEmptyAtOnce)
{
    GtpClient client(fakeName(), "--cut-off", fakeDir());
    // The engine exits in the middle of this reply. What had arrived is still handed over; the
    // exchanges after it give an empty reply.
    EXPECT_EQ(client.issueCommand("x"), Reply{"= partial"});
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(client.issueCommand("again").empty());
}

TEST(GtpClient, SlowReplyWithinTheBound)
{
    // The delay is far longer than a normal exchange but well inside the bound set next, so
    // waiting must go on until the reply comes.
    GtpClient client(fakeName(), "--delay-ms 400", fakeDir());
    client.setReplyTimeout(std::chrono::seconds(20));
    EXPECT_EQ(client.issueCommand("slow"), Reply{"= slow"});
}

TEST(GtpClient, HungEngineIsStopped)
{
    LogCapture log;
    GtpClient client(fakeName(), "--silent", fakeDir());
    // The silent engine never answers, so the first command uses up this bound and the engine is
    // stopped.
    client.setReplyTimeout(std::chrono::milliseconds(300));
    EXPECT_TRUE(client.issueCommand("name").empty());
    EXPECT_TRUE(log.contains("gave no complete reply to 'name'"));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(client.issueCommand("name").empty());
    // Shorter than the 300 ms bound, so a second wait for the stopped engine would fail here.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(250));
}

TEST(GtpClient, ArgumentsAreWhiteSpaceSeparatedWords)
{
    // Quotes have no special meaning: "two words" becomes two arguments that keep their quote
    // characters, and runs of blanks and tabs give no empty arguments. The fake engine's reply to
    // "args" joins what it got with '|'.
    GtpClient client(fakeName(), "  --delay-ms\t 0   \"two words\"  ", fakeDir());
    EXPECT_EQ(client.issueCommand("args"), Reply{"= --delay-ms|0|\"two|words\""});
}

TEST(GtpClient, RunsInTheProgramsWorkingDirectory)
{
    GtpClient client(fakeName(), "", fakeDir());
    // The engine is found through its own directory but started in the test's current one, so
    // relative file names mean the same to both.
    EXPECT_EQ(client.issueCommand("cwd"), Reply{"= " + fs::current_path().string()});
}

TEST(GtpClient, PathIsSearchedBeforeTheEngineDirectory)
{
    TempDir onPath, engineDir;
    fs::copy_file(fakeEngine, onPath.path / "fakegtp");
    fs::copy_file(fakeEngine, engineDir.path / "fakegtp");

    // Copied into a string because setenv below may invalidate the pointer that getenv returns; a
    // missing variable gives null, which must not reach std::string.
    const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    {
        // No directory on PATH is expected to have a "fakegtp" yet, so the search falls through to
        // the engine directory.
        GtpClient fromDir("fakegtp", "", engineDir.path.string());
        EXPECT_EQ(fromDir.issueCommand("whoami"), Reply{"= " + (engineDir.path / "fakegtp").string()});
    }
    ::setenv("PATH", (onPath.path.string() + ":" + oldPath).c_str(), 1);
    {
        // Both directories now hold the name. The engine reports its own path, which tells the two
        // identical copies apart.
        GtpClient fromPath("fakegtp", "", engineDir.path.string());
        EXPECT_EQ(fromPath.issueCommand("whoami"), Reply{"= " + (onPath.path / "fakegtp").string()});
    }
    ::setenv("PATH", oldPath.c_str(), 1);
}

TEST(GtpClient, MissingEngineThrows)
{
    try {
        GtpClient client("no-such-engine-here", "", "/nonexistent");
        // Reached only if the constructor did not throw. The handler below then checks that the
        // error names the engine, so a user can tell which one failed to start.
        FAIL() << "a client exists without its engine";
    } catch (const boost::process::process_error& error) {
        EXPECT_NE(std::string(error.what()).find("no-such-engine-here"), std::string::npos) << error.what();
    }
}

TEST(GtpClient, AnEngineFileThatIsNotExecutableIsSaidSo)
{
    TempDir dir;
    fs::copy_file(fakeEngine, dir.path / "plain");
    // The copy takes over the executable bits of the original, so they are removed here; the file
    // exists and can be read but not run.
    fs::permissions(dir.path / "plain", fs::perms::owner_read | fs::perms::owner_write);
    try {
        GtpClient client("plain", "", dir.path.string());
        FAIL() << "a client exists without its engine";
    } catch (const boost::process::process_error& error) {
        const std::string text = error.what();
        EXPECT_NE(text.find("engine file '" + (dir.path / "plain").string() + "' is not executable"), std::string::npos)
            << text;
        // The file is there, so the message must not blame a missing one.
        EXPECT_EQ(text.find("No such file"), std::string::npos) << text;
    }
}

TEST(GtpClient, WriteToDeadEngineDoesNotKillTheProgram)
{
    GtpClient client(fakeName(), "", fakeDir());
    EXPECT_EQ(client.issueCommand("quit"), Reply{"= quit"});
    // Gives the engine time to exit after its reply, so that its end of the pipe is closed when
    // the writes begin.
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
    // Both ends of a pipe have the same inode and so the same text, which lets a pipe held by one
    // process be recognised in another. As a set, it lists a pipe once however many descriptors
    // refer to it.
    std::set<std::string> pipes;
    for (const auto& fd : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd")) {
        // A descriptor may be closed between being listed and being read. The error overload then
        // gives an empty path, which the prefix test drops, where the other overload would throw.
        std::error_code error;
        const auto target = fs::read_symlink(fd.path(), error).string();
        if (target.rfind("pipe:", 0) == 0)
            pipes.insert(target);
    }
    return pipes;
}

// Whether the process has ended: gone, or a zombie that nobody reaps (an
// engine's child that its killed wrapper left to init).
bool processEnded(int pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    // No stat line means the process has been reaped already, which counts as ended.
    if (!std::getline(stat, text))
        return true;
    // The name in parentheses may itself hold blanks or ')', so the last ')' is looked for. The
    // state letter is two characters further: in "12 (a) Z 1" the ')' is at 5 and the Z at 7.
    const auto close = text.rfind(')');
    return close != std::string::npos && close + 2 < text.size() && text[close + 2] == 'Z';
}

// The process group of a process, from /proc/<pid>/stat: "pid (name) state ppid pgrp ...".
int processGroup(int pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    std::getline(stat, text);
    // Parsing starts after the name, so " S 1 12" gives state S, parent 1 and group 12. With no
    // stat line, rfind gives npos, npos + 1 wraps to 0, the text is empty and the group stays -1.
    std::istringstream rest(text.substr(text.rfind(')') + 1));
    char state = 0;
    int parent = 0, group = -1;
    rest >> state >> parent >> group;
    return group;
}

std::set<int> descriptorsOf(int pid)
{
    std::set<int> fds;
    // The entries are named by descriptor number. The iterator throws if the process is gone, so
    // this is for running engines.
    for (const auto& fd : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd"))
        fds.insert(std::stoi(fd.path().filename().string()));
    return fds;
}

// The number a fake engine answers a command with: "= 1234".
int numberReply(GtpClient& client, const std::string& command)
{
    const auto reply = client.issueCommand(command);
    // Skips the two characters "= ", so "= 1234" gives 1234. An empty reply, one of several lines
    // or a bare "=" gives -1, which callers must not take for a process id.
    return reply.size() == 1 && reply[0].size() > 2 ? std::stoi(reply[0].substr(2)) : -1;
}

std::string standardStreamPipe(int pid, int fd)
{
    // The text has the same form as the entries of pipesOf(), so the two can be compared. The
    // process must still be running, or the read throws.
    return fs::read_symlink("/proc/" + std::to_string(pid) + "/fd/" + std::to_string(fd)).string();
}

} // namespace

TEST(GtpClientBounds, ThinkingCommandsGetTheLongBound)
{
    struct Case {
        const char* command;
        bool thinking;
        // clang-format off
    } cases[] = {
        {"genmove B", true},          {"final_status_list dead", true}, {"initial_influence W influence_regions", true},
        {"dragon_status", true},      {"dragon_stones D4", true},       {"play B D4", false},
        {"showboard", false},         {"boardsize 19", false},          {"genmovex", false},
        {"protocol_version", false},  {"", false},
    };
    // clang-format on
    for (const auto& c : cases)
        EXPECT_EQ(GtpClient::isThinkingCommand(c.command), c.thinking) << c.command;

    // Each command waits as long as its own bound allows.
    GtpClient slow(fakeName(), "--delay-ms 600", fakeDir());
    // The first bound is for ordinary commands, the second for thinking ones. The delay of 600 ms
    // lies between them, so the same engine is in time for genmove and too late for showboard.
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
    // Taken before any client exists, so that pipes inherited from outside can be told from those
    // the clients create.
    const auto before = pipesOf(::getpid()); // what the test's own parent left open
    GtpClient first(fakeName(), "", fakeDir());
    GtpClient second(fakeName(), "", fakeDir());
    // An answered command shows that the engine program is running, so what /proc lists is its own
    // set of descriptors.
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

TEST(GtpClientProcess, EngineHoldsOnlyItsStandardStreams)
{
    // Descriptors of ours that are not close-on-exec (as the sound device's
    // may be): none of them reaches an engine.
    const int file = ::open("/dev/null", O_RDONLY);
    // pipe() and the open() above do not set close-on-exec, so a child would inherit all three
    // descriptors unless they are closed for it.
    int pipe[2] = {-1, -1};
    ASSERT_EQ(::pipe(pipe), 0);
    ASSERT_GE(file, 0);
    {
        GtpClient client(fakeName(), "", fakeDir());
        EXPECT_EQ(client.issueCommand("fds"), Reply{"= 0 1 2"});
        // Checks from outside, through /proc, what the engine has just said of itself.
        EXPECT_EQ(descriptorsOf(client.processId()), (std::set<int>{0, 1, 2}));
        GtpClient wrapped(fakeName(), "--wrapped", fakeDir());
        // The engine answers with its own process id, while processId() is that of the wrapper.
        // Both are checked, since the inner engine inherits whatever the wrapper holds.
        const int engine = numberReply(wrapped, "pid");
        EXPECT_EQ(descriptorsOf(wrapped.processId()), (std::set<int>{0, 1, 2}));
        EXPECT_EQ(descriptorsOf(engine), (std::set<int>{0, 1, 2}));
    }
    for (int fd : {file, pipe[0], pipe[1]})
        ::close(fd);
}

TEST(GtpClientProcess, EachEngineRunsInAProcessGroupOfItsOwn)
{
    GtpClient first(fakeName(), "", fakeDir());
    GtpClient second(fakeName(), "--wrapped", fakeDir());
    const int inner = numberReply(second, "pid");
    ASSERT_EQ(first.issueCommand("x"), Reply{"= x"});
    // A group is named after its leader, so equal numbers mean that the engine leads its own
    // group.
    EXPECT_EQ(processGroup(first.processId()), first.processId());
    EXPECT_EQ(processGroup(second.processId()), second.processId());
    EXPECT_NE(inner, second.processId());
    EXPECT_EQ(processGroup(inner), second.processId()); // the wrapper's child stays in its group
    // A signal sent to the engine's group must not reach the test program, so the two groups have
    // to differ.
    EXPECT_NE(processGroup(first.processId()), ::getpgrp());
}

TEST(GtpClientProcess, EndingAnEngineEndsItsWholeGroup)
{
    using namespace std::chrono_literals;
    struct Case {
        const char* name;
        std::string args;
        bool hangs; // stopped at a reply bound rather than at its end
    } cases[] = {
        {"wrapper that does not exec", "--wrapped", false},
        {"wrapper, engine ignores quit", "--wrapped --hang-on quit --ignore-term", false},
        {"wrapper, engine hangs past the bound", "--wrapped --hang-on x --ignore-term", true},
        {"engine with a helper", "--helper", false},
        {"wrapper, engine with a helper, hangs", "--wrapped --helper --hang-on x --ignore-term", true},
    };
    for (const auto& c : cases) {
        std::vector<int> pids;
        {
            GtpClient client(fakeName(), c.args, fakeDir());
            client.setReplyTimeout(300ms);
            // Collected while the engine still answers: the process that the client started, then
            // the one that speaks GTP, then the helper if there is one.
            pids = {client.processId(), numberReply(client, "pid")};
            if (c.args.find("--helper") != std::string::npos)
                pids.push_back(numberReply(client, "helper"));
            // A failed query gives -1. No such process exists in /proc, so the check after the
            // block would take it for ended and pass without testing anything.
            for (int pid : pids)
                ASSERT_GT(pid, 0) << c.name;
            if (c.hangs) {
                EXPECT_TRUE(client.issueCommand("x").empty()) << c.name;
                EXPECT_TRUE(client.hasEnded()) << c.name;
            }
        }
        // The client is destroyed by now. Processes below the wrapper are not children of the
        // test, so they may linger as zombies, and processEnded() is used with some waiting
        // instead of processGone().
        for (int pid : pids)
            EXPECT_TRUE(waitUntil([&] { return processEnded(pid); }, 5s)) << c.name << ": " << pid << " left behind";
    }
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
        // The reply is ignored because it differs between the cases: a cut-off engine still gives
        // its partial line.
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
            // The id is kept because the client, and with it the engine, ends at the closing
            // brace.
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
    GtpClient hung(fakeName(), "--wrapped --hang-on genmove --ignore-term", fakeDir());
    // Read now, while both engines run, for the checks after endAll().
    const int obedientPid = obedient.processId(), hungPid = hung.processId();
    const int hungEngine = numberReply(hung, "pid"); // the wrapper's child
    // Removes the lines of the "pid" exchange before the counts below.
    log.clear();

    std::atomic<bool> returned{false};
    // Starts non-empty, so an empty reply at the end must have come from the waiting call.
    Reply reply{"unset"};
    std::thread waiting([&] {
        reply = hung.issueCommand("genmove B"); // the long bound: minutes
        // Set after reply is written; the main thread reads reply only once it has seen this and
        // joined.
        returned = true;
    });
    // Waits until the command is logged as sent, so that endAll() meets a thread in the middle of
    // an exchange.
    ASSERT_TRUE(waitUntil([&] { return log.count(fakeName() + " << genmove B") == 1; }));

    const auto start = std::chrono::steady_clock::now();
    GtpClient::endAll();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
    EXPECT_TRUE(processGone(obedientPid));
    EXPECT_TRUE(processGone(hungPid));
    // The wrapper is reaped by the client, but its child is not a child of the test, so a zombie
    // is accepted here.
    EXPECT_TRUE(waitUntil([&] { return processEnded(hungEngine); }));
    ASSERT_TRUE(waitUntil([&] { return returned.load(); }));
    waiting.join();
    EXPECT_TRUE(reply.empty());
    EXPECT_TRUE(hung.hasEnded());
    // The hung one only, and at once: busy with the genmove, it would read
    // "quit" only after answering.
    int killed = 0;
    for (const auto& line : log.lines())
        killed += line.text.find("killing it") != std::string::npos;
    // The obedient engine must end without being killed, so exactly one such line is expected for
    // the two clients.
    EXPECT_EQ(killed, 1);
    EXPECT_TRUE(log.contains(fakeName() + " is busy with a command at the exit; killing it"));

    // Afterwards the clients answer empty at once and end without trouble.
    EXPECT_TRUE(obedient.issueCommand("name").empty());
}
