// The scene's shader files damaged one at a time: each gives lines that name
// the file (and the line where one is known), and the scene goes on.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>

#include "support/LogCapture.h"
#include "support/ScratchFolder.h"
#include "view/ShaderSource.h"
#include "view/ViewRig.h"

namespace fs = std::filesystem;

namespace {

// Copies the shader folder to a scratch directory, damages one file there, rebuilds scene mode 0
// and checks the error log and the resulting program. Relative paths tie the steps together: the
// copy switches the working directory, so the damage and the scene's own loading reach the same
// scratch files. The line count must be taken before the damage, and log capture must start before
// the rebuild.
std::string slurp(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The working directory at a copy of the shipped data/glsl/ for its lifetime.
class GlslCopy {
public:
    GlslCopy()
        : previous(fs::current_path())
    {
        fs::create_directories(dir / "data");
        // The copy creates the last folder but not its parents, so "data" has to exist first.
        fs::copy(previous / "data/glsl", dir / "data/glsl");
        fs::current_path(dir.path());
    }
    // Runs before the members are destroyed, so the process has left the scratch folder by the
    // time dir goes.
    ~GlslCopy() { fs::current_path(previous); }

private:
    // Declared before dir, so it is also initialised first.
    fs::path previous;
    ScratchFolder dir{"scene-files"};
};

enum class Damage { Missing, Empty, Cut, Random, LongBlankLine, LongIncludeName };

void damage(const std::string& path, Damage how)
{
    const std::string text = slurp(path);
    std::string bytes;
    switch (how) {
    // Returns early because the write at the end would create the file again.
    case Damage::Missing: fs::remove(path); return;
    case Damage::Empty: break;
    case Damage::Cut: bytes = text.substr(0, text.size() / 2); break;
    case Damage::Random:
        // The fixed seed and wrapping unsigned arithmetic give the same 3000 bytes on every run;
        // the first is 108.
        for (unsigned i = 0, s = 7; i < 3000; ++i)
            bytes += static_cast<char>((s = s * 1103515245u + 12345u) >> 16);
        break;
    case Damage::LongBlankLine: bytes = text + std::string(30000, ' ') + "\n"; break;
    case Damage::LongIncludeName: bytes = text + "#include \"" + std::string(30000, 'x') + ".glsl\"\n"; break;
    }
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Counts newlines, so a last line without one is not counted.
int lineCount(const std::string& path)
{
    const std::string text = slurp(path);
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

} // namespace

TEST(SceneFiles, EachDamagedFileIsNamed)
{
    // One rig serves all cases, so the later ones that expect a complete program also show that
    // the scene recovers from earlier failed builds.
    ViewRig rig;
    ASSERT_TRUE(rig.ok()) << rig.gl.error();
    struct Case {
        const char* file;
        Damage how;
        std::vector<std::string> errors; // each must appear once, at error level; "@" is the file's last line + 1
        bool builds;
    };
    const Case cases[] = {
        {"fragment.glsl",
         Damage::Missing,
         {"Shader file data/glsl/fragment.glsl cannot be read",
          "Fragment Shader [data/glsl/fragment.glsl] failed to compile. Err 0"},
         false},
        {"vertex.glsl", Damage::Empty, {"Vertex shader [data/glsl/vertex.glsl] failed to compile. Err 0"}, false},
        {"scene.glsl",
         Damage::Missing,
         {"Shader file data/glsl/fragment.glsl line 7: the included file data/glsl/scene.glsl cannot be read",
          "Fragment Shader [data/glsl/fragment.glsl] failed to compile. Err 0"},
         false},
        {"board.glsl", Damage::Cut, {"Fragment Shader [data/glsl/fragment.glsl] failed to compile. Err 0"}, false},
        {"fragment.glsl",
         Damage::Random,
         {"Fragment Shader [data/glsl/fragment.glsl] failed to compile. Err 0"},
         false},
        {"geometry.glsl",
         Damage::LongBlankLine,
         {"Shader file data/glsl/geometry.glsl line @ refused: longer than 16384 characters"},
         true},
        {"board.glsl",
         Damage::LongIncludeName,
         {"Shader file data/glsl/board.glsl line @ refused: longer than 16384 characters"},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + std::to_string(static_cast<int>(c.how)));
        // A new copy per case keeps one case's damage out of the next.
        GlslCopy copy;
        const std::string path = std::string("data/glsl/") + c.file;
        // The number of the line that damage() appends: a file of 40 newline-ended lines gives 41.
        const int next = lineCount(path) + 1;
        damage(path, c.how);
        LogCapture log;
        rig.view->scene.sceneInit(0);
        // Taken by value, since the table is const and "@" is replaced in place.
        for (std::string error : c.errors) {
            if (const auto at = error.find('@'); at != std::string::npos)
                error.replace(at, 1, std::to_string(next));
            EXPECT_EQ(log.count(error, spdlog::level::err), 1) << error;
        }
        EXPECT_EQ(programComplete(rig.view->scene.program), c.builds);
        // A compile error of the scene says where it is.
        for (const auto& line : log.lines())
            if (line.text.rfind("shaderCompileFromString(): Unable to compile: ", 0) == 0) {
                EXPECT_NE(line.text.find("data/glsl/"), std::string::npos) << line.text;
            }
    }
}
