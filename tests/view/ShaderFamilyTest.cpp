#include <map>
#include <regex>
#include <string>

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

// The modes' files carry copies of the 3D scene's functions (a GLSL file
// includes nothing); a change to one must reach every copy.
TEST_P(ShaderFamily, SharedFunctionsMatchTheSceneOfTheThreeDMode)
{
    const auto scene = functions(readFile("data/glsl/fragment.glsl"));
    const auto mode = functions(readFile(GetParam()));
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
