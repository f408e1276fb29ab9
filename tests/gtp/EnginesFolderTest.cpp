/*
 * Builds throwaway engines folders, constructs a GameThread on them and checks the roster it
 * loads, the lines it logs and the errors it throws. Folder entries are text files that mostly
 * describe the fake engine, so names, flags and failures are set per test. The GameThread
 * constructor does the loading, so the entries must be written and the LogCapture must exist
 * before it runs. A folder that gives no working referee ends in a RosterError, while another
 * engine that fails to start only lands in leftOut and a warning.
 */
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/GameThread.h"
#include "game/TavloModel.h"
#include "gtp/GtpEngine.h"
#include "support/FakeEngineEntry.h"
#include "support/LogCapture.h"
#include "support/ScratchFolder.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// A scratch folder holding an engines folder and whatever lies beside it.
struct Scratch {
    // Members are initialised in the order they are declared: root reads folder, and engines reads
    // root, so the order must stay.
    ScratchFolder folder{"folder"};
    fs::path root = folder.path();
    fs::path engines = root / "engines.enabled";
    Scratch() { fs::create_directories(engines); }
};

// Counts the lines of exactly this level that contain the fragment. A fragment is enough where the
// rest of the line may hold scratch paths that differ in every run.
int countContaining(const LogCapture& log, const std::string& fragment, spdlog::level::level_enum level)
{
    int n = 0;
    for (const auto& line : log.lines())
        n += line.level == level && line.text.find(fragment) != std::string::npos;
    return n;
}

} // namespace

TEST(EnginesFolder, WhichFilesAreEnginesAndWhichIsTheReferee)
{
    struct Entry {
        const char* file;
        const char* name;
        // Any non-zero value marks a referee: the "three referees" row uses 2, 1 and -1, and
        // expects A to win and two warnings, one each for B and C.
        int flag;
    };
    struct Case {
        const char* what;
        std::vector<Entry> entries;
        std::vector<std::string> folders; // sub-folders, each holding a referee entry
        std::vector<std::string> engines; // the display names loaded, in order
        const char* referee;
        int skipped;         // debug lines
        int refereeWarnings; // warnings naming a second referee
    } cases[] = {
        {"file-name order", {{"c", "C", 0}, {"a", "A", 0}, {"b", "B", 1}}, {}, {"A", "B", "C"}, "B", 0, 0},
        {"two referees", {{"zeta", "Zeta", 1}, {"alpha", "Alpha", 1}}, {}, {"Alpha", "Zeta"}, "Alpha", 0, 1},
        {"three referees", {{"b", "B", 2}, {"a", "A", 1}, {"c", "C", -1}}, {}, {"A", "B", "C"}, "A", 0, 2},
        {"hidden file", {{".hidden", "Hidden", 1}, {"main", "Main", 1}}, {}, {"Main"}, "Main", 1, 0},
        {"editor backup",
         {{"gnugo~", "Backup", 1}, {"gnugo", "GNU Go", 0}, {"ref", "Ref", 1}},
         {},
         {"GNU Go", "Ref"},
         "Ref",
         1,
         0},
        {"sub-folder", {{"b", "B", 1}}, {"a"}, {"B"}, "B", 1, 0},
        {"hidden sub-folder", {{"b", "B", 1}}, {".git"}, {"B"}, "B", 1, 0},
    };
    for (const auto& c : cases) {
        Scratch scratch;
        // Files are created in the row's order, not sorted: the first row writes c, a, b and
        // expects A, B, C, so a roster in creation order would fail.
        for (const auto& e : c.entries)
            std::ofstream(scratch.engines / e.file) << fakeEngineDescription(e.name, e.flag);
        for (const auto& folder : c.folders) {
            // The inner entry is flagged as referee, and folder "a" sorts before file "b". A
            // loader that went into sub-folders would therefore show "Inner" in the names and make
            // it the referee.
            fs::create_directories(scratch.engines / folder);
            std::ofstream(scratch.engines / folder / "inner") << fakeEngineDescription("Inner", 1);
        }
        LogCapture log;
        TavloModel model(nullptr, 19, 0, 0);
        GameThread game(&model, &GtpEngine::create, scratch.engines.string());

        std::vector<std::string> names;
        for (const auto* engine : game.engines)
            names.push_back(engine->getName());
        EXPECT_EQ(names, c.engines) << c.what;
        // Fatal, because the next line dereferences the pointer. It ends the whole test, so later
        // rows do not run after such a failure.
        ASSERT_NE(game.getReferee(), nullptr) << c.what;
        EXPECT_EQ(game.getReferee()->getName(), c.referee) << c.what;
        EXPECT_EQ(countContaining(log, "Engines folder: skipping", spdlog::level::debug), c.skipped) << c.what;
        EXPECT_EQ(countContaining(log, "is marked as referee too", spdlog::level::warn), c.refereeWarnings) << c.what;

        // Each engine keeps the entry it was started from.
        ASSERT_EQ(game.engineEntries.size(), game.engines.size()) << c.what;
        // engines and engineEntries run in parallel: the same index must mean the same engine.
        for (size_t i = 0; i < game.engines.size(); ++i) {
            EXPECT_EQ(game.engineEntries[i].name, game.engines[i]->getName()) << c.what;
            EXPECT_EQ(game.engineEntries[i].exe, fakeName) << c.what;
            EXPECT_EQ(game.engineEntries[i].dir, fakeDir) << c.what;
        }
    }
}

TEST(EnginesFolder, SecondRefereeWarningNamesBothFiles)
{
    Scratch scratch;
    // The later file name is written first, so "alpha" can only win by its name.
    std::ofstream(scratch.engines / "zeta") << fakeEngineDescription("Zeta", 1);
    std::ofstream(scratch.engines / "alpha") << fakeEngineDescription("Alpha", 1);
    LogCapture log;
    TavloModel model(nullptr, 19, 0, 0);
    GameThread game(&model, &GtpEngine::create, scratch.engines.string());
    EXPECT_EQ(log.count("Engines folder: " + (scratch.engines / "zeta").string() + " is marked as referee too; " +
                            (scratch.engines / "alpha").string() + " stays the referee",
                        spdlog::level::warn),
              1);
}

TEST(EnginesFolder, LinksToFilesCountAndKeepTheirArguments)
{
    Scratch scratch;
    // The file lies outside the engines folder and is reached only through the link. The two
    // blanks between the options are deliberate: the arguments must come back unchanged, not split
    // and joined again.
    std::ofstream(scratch.root / "available") << fakeEngineDescription("Linked", 1, "--crlf  --delay-ms 0");
    fs::create_symlink(scratch.root / "available", scratch.engines / "linked");
    // A link may be created without its target. This one must not count as an engine, hence the
    // expected size of 1.
    fs::create_symlink(scratch.root / "nowhere", scratch.engines / "dangling");
    TavloModel model(nullptr, 19, 0, 0);
    GameThread game(&model, &GtpEngine::create, scratch.engines.string());
    ASSERT_EQ(game.engines.size(), 1u);
    EXPECT_EQ(game.getReferee()->getName(), "Linked");
    EXPECT_EQ(game.engineEntries[0].args, "--crlf  --delay-ms 0");
}

// An engine that cannot start is left out with a warning; only the referee
// is needed for a game, and without it the roster cannot be built.
TEST(EnginesFolder, AnEngineThatCannotStartIsLeftOutUnlessItIsTheReferee)
{
    struct Case {
        const char* what;
        const char* options;
        const char* exe; // nullptr: the fake engine
        // A part of the expected message. The "500 ms" in some rows is the bound that the factory
        // below passes to GtpEngine::start, so the two must change together.
        const char* reason;
    } cases[] = {
        {"dead at start", "--exit-at-start", nullptr, "ended or gave no reply to its first command"},
        {"junk", "--junk", nullptr, "only lines that are not GTP"},
        {"silent", "--silent --ignore-term", nullptr, "ended or gave no reply to its first command within 500 ms"},
        {"slow", "--slow-first-ms 3000", nullptr, "ended or gave no reply to its first command within 500 ms"},
        {"missing", "", "no-such-engine", "cannot find engine 'no-such-engine'"},
        {"not executable", "", "plain-file", "is not executable"},
    };
    for (const auto& c : cases) {
        // Each failure is tried in both roles. "Good" takes the opposite flag, so there is exactly
        // one referee in either run.
        for (const bool asReferee : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (asReferee ? ", as referee" : ""));
            Scratch scratch;
            // A file written by a stream gets no execute permission, which is what the "not
            // executable" row needs.
            std::ofstream(scratch.root / "plain-file") << "not a program\n";
            // "a" starts fine; as the referee it must not outlive the failure of "b".
            std::ofstream(scratch.engines / "a") << fakeEngineDescription("Good", asReferee ? 0 : 1);
            // Spelled out by hand when the row names its own program: folder, program, empty
            // arguments, name and flag, one per line.
            const std::string bad =
                c.exe ? scratch.root.string() + "\n" + c.exe + "\n\nBad\n" + (asReferee ? "1" : "0") + "\n"
                      : fakeEngineDescription("Bad", asReferee ? 1 : 0, c.options);
            std::ofstream(scratch.engines / "b") << bad;
            std::vector<int> pids;
            EngineFactory quick = [&](const std::string& name, const std::string& exe, const std::string& args,
                                      const std::string& dir) -> std::unique_ptr<Engine> {
                auto engine = GtpEngine::start(name, exe, args, dir, 500ms, 5s);
                // Reached only for an engine that did start, so in the referee runs the list holds
                // just the process of "a".
                pids.push_back(engine->processId());
                return engine;
            };
            const std::string expected = "Cannot start engine '" + std::string(c.exe ? c.exe : fakeName.c_str()) +
                                         "' of " + (scratch.engines / "b").string() + ": ";
            LogCapture log;
            TavloModel model(nullptr, 19, 0, 0);
            if (asReferee) {
                try {
                    GameThread game(&model, quick, scratch.engines.string());
                    ADD_FAILURE() << "the roster was built without its referee";
                } catch (const RosterError& error) {
                    const std::string text = error.what();
                    EXPECT_EQ(text.rfind(expected, 0), 0u) << text;
                    EXPECT_NE(text.find(c.reason), std::string::npos) << text;
                    EXPECT_NE(text.find("(the referee)"), std::string::npos) << text;
                    EXPECT_EQ(log.count(text, spdlog::level::err), 1);
                }
                ASSERT_EQ(pids.size(), 1u);
                // The throwing constructor leaves no GameThread whose destructor could stop "a",
                // so the process must be ended on the way out. An ended child keeps its /proc
                // entry until it is waited for, so this checks that too.
                EXPECT_FALSE(fs::exists("/proc/" + std::to_string(pids[0])));
                continue;
            }
            GameThread game(&model, quick, scratch.engines.string());
            ASSERT_EQ(game.engines.size(), 1u);
            EXPECT_EQ(game.getReferee()->getName(), "Good");
            EXPECT_EQ(game.leftOut, std::vector<std::string>{"Bad"});
            // "; left out" is 10 characters long. The size is tested before the substr because a
            // shorter line would make the subtraction wrap and substr throw.
            int warnings = 0;
            for (const auto& line : log.lines())
                warnings += line.level == spdlog::level::warn && line.text.rfind(expected, 0) == 0 &&
                            line.text.find(c.reason) != std::string::npos && line.text.size() > 10 &&
                            line.text.substr(line.text.size() - 10) == "; left out";
            EXPECT_EQ(warnings, 1);
            EXPECT_TRUE(game.reportLeftOutEngines());
            std::lock_guard lock(model.modelLock);
            EXPECT_EQ(model.record.message, GameMessage::EngineLeftOut);
            EXPECT_EQ(model.record.messageSubject, "Bad");
        }
    }
}

// Names from the folder reach the log and the messages escaped and cut.
TEST(EnginesFolder, NamesFromABinaryFileAreShownEscaped)
{
    Scratch scratch;
    std::ofstream(scratch.engines / "a") << fakeEngineDescription("Good", 1);
    // The literal is split after \x7f because E and F are hex digits and would otherwise be read
    // as part of the escape.
    std::string binary =
        "\x7f"
        "ELF\x02\x01\x01\n";
    // Read as an entry, the junk gives a folder, a program name of over 300 bytes, no arguments, a
    // name with control bytes and flag 0. The flag matters: as referee its failure would throw.
    binary += "\x1b[2J\xff\xfe" + std::string(300, 'A') + "\n\n\x01\x02name\n0\n";
    std::ofstream(scratch.engines / "b", std::ios::binary) << binary;
    LogCapture log;
    TavloModel model(nullptr, 19, 0, 0);
    GameThread game(&model, &GtpEngine::create, scratch.engines.string());
    ASSERT_EQ(game.leftOut.size(), 1u);
    EXPECT_EQ(game.leftOut[0], "\\x01\\x02name");
    int warnings = 0;
    for (const auto& line : log.lines()) {
        if (line.text.rfind("Cannot start engine '", 0) != 0)
            continue;
        ++warnings;
        // The cast is needed where char is signed: the UTF-8 bytes of the ellipsis would be
        // negative there and pass for control characters.
        for (const char c : line.text)
            EXPECT_FALSE(static_cast<unsigned char>(c) < 0x20 || c == 0x7f) << line.text;
        // Escaped, the start takes 15 characters: 4 for \x1b, 3 for [2J and 4 each for \xff and
        // \xfe. That leaves 65 of the 300 A's before the cut at 80, then the ellipsis.
        EXPECT_NE(line.text.find("'\\x1b[2J\\xff\\xfe" + std::string(80 - 15, 'A') + "\u2026'"), std::string::npos)
            << line.text;
    }
    // Also makes sure the checks inside the loop ran at all.
    EXPECT_EQ(warnings, 1);
}

TEST(EnginesFolder, AMissingFolderIsSaidSo)
{
    Scratch scratch;
    std::ofstream(scratch.root / "file") << "";
    struct Case {
        std::string folder;
        std::string message;
    } cases[] = {
        {(scratch.root / "nowhere").string(),
         "The engines folder " + (scratch.root / "nowhere").string() + " is missing"},
        {(scratch.root / "file").string(),
         "The engines folder " + (scratch.root / "file").string() + " is not a folder"},
        {scratch.engines.string(), "No engine in " + scratch.engines.string() + " is marked as referee: cannot play"},
    };
    // The last row is an existing but empty folder: it passes the folder checks and fails only for
    // want of a referee.
    for (const auto& c : cases) {
        LogCapture log;
        TavloModel model(nullptr, 19, 0, 0);
        try {
            GameThread game(&model, &GtpEngine::create, c.folder);
            ADD_FAILURE() << c.folder << ": the roster was built";
        } catch (const RosterError& error) {
            // Compares the text, not pointers, since message is a std::string.
            EXPECT_EQ(error.what(), c.message);
            EXPECT_EQ(log.count(c.message, spdlog::level::err), 1);
        }
    }
}
