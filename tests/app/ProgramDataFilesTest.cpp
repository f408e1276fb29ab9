// The whole program started on a copy of data/ with one file damaged: missing,
// empty, cut, random bytes or plausible but wrong. Every row says the line
// the log must carry (naming the file), and how the program ends: it runs
// (draws frames, and Escape ends it) or it ends at once on its own. Rows
// that a unit test covers better are left to it (tests/view, tests/overlay,
// tests/rocket, tests/sound, tests/shell).
#include <csignal>
#include <optional>

#include <sys/resource.h>
#include <sys/stat.h>

#include "ProgramHarness.h"
#include "support/BitmapFont.h"

namespace bp = boost::process;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

std::string slurp(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void spill(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string noise(std::size_t size)
{
    std::string bytes;
    for (unsigned s = 99; bytes.size() < size;)
        bytes += static_cast<char>((s = s * 1103515245u + 12345u) >> 16);
    return bytes;
}

// A scratch copy of data/ and config/ to run the program in.
class DataCopy {
public:
    DataCopy()
    {
        fs::copy(fs::path(TAVLO_SOURCE_DIR) / "data", dir / "data", fs::copy_options::recursive);
        fs::copy(fs::path(TAVLO_SOURCE_DIR) / "config", dir / "config", fs::copy_options::recursive);
    }
    fs::path path(const std::string& relative) const { return dir / relative; }
    std::string folder() const { return dir.path().string(); }

private:
    ScratchFolder dir{"data-files"};
};

enum class End {
    Runs,     // it draws frames and Escape ends it with 0
    Unloaded, // the top document is not loaded: the box, the orderly teardown and a failure status
    Failure,  // it cannot play: it ends at once with a failure status
};

struct Row {
    const char* name;
    const char* file;                            // under the copy
    std::function<void(const fs::path&)> damage; // applied to the file
    const char* logged;                          // a regular expression the log must match
    End end;
    bool capped = false; // started under AddressSpaceCap
};

void cutInHalf(const fs::path& path) { spill(path, slurp(path).substr(0, fs::file_size(path) / 2)); }

// A FIFO that no one writes: a blocking open of it would wait for ever.
void fifo(const fs::path& path)
{
    fs::remove(path);
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
}

// A file without end.
void endless(const fs::path& path)
{
    fs::remove(path);
    fs::create_symlink("/dev/zero", path);
}

// The program's address space capped while it starts, so that a reader that
// took an endless file whole would end on a failed allocation instead of
// filling the machine's memory. The sanitizers need their huge mappings.
class AddressSpaceCap {
public:
    AddressSpaceCap()
    {
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
        ::getrlimit(RLIMIT_AS, &previous);
        const rlimit cap{rlim_t(6) << 30, previous.rlim_max};
        capped = ::setrlimit(RLIMIT_AS, &cap) == 0;
#endif
    }
    ~AddressSpaceCap()
    {
        if (capped)
            ::setrlimit(RLIMIT_AS, &previous);
    }

private:
    rlimit previous{};
    bool capped = false;
};

} // namespace

TEST(ProgramDataFiles, EachDamagedFileIsNamedAndTheProgramNeitherCrashesNorHangs)
{
    const Row rows[] = {
        // Once a stack overflow before the first frame.
        {"shader with a very long line", "data/glsl/geometry.glsl",
         [](const fs::path& p) { spill(p, std::string(30000, ' ') + "\n" + slurp(p)); },
         R"(Shader file data/glsl/geometry\.glsl line 1 refused: longer than 16384 characters)", End::Runs},
        {"include of a very long name", "data/glsl/fragment.glsl",
         [](const fs::path& p) { spill(p, slurp(p) + "#include \"" + std::string(20000, 'n') + "\"\n"); },
         R"(Shader file data/glsl/fragment\.glsl line \d+ refused: longer than 16384 characters)", End::Runs},
        {"missing scene shader", "data/glsl/fragment.glsl", [](const fs::path& p) { fs::remove(p); },
         R"(Shader file data/glsl/fragment\.glsl cannot be read)", End::Runs},
        {"missing include", "data/glsl/scene.glsl", [](const fs::path& p) { fs::remove(p); },
         R"(Shader file data/glsl/fragment\.glsl line \d+: the included file data/glsl/scene\.glsl cannot be read)",
         End::Runs},
        {"missing overlay shader", "data/glsl/overlay-fragment.glsl", [](const fs::path& p) { fs::remove(p); },
         R"(cannot go on: the overlay shader file data/glsl/overlay-fragment\.glsl cannot be read)", End::Failure},
        {"overlay shader of random bytes", "data/glsl/overlay-fragment.glsl",
         [](const fs::path& p) { spill(p, noise(3000)); },
         R"(cannot go on: the overlay shader file data/glsl/overlay-fragment\.glsl is refused: it is not UTF-8 text)",
         End::Failure},
        {"overlay shader that does not compile", "data/glsl/overlay-fragment.glsl",
         [](const fs::path& p) { spill(p, slurp(p) + "\nvoid broken() { x = ; }\n"); },
         R"(cannot go on: the overlay Fragment shader failed to compile: data/glsl/overlay-fragment\.glsl:\d+\()",
         End::Failure},
        {"overlay font of the wrong kind", "data/gui/default-font.ttf", [](const fs::path& p) { spill(p, bitmapFont); },
         R"(\[warning\] Overlay font data/gui/default-font\.ttf is not an outline font)", End::Runs},
        {"empty overlay font", "data/gui/default-font.ttf", [](const fs::path& p) { spill(p, ""); },
         R"(the overlay font data/gui/default-font\.ttf cannot be read)", End::Runs},
        {"cut sound", "data/sound/stone.wav", cutInHalf, R"(\[warning\] sound data/sound/stone\.wav is cut short)",
         End::Runs},
        {"sound of random bytes", "data/sound/collision.wav", [](const fs::path& p) { spill(p, noise(5000)); },
         R"(\[error\] sound data/sound/collision\.wav refused: it cannot be read)", End::Runs},
        // Once a black window for ever that ignored Escape.
        {"document without the game", "data/gui/tavlo.rml",
         [](const fs::path& p) {
             std::string text = slurp(p);
             const auto at = text.find("<game ");
             text.erase(at, text.find("</game>", at) + 7 - at);
             spill(p, text);
         },
         R"(\[error\] Document data/gui/tavlo\.rml: no element "game"; nothing to play)", End::Runs},
        {"empty document", "data/gui/tavlo.rml", [](const fs::path& p) { spill(p, ""); },
         R"(\[error\] Document 'data/gui/tavlo\.rml': not well-formed RML)", End::Unloaded},
        {"cut document", "data/gui/tavlo.rml", cutInHalf,
         R"(\[error\] Document 'data/gui/tavlo\.rml': not well-formed RML)", End::Unloaded},
        {"document of random bytes", "data/gui/tavlo.rml", [](const fs::path& p) { spill(p, noise(4000)); },
         R"(\[error\] Document 'data/gui/tavlo\.rml': not well-formed RML)", End::Unloaded},
        {"empty style sheet", "data/gui/tavlo.rcss", [](const fs::path& p) { spill(p, ""); },
         R"(\[warning\] Document '.*data/gui/tavlo\.rml': style sheet '.*data/gui/tavlo\.rcss' is empty)", End::Runs},
        {"style sheet that hides the board", "data/gui/tavlo.rcss",
         [](const fs::path& p) { spill(p, slurp(p) + "game { display: none; }\n"); },
         R"(\[error\] The board has no room: the style sheet hides it)", End::Runs},
        {"style sheet that shrinks the board", "data/gui/tavlo.rcss",
         [](const fs::path& p) { spill(p, slurp(p) + "game { height: 10px; }\n"); },
         R"(\[error\] The board has no room: it takes 1024 x 10 of the 1024 x 768 window)", End::Runs},
        // Each once an open that never returned: the window never answered Escape.
        {"shader that is a FIFO", "data/glsl/fragment.glsl", fifo,
         R"(Shader file data/glsl/fragment\.glsl refused: it is a FIFO)", End::Runs},
        {"include that is a FIFO", "data/glsl/scene.glsl", fifo,
         R"(Shader file data/glsl/fragment\.glsl line \d+: the included file data/glsl/scene\.glsl refused: it is a FIFO)",
         End::Runs},
        {"overlay shader that is a FIFO", "data/glsl/overlay-atlas.glsl", fifo,
         R"(cannot go on: the overlay shader file data/glsl/overlay-atlas\.glsl is refused: it is a FIFO)",
         End::Failure},
        {"sound that is a FIFO", "data/sound/stone.wav", fifo,
         R"(\[error\] sound data/sound/stone\.wav refused: it cannot be read: it is a FIFO)", End::Runs},
        {"overlay font that is a FIFO", "data/gui/default-font.ttf", fifo,
         R"(the overlay font data/gui/default-font\.ttf cannot be read: it is a FIFO)", End::Runs},
        {"GUI font that is a FIFO", "data/gui/LinLibertine_RB.otf", fifo,
         R"(\[error\] GUI file .*data/gui/LinLibertine_RB\.otf refused: it is a FIFO)", End::Runs},
        {"style sheet that is a FIFO", "data/gui/tavlo.rcss", fifo,
         R"(\[error\] GUI file .*data/gui/tavlo\.rcss refused: it is a FIFO)", End::Runs},
        {"document that is a FIFO", "data/gui/tavlo.rml", fifo,
         R"(\[error\] GUI file .*data/gui/tavlo\.rml refused: it is a FIFO)", End::Unloaded},
        // Each once read until the kernel ended the program (over 10 GB).
        {"shader without end", "data/glsl/fragment.glsl", endless,
         R"(Shader file data/glsl/fragment\.glsl refused: it is a device)", End::Runs, true},
        {"include without end", "data/glsl/geometry.glsl", endless,
         R"(the included file data/glsl/geometry\.glsl refused: it is a device)", End::Runs, true},
        {"overlay shader without end", "data/glsl/overlay-vertex.glsl", endless,
         R"(cannot go on: the overlay shader file data/glsl/overlay-vertex\.glsl is refused: it is a device)",
         End::Failure, true},
        {"style sheet without end", "data/gui/tavlo.rcss", endless,
         R"(\[error\] GUI file .*data/gui/tavlo\.rcss refused: it is a device)", End::Runs, true},
        // Once a window frozen for 73 s while the compiler ran on the UI thread.
        {"big shader", "data/glsl/scene.glsl",
         [](const fs::path& p) {
             std::string text = slurp(p);
             for (int i = 0; text.size() < (2u << 20); ++i)
                 text += "float pad" + std::to_string(i) + "(float x) { return sin(x) * 0.5 + cos(x * 2.0); }\n";
             spill(p, text);
         },
         R"(the included file data/glsl/scene\.glsl refused: it is larger than 49152 bytes)", End::Runs},
        // Once reported at a line of the including file, or cut the text short.
        {"include that is empty", "data/glsl/board.glsl", [](const fs::path& p) { spill(p, ""); },
         R"(the included file data/glsl/board\.glsl refused: it is empty)", End::Runs},
        {"include with a NUL byte", "data/glsl/geometry.glsl",
         [](const fs::path& p) { spill(p, slurp(p).insert(100, 1, '\0')); },
         R"(the included file data/glsl/geometry\.glsl refused: it holds a NUL byte at line \d+)", End::Runs},
        {"include in UTF-16", "data/glsl/board.glsl",
         [](const fs::path& p) {
             std::string wide = "\xff\xfe";
             for (const char c : slurp(p))
                 wide += std::string{c, '\0'};
             spill(p, wide);
         },
         R"(the included file data/glsl/board\.glsl refused: it is not UTF-8 text at line 1)", End::Runs},
        {"include that is a directory", "data/glsl/geometry.glsl",
         [](const fs::path& p) {
             fs::remove(p);
             fs::create_directory(p);
         },
         R"(the included file data/glsl/geometry\.glsl refused: it is a directory)", End::Runs},
        {"top shader that is a directory", "data/glsl/vertex.glsl",
         [](const fs::path& p) {
             fs::remove(p);
             fs::create_directory(p);
         },
         R"(Shader file data/glsl/vertex\.glsl refused: it is a directory)", End::Runs},
        // Once named "(overlay prelude)" or "(GLyphy SDF GLSL)".
        {"empty overlay vertex shader", "data/glsl/overlay-vertex.glsl", [](const fs::path& p) { spill(p, ""); },
         R"(cannot go on: the overlay shader file data/glsl/overlay-vertex\.glsl is refused: it is empty)",
         End::Failure},
        {"cut overlay atlas shader", "data/glsl/overlay-atlas.glsl", cutInHalf,
         R"(cannot go on: the overlay Fragment shader failed to compile.*data/glsl/overlay-atlas\.glsl)", End::Failure},
        {"overlay fragment shader without main", "data/glsl/overlay-fragment.glsl",
         [](const fs::path& p) { spill(p, "uniform float unused;\n"); },
         R"(cannot go on: the overlay shader program of .*data/glsl/overlay-fragment\.glsl)", End::Failure},
        // Once taken silently.
        {"GUI font of the wrong kind", "data/gui/LinLibertine_R.otf", [](const fs::path& p) { spill(p, bitmapFont); },
         R"(\[error\] Font '.*data/gui/LinLibertine_R\.otf': not a scalable Unicode font)", End::Runs},
        {"cut GUI font", "data/gui/LinLibertine_R.otf", cutInHalf,
         R"(\[(warning|error)\] Font '.*data/gui/LinLibertine_R\.otf': )", End::Runs},
        {"missing data folder", "data", [](const fs::path& p) { fs::remove_all(p); },
         R"(\[critical\] Tavlo cannot go on: there is no data/ folder beside the program or in the working directory)",
         End::Unloaded},
        {"missing style sheet", "data/gui/tavlo.rcss", [](const fs::path& p) { fs::remove(p); },
         R"(\[error\] .*style sheet '.*data/gui/tavlo\.rcss' cannot be opened)", End::Runs},
        {"cut style sheet", "data/gui/tavlo.rcss", cutInHalf, R"(\[error\] .*data/gui/tavlo\.rcss:\d+: )", End::Runs},
        // Once 23 s of a blank window at 40,000 rules.
        {"huge style sheet", "data/gui/tavlo.rcss",
         [](const fs::path& p) {
             std::string text = slurp(p);
             for (int i = 0; i < 200000; ++i)
                 text += ".unused" + std::to_string(i) + " { width: 1px; }\n";
             text += "#title { colour: red; }\n";
             spill(p, text);
         },
         R"(\[warning\] .*data/gui/tavlo\.rcss:\d+: 'colour: red' ignored)", End::Runs},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        DataCopy copy;
        row.damage(copy.path(row.file));
        std::optional<AddressSpaceCap> cap;
        if (row.capped)
            cap.emplace();
        Program tavlo({}, copy.folder());
        cap.reset();
        if (row.end != End::Runs) {
            const int status = tavlo.waitForExit();
            EXPECT_NE(status, 0);
            EXPECT_TRUE(std::regex_search(tavlo.log(), std::regex(row.logged))) << tavlo.log();
            // The reason is shown to a user who has no console, too.
            EXPECT_GE(tavlo.errorBoxesClosed(), 1);
            continue;
        }
        ASSERT_FALSE(tavlo.window().empty()) << tavlo.log();
        EXPECT_TRUE(tavlo.waitForLog(row.logged, 30s)) << tavlo.log();
        // Frames keep coming (the rate line is written once a second); with no game, the window stays open.
        if (std::string(row.name) != "document without the game") {
            EXPECT_TRUE(tavlo.waitForLog("FPS: ", 30s)) << tavlo.log();
        }
        tavlo.key("Escape");
        EXPECT_EQ(tavlo.waitForExit(), 0) << tavlo.log();
    }
}

// Whatever the style sheet says of the game's parents, or without one, the
// board fills the window and takes the clicks.
TEST(ProgramDataFiles, BoardTakesClicksWhateverTheStyleSheetSaysOfItsParents)
{
    const struct {
        const char* name;
        std::function<void(const fs::path&)> damage;
    } cases[] = {
        {"no style sheet", [](const fs::path& p) { fs::remove(p); }},
        {"empty style sheet", [](const fs::path& p) { spill(p, ""); }},
        // Once a board 0 pixels high: no click reached it.
        {"without the body rule",
         [](const fs::path& p) {
             std::string text = slurp(p);
             text.erase(0, text.find('}') + 1);
             spill(p, text);
         }},
        {"body rule swallowed by the rule before it",
         [](const fs::path& p) { spill(p, "#title { color: red;\n" + slurp(p)); }},
        {"body of no height", [](const fs::path& p) { spill(p, slurp(p) + "body { height: 0; }\n"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DataCopy copy;
        c.damage(copy.path("data/gui/tavlo.rcss"));
        Program tavlo({"-v", "debug"}, copy.folder());
        ASSERT_FALSE(tavlo.window().empty()) << tavlo.log();
        ASSERT_TRUE(tavlo.waitForLog("FPS: ")) << tavlo.log();
        ASSERT_TRUE(tavlo.waitForReady()) << tavlo.log();
        tavlo.playAt(512, 384);
        EXPECT_TRUE(tavlo.waitForLog(R"(MOVE to B K10, valid = true)")) << tavlo.log();
        EXPECT_FALSE(std::regex_search(tavlo.log(), std::regex("The board has no room"))) << tavlo.log();
        if (std::string(c.name) == "no style sheet") {
            EXPECT_TRUE(tavlo.waitForStill(tavlo.logMark())) << "the frames for the move did not end";
            tavlo.screenshot(std::string(TAVLO_BINARY_DIR) + "/program-without-style-sheet.png");
        }
        tavlo.key("Escape");
        EXPECT_EQ(tavlo.waitForExit(), 0);
    }
}

// However ALSA's configuration fails, the program ends with its message in the
// box (once an assertion inside the audio library: no message, no box).
TEST(ProgramDataFiles, AudioConfigurationThatYieldsNoDeviceEndsWithTheMessage)
{
    DataCopy copy;
    spill(copy.path("empty-alsa.conf"), "");
    spill(copy.path("no-default-alsa.conf"), "pcm.other { type null }\n");
    ASSERT_EQ(::mkfifo(copy.path("fifo-alsa.conf").c_str(), 0600), 0);
    const struct {
        const char* name;
        std::string config;
        const char* fault;
    } cases[] = {
        {"empty configuration", copy.path("empty-alsa.conf").string(), "has no default sound device"},
        {"missing configuration", copy.path("nowhere.conf").string(), "has no default sound device"},
        {"no default device", copy.path("no-default-alsa.conf").string(), "has no default sound device"},
        {"configuration that is a FIFO", copy.path("fifo-alsa.conf").string(), "is no regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Program tavlo({}, copy.folder(), c.config);
        const int status = tavlo.waitForExit(60s);
        EXPECT_NE(status, 0);
        EXPECT_NE(status, 128 + SIGABRT);
        EXPECT_TRUE(std::regex_search(
            tavlo.log(), std::regex(std::string(R"(\[critical\] Tavlo cannot go on: Unable to open stream for output: )"
                                                R"(the ALSA configuration .* \(ALSA_CONFIG_PATH\) )") +
                                    c.fault)))
            << tavlo.log();
        EXPECT_GE(tavlo.errorBoxesClosed(), 1);
    }
}

// Started with its standard descriptors closed (as a launcher may), the program
// does not write its log into whatever file takes them next: it starts and ends.
TEST(ProgramDataFiles, StartsAndEndsWithTheStandardDescriptorsClosed)
{
    DataCopy copy;
    auto env = boost::this_process::environment();
    env["ALSA_CONFIG_PATH"] = testFile("sound/capture-device.conf"); // no capture FIFO: samples go to /dev/null
    env["SDL_VIDEODRIVER"] = "x11";
    bp::child child(program, env, bp::start_dir(copy.folder()), bp::std_in.close(), bp::std_out.close(),
                    bp::std_err.close());
    std::string window;
    for (int i = 0; i < 300 && window.empty() && child.running(); ++i) {
        std::istringstream(run("xdotool search --onlyvisible --name '^Tavlo$'")) >> window;
        if (window.empty())
            std::this_thread::sleep_for(100ms);
    }
    ASSERT_FALSE(window.empty()) << "no window";
    // Once the display connection took descriptors 0 and 1, and the log went into it.
    for (const char* fd : {"0", "1", "2"})
        EXPECT_EQ(fs::read_symlink(fs::path("/proc") / std::to_string(child.id()) / "fd" / fd), "/dev/null") << fd;
    std::this_thread::sleep_for(1s);
    run("xdotool key --window " + window + " Escape");
    std::error_code error;
    for (int i = 0; i < 1000 && child.running(error); ++i)
        std::this_thread::sleep_for(20ms);
    ASSERT_FALSE(child.running(error)) << "Escape unanswered";
    EXPECT_EQ(child.exit_code(), 0);
}

// The shipped files start the program without a single warning.
TEST(ProgramDataFiles, ShippedFilesStartWithoutAWarning)
{
    DataCopy copy;
    Program tavlo({}, copy.folder());
    ASSERT_FALSE(tavlo.window().empty()) << tavlo.log();
    ASSERT_TRUE(tavlo.waitForLog("FPS: ")) << tavlo.log();
    tavlo.key("Escape");
    EXPECT_EQ(tavlo.waitForExit(), 0);
    EXPECT_FALSE(std::regex_search(tavlo.log(), std::regex(R"(\[(warning|error|critical)\])"))) << tavlo.log();
}
