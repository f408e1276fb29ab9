// The whole program started on a copy of data/ with one file damaged: missing,
// empty, cut, random bytes or plausible but wrong. Every row says the line
// the log must carry (naming the file), and how the program ends: it runs
// (draws frames, and Escape ends it) or it ends at once on its own. Rows
// that a unit test covers better are left to it (tests/view, tests/overlay,
// tests/rocket, tests/sound, tests/shell).
#include "ProgramHarness.h"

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

// A bitmap font with digits: FreeType opens it, the overlay cannot use it.
const char* const bitmapFont = "STARTFONT 2.1\nFONT -tavlo-test-medium-r-normal--8-80-75-75-c-80-iso10646-1\n"
                               "SIZE 8 75 75\nFONTBOUNDINGBOX 8 8 0 0\nSTARTPROPERTIES 2\nFONT_ASCENT 8\n"
                               "FONT_DESCENT 0\nENDPROPERTIES\nCHARS 1\nSTARTCHAR zero\nENCODING 48\n"
                               "SWIDTH 500 0\nDWIDTH 8 0\nBBX 8 8 0 0\nBITMAP\nFF\n81\n81\n81\n81\n81\n81\nFF\n"
                               "ENDCHAR\nENDFONT\n";

// A scratch copy of data/ and config/ to run the program in.
class DataCopy {
public:
    DataCopy() : dir(fs::temp_directory_path() / ("tavlo-data-files-" + std::to_string(::getpid())))
    {
        fs::remove_all(dir);
        fs::create_directories(dir);
        fs::copy(fs::path(TAVLO_SOURCE_DIR) / "data", dir / "data", fs::copy_options::recursive);
        fs::copy(fs::path(TAVLO_SOURCE_DIR) / "config", dir / "config", fs::copy_options::recursive);
    }
    ~DataCopy() { fs::remove_all(dir); }
    fs::path path(const std::string& relative) const { return dir / relative; }
    std::string folder() const { return dir.string(); }

private:
    fs::path dir;
};

enum class End {
    Runs,     // it draws frames and Escape ends it with 0
    Zero,     // the top document is not loaded: the orderly teardown and 0
    Failure,  // it cannot play: it ends at once with a failure status
};

struct Row {
    const char* name;
    const char* file;                              // under the copy
    std::function<void(const fs::path&)> damage;   // applied to the file
    const char* logged;                            // a regular expression the log must match
    End end;
};

void cutInHalf(const fs::path& path) { spill(path, slurp(path).substr(0, fs::file_size(path) / 2)); }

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
         R"(\[error\] Document 'data/gui/tavlo\.rml': not well-formed RML)", End::Zero},
        {"cut document", "data/gui/tavlo.rml", cutInHalf,
         R"(\[error\] Document 'data/gui/tavlo\.rml': not well-formed RML)", End::Zero},
        {"document of random bytes", "data/gui/tavlo.rml", [](const fs::path& p) { spill(p, noise(4000)); },
         R"(\[error\] Document 'data/gui/tavlo\.rml': not well-formed RML)", End::Zero},
        {"empty style sheet", "data/gui/tavlo.rcss", [](const fs::path& p) { spill(p, ""); }, "FPS: ", End::Runs},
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
        Program tavlo({}, copy.folder());
        if (row.end != End::Runs) {
            const int status = tavlo.waitForExit();
            EXPECT_EQ(status == 0, row.end == End::Zero) << status;
            EXPECT_TRUE(std::regex_search(tavlo.log(), std::regex(row.logged))) << tavlo.log();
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

// Without any style sheet the board still fills the window and takes the clicks.
TEST(ProgramDataFiles, BoardTakesClicksWithoutAStyleSheet)
{
    DataCopy copy;
    fs::remove(copy.path("data/gui/tavlo.rcss"));
    Program tavlo({"-v", "debug"}, copy.folder());
    ASSERT_FALSE(tavlo.window().empty()) << tavlo.log();
    ASSERT_TRUE(tavlo.waitForLog("FPS: ")) << tavlo.log();
    tavlo.playAt(512, 384);
    EXPECT_TRUE(tavlo.waitForLog(R"(MOVE to B K10, valid = true)")) << tavlo.log();
    std::this_thread::sleep_for(1500ms); // the frame for the move is on screen by then
    tavlo.screenshot(std::string(TAVLO_BINARY_DIR) + "/program-without-style-sheet.png");
    tavlo.key("Escape");
    EXPECT_EQ(tavlo.waitForExit(), 0);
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
