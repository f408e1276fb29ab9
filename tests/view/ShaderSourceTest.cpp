/*
 * Checks how readShaderFile replaces include lines with the text of files in the same directory.
 * The test writes four small files into a temporary directory, named after the process id so that
 * parallel runs stay apart, and compares the expanded text exactly.
 */
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>

#include "view/ShaderSource.h"

TEST(ShaderSource, IncludesAreExpandedBesideTheIncludingFile)
{
    const auto dir = std::filesystem::temp_directory_path() / ("tavlo-include-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "main.glsl") << "#version 330\n  #include \"lib.glsl\"  \nvoid main() {}\n#include \"missing.glsl\"\n";
    std::ofstream(dir / "lib.glsl") << "float one() { return 1.0; }\n#include \"deeper.glsl\"\n";
    std::ofstream(dir / "deeper.glsl") << "float two() { return 2.0; }\n";
    // The x follows the include, so five x lines in the result mean five nested expansions before
    // the innermost include yields nothing.
    std::ofstream(dir / "loop.glsl") << "#include \"loop.glsl\"\nx\n";
    EXPECT_EQ(readShaderFile((dir / "main.glsl").string()),
              "#version 330\nfloat one() { return 1.0; }\nfloat two() { return 2.0; }\nvoid main() {}\n");
    // A file that includes itself stops after a few levels.
    EXPECT_EQ(readShaderFile((dir / "loop.glsl").string()), "x\nx\nx\nx\nx\n");
    EXPECT_EQ(readShaderFile((dir / "none.glsl").string()), "");
    std::filesystem::remove_all(dir);
}
