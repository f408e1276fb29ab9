// The engine processes end with the program on every way out, even an engine
// that ignores "quit" and SIGTERM.
#include <csignal>
#include <set>

#include "ProgramHarness.h"
#include "support/FakeEngineEntry.h"

namespace {

std::string readWhole(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Processes whose command line holds the fragment (arguments joined by blanks).
std::set<int> processesWith(const std::string& fragment)
{
    std::set<int> pids;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::string command = readWhole(entry.path() / "cmdline");
        std::replace(command.begin(), command.end(), '\0', ' ');
        if (command.find(fragment) != std::string::npos)
            pids.insert(std::stoi(name));
    }
    return pids;
}

int parentOf(int pid)
{
    // The field after the parenthesised name: state, then the parent's pid.
    const std::string stat = readWhole("/proc/" + std::to_string(pid) + "/stat");
    std::istringstream rest(stat.substr(stat.rfind(')') + 1));
    char state = 0;
    int parent = 0;
    rest >> state >> parent;
    return parent;
}

std::set<int> childrenOf(int parent)
{
    std::set<int> pids;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") == std::string::npos && parentOf(std::stoi(name)) == parent)
            pids.insert(std::stoi(name));
    }
    return pids;
}

} // namespace

TEST(ProgramEngines, EndWithTheProgramOnEveryWayOut)
{
    struct Case {
        const char* way;
        std::function<void(Program&, int pid)> leave;
    } cases[] = {
        {"Escape", [](Program& tavlo, int) { tavlo.key("Escape"); }},
        {"Alt+F4", [](Program& tavlo, int) { tavlo.key("alt+F4"); }},
        {"SIGTERM", [](Program&, int pid) { ::kill(pid, SIGTERM); }},
        {"close request", [](Program& tavlo, int) { tavlo.requestClose(); }},
    };
    int n = 0;
    for (const auto& c : cases) {
        const ScratchFolder work("engines-end");
        const std::string tag = "--tag-" + std::to_string(::getpid()) + "-" + std::to_string(n++);
        work.linkSourceData();
        work.write("config/engines.enabled/referee", "/usr/games\ngnugo\n--mode gtp --level 1\nGNU Go\n1\n");
        work.write("config/engines.enabled/stubborn",
                   fakeEngineDescription("Stubborn", 0, "--hang-on quit --ignore-term " + tag));

        std::set<int> engines;
        int programPid = 0;
        {
            Program tavlo({}, work.path().string());
            ASSERT_FALSE(tavlo.window().empty()) << c.way << tavlo.log();
            ASSERT_TRUE(tavlo.waitForLog("FPS: ")) << c.way << tavlo.log();
            // The engines start beside the first frames, not before them.
            std::set<int> stubborn;
            waitUntil([&] { return (stubborn = processesWith(tag)).size() == 1; }, 30s);
            ASSERT_EQ(stubborn.size(), 1u) << c.way;
            programPid = parentOf(*stubborn.begin());
            engines = childrenOf(programPid);
            ASSERT_EQ(engines.size(), 2u) << c.way; // GNU Go and the stubborn one

            c.leave(tavlo, programPid);
            EXPECT_EQ(tavlo.waitForExit(), 0) << c.way << tavlo.log();
            // Only the stubborn engine needed the kill.
            const std::string log = tavlo.log();
            size_t kills = 0;
            for (auto at = log.find("killing it"); at != std::string::npos; at = log.find("killing it", at + 1))
                ++kills;
            EXPECT_EQ(kills, 1u) << c.way << log;
        }
        // Right after the program has gone: no engine is left, not even the
        // one that would have gone on for ever.
        for (int pid : engines)
            EXPECT_FALSE(fs::exists("/proc/" + std::to_string(pid))) << c.way << ": engine " << pid << " is left";
    }
}
