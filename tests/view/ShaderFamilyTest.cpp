#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>

#include "view/ShaderSource.h"

namespace {
// The top-level functions of a GLSL file by name: from the line that opens
// one up to its closing brace at the start of a line.
std::map<std::string, std::string> functions(const std::string& source)
{
    static const std::regex opening(R"(^(?:float|int|bool|vec[234]|ivec4|mat2|Hit) (\w+)\()");
    std::map<std::string, std::string> out;
    size_t at = 0;
    while (at < source.size()) {
        const size_t end = source.find('\n', at);
        const std::string line = source.substr(at, end - at);
        std::smatch m;
        if (std::regex_search(line, m, opening)) {
            const bool oneLine = line.back() == '}';
            const size_t close = oneLine ? end : source.find("\n}\n", at) + 2;
            out[m[1]] = source.substr(at, close - at);
            at = close + 1;
            continue;
        }
        if (end == std::string::npos)
            break;
        at = end + 1;
    }
    return out;
}
} // namespace

class ShaderFamily : public testing::TestWithParam<const char*> {};

// The 3D and anaglyph modes include the scene's functions; the flat modes
// carry copies of the few they need, and a change must reach every copy.
TEST_P(ShaderFamily, SharedFunctionsMatchTheSceneOfTheThreeDMode)
{
    const auto scene = functions(readShaderFile("data/glsl/fragment.glsl"));
    const auto mode = functions(readShaderFile(GetParam()));
    ASSERT_GT(scene.size(), 10u);
    int shared = 0;
    for (const auto& [name, body] : mode) {
        const auto it = scene.find(name);
        if (it == scene.end())
            continue;
        ++shared;
        EXPECT_EQ(body, it->second) << name;
    }
    EXPECT_GE(shared, 5);
}

INSTANTIATE_TEST_SUITE_P(Files, ShaderFamily,
                         testing::Values("data/glsl/fragment.anaglyph.glsl", "data/glsl/fragment.2D.glsl",
                                         "data/glsl/fragment.25D.glsl"));

TEST(ShaderSource, IncludesAreExpandedBesideTheIncludingFile)
{
    const auto dir = std::filesystem::temp_directory_path() / ("tavlo-include-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "main.glsl") << "#version 330\n  #include \"lib.glsl\"  \nvoid main() {}\n#include \"missing.glsl\"\n";
    std::ofstream(dir / "lib.glsl") << "float one() { return 1.0; }\n#include \"deeper.glsl\"\n";
    std::ofstream(dir / "deeper.glsl") << "float two() { return 2.0; }\n";
    std::ofstream(dir / "loop.glsl") << "#include \"loop.glsl\"\nx\n";
    EXPECT_EQ(readShaderFile((dir / "main.glsl").string()),
              "#version 330\nfloat one() { return 1.0; }\nfloat two() { return 2.0; }\nvoid main() {}\n");
    // A file that includes itself stops after a few levels.
    EXPECT_EQ(readShaderFile((dir / "loop.glsl").string()), "x\nx\nx\nx\nx\n");
    EXPECT_EQ(readShaderFile((dir / "none.glsl").string()), "");
    std::filesystem::remove_all(dir);
}
