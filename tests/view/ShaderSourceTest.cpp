/*
 * Checks how a shader file is read with its includes put in place, which lines and files are
 * refused, and how compiler positions are led back to the file they came from. Most tests write
 * small files to a scratch folder, start a log capture, expand a top file, and compare both the
 * returned text and the logged errors. The two go together: bad input costs its own line of text
 * and yields one error, while the text around it stays. The line map is tested by hand first, then
 * through a real compile, which needs a GL context.
 */
#include <filesystem>
#include <fstream>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "GlContext.h"
#include "support/LogCapture.h"
#include "support/ScratchFolder.h"
#include "view/ShaderSource.h"

namespace fs = std::filesystem;

namespace {

// A folder of shader files that is removed again.
class GlslFolder {
public:
    std::string write(const std::string& name, const std::string& text) const
    {
        // The temporary stream closes at the end of this statement, so the bytes are on disk
        // before a test reads the file. Binary mode keeps NUL bytes and line ends as given.
        std::ofstream(dir / name, std::ios::binary) << text;
        return path(name);
    }
    // Also serves names that were not written, for the folders, FIFOs, links and absent files that
    // the tests need.
    std::string path(const std::string& name) const { return dir.file(name); }

private:
    ScratchFolder dir{"include"};
};

} // namespace

// The includes nest: main.glsl pulls in lib.glsl, which pulls in deeper.glsl. Blanks around a
// directive do not matter, and the directive's line is replaced whole, so the missing file leaves
// not even an empty line.
TEST(ShaderSource, IncludesAreExpandedBesideTheIncludingFile)
{
    const ScratchFolder dir("include");
    std::ofstream(dir / "main.glsl")
        << "#version 330\n  #include \"lib.glsl\"  \nvoid main() {}\n#include \"missing.glsl\"\n";
    std::ofstream(dir / "lib.glsl") << "float one() { return 1.0; }\n#include \"deeper.glsl\"\n";
    std::ofstream(dir / "deeper.glsl") << "float two() { return 2.0; }\n";
    // The include stands before the x, so each x is added on the way back out. Five of them mean
    // the top file and four nested levels were read, and the next include was dropped.
    std::ofstream(dir / "loop.glsl") << "#include \"loop.glsl\"\nx\n";
    EXPECT_EQ(readShaderFile((dir / "main.glsl").string()),
              "#version 330\nfloat one() { return 1.0; }\nfloat two() { return 2.0; }\nvoid main() {}\n");
    // A file that includes itself stops after a few levels.
    EXPECT_EQ(readShaderFile((dir / "loop.glsl").string()), "x\nx\nx\nx\nx\n");
    EXPECT_EQ(readShaderFile((dir / "none.glsl").string()), "");
}

// Each bad line is one error naming the file and the line; it is left out and
// the lines around it stay.
TEST(ShaderSource, BadLinesAreRefusedWithFileAndLine)
{
    // One character past the limit of 255, the shortest name that must be refused.
    const std::string longName(shaderIncludeNameLimit + 1, 'n');
    // The order of the checks shows here. 30000 blanks are refused for their length although they
    // hold nothing, and the 40000-character name is reported as a long line, not as a long name.
    // The malformed includes name lib.glsl, which is not in the folder, yet the error is about
    // their form: it is settled before any file is looked for.
    const struct {
        const char* name;
        std::string line;
        std::string message; // after "Shader file <path> line 2"
        // clang-format off
    } cases[] = {
        {"long blank line",    std::string(30000, ' '),                  " refused: longer than 16384 characters"},
        {"long include line",  "#include \"" + std::string(40000, 'a') + "\"", " refused: longer than 16384 characters"},
        {"long include name",  "#include \"" + longName + "\"",           " refused: the included name is longer than 255 characters"},
        {"unclosed name",      "#include \"lib.glsl",                    " refused: an include reads #include \"name\""},
        {"empty name",         "#include \"\"",                          " refused: an include reads #include \"name\""},
        {"angle brackets",     "#include <lib.glsl>",                    " refused: an include reads #include \"name\""},
        {"text after name",    "#include \"lib.glsl\" x",                " refused: an include reads #include \"name\""},
        {"missing include",    "#include \"gone.glsl\"",                 ": the included file "},
    };
    // clang-format on
    GlslFolder folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder.write("main.glsl", "a\n" + c.line + "\nb\n");
        // A new capture for each case, so that the count of one line below is not mixed with
        // errors of earlier cases.
        LogCapture log;
        EXPECT_EQ(readShaderFile(path), "a\nb\n");
        const auto lines = log.lines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].level, spdlog::level::err);
        // rfind with position 0 matches at the start only, which lets a case give just the
        // beginning of its message.
        EXPECT_EQ(lines[0].text.rfind("Shader file " + path + " line 2" + c.message, 0), 0u) << lines[0].text;
    }
}

// An included file that is no shader text is said of that file, and left out:
// the compiler would only miss its functions in the includer, or stop at a NUL.
TEST(ShaderSource, IncludedFileThatIsNoTextGetsItsOwnLine)
{
    GlslFolder folder;
    fs::create_directory(folder.path("folder.glsl"));
    // Opening a FIFO for reading normally waits for a writer, and there is none here: a reader
    // that did so would hang the test.
    ASSERT_EQ(::mkfifo(folder.path("fifo.glsl").c_str(), 0600), 0);
    // Reading this would never reach an end. The link must be followed to the device behind it to
    // give the expected reason.
    fs::create_symlink("/dev/zero", folder.path("zero.glsl"));
    const struct {
        const char* name;
        std::string bytes; // written unless the file is made above
        const char* reason;
        // clang-format off
    } cases[] = {
        {"empty.glsl",   "",                                 "it is empty"},
        {"blank.glsl",   "  \n\t\n",                          "it is empty"},
        {"nul.glsl",     std::string("float a;\nfl\0oat b;\n", 19), "it holds a NUL byte at line 2"},
        {"utf16.glsl",   std::string("\xff\xfe" "f\0l\0", 6),  "it is not UTF-8 text at line 1"},
        {"latin1.glsl",  "// r\xe9sum\xe9\n",                 "it is not UTF-8 text at line 1"},
        {"large.glsl",   std::string(shaderTextLimit + 1, ' '), "it is larger than 49152 bytes"},
        {"folder.glsl",  "",                                 "it is a directory"},
        {"fifo.glsl",    "",                                 "it is a FIFO"},
        {"zero.glsl",    "",                                 "it is a device"},
    };
    // clang-format on
    for (const auto& c : cases) {
        // The folder, the FIFO and the link already exist and must not be written: opening the
        // FIFO for writing would wait for a reader.
        SCOPED_TRACE(c.name);
        if (!fs::exists(folder.path(c.name)))
            folder.write(c.name, c.bytes);
        const std::string top = folder.write("main.glsl", std::string("a\n#include \"") + c.name + "\"\nb\n");
        LogCapture log;
        EXPECT_EQ(readShaderFile(top), "a\nb\n");
        const auto lines = log.lines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].level, spdlog::level::err);
        EXPECT_EQ(lines[0].text,
                  "Shader file " + top + " line 2: the included file " + folder.path(c.name) + " refused: " + c.reason);
    }
}

// A top file that is no shader text is said as such, not as an end of file.
TEST(ShaderSource, TopFileThatIsNoTextIsNamedWithTheReason)
{
    GlslFolder folder;
    fs::create_directory(folder.path("folder.glsl"));
    ASSERT_EQ(::mkfifo(folder.path("fifo.glsl").c_str(), 0600), 0);
    folder.write("empty.glsl", "");
    for (const char* name : {"folder.glsl", "fifo.glsl", "empty.glsl"}) {
        LogCapture log;
        EXPECT_EQ(readShaderFile(folder.path(name)), "");
        const auto lines = log.lines();
        ASSERT_EQ(lines.size(), 1u) << name;
        // No line number here, unlike for an included file, since no directive led to the file.
        EXPECT_EQ(lines[0].text.rfind("Shader file " + folder.path(name) + " refused: it is ", 0), 0u) << lines[0].text;
    }
}

// An absent file is worded as one that cannot be read, apart from the refusal of a file that
// exists but is of the wrong kind.
TEST(ShaderSource, UnreadableTopFileIsNamed)
{
    GlslFolder folder;
    LogCapture log;
    EXPECT_EQ(readShaderFile(folder.path("none.glsl")), "");
    EXPECT_EQ(log.count("Shader file " + folder.path("none.glsl") + " cannot be read", spdlog::level::err), 1);
}

// Files that include each other many times would multiply without end: the
// expansion stops at a bound with one line.
TEST(ShaderSource, IncludeFanOutIsBounded)
{
    GlslFolder folder;
    std::string many;
    for (int i = 0; i < 50; ++i)
        many += "#include \"fan.glsl\"\n";
    // Fifty includes of itself over four nested levels would come to 50 * 50 * 50 * 50, over six
    // million copies at the deepest level alone. The depth limit is therefore not enough, and
    // includes are counted too.
    folder.write("fan.glsl", "x\n" + many);
    LogCapture log;
    const std::string text = readShaderFile(folder.path("fan.glsl"));
    EXPECT_LE(text.size(), shaderTextLimit);
    int deep = 0, stops = 0;
    for (const auto& line : log.lines()) {
        deep += line.text.find(": includes nested too deep at fan.glsl") != std::string::npos;
        stops += line.text.find(": more than 1000 includes; the rest is left out") != std::string::npos;
    }
    // Many includes are dropped for their depth, but that is logged once. With the stop message
    // this makes two lines in all.
    EXPECT_EQ(log.lines().size(), 2u);
    EXPECT_EQ(deep, 1);
    EXPECT_EQ(stops, 1);
}

TEST(ShaderSource, CompilerPositionsArePlacedInTheirFiles)
{
    ShaderLineMap map;
    map.append("top.glsl", "a\nb\n");
    map.append("lib.glsl", "c\nd\n", 7);
    map.append("top.glsl", "e\n", 4);
    const struct {
        const char* log;
        const char* placed;
        // clang-format off
    } cases[] = {
        {"0:1(2): error: x\n",           "top.glsl:1(2): error: x\n"},
        {"0:4(9): error: y\n0:5(1): z", "lib.glsl:8(9): error: y\ntop.glsl:4(1): z"},
        {"0:6(1): at the end\n",        "top.glsl:5(1): at the end\n"},
        {"0:7(1): beyond the text\n",   "0:7(1): beyond the text\n"},
        {"1:2(1): another source\n",    "1:2(1): another source\n"},
        {"0:0(1): line zero\n",         "0:0(1): line zero\n"},
        {"0:99999999999(1): huge\n",    "0:99999999999(1): huge\n"},
        {"error: no position\n",        "error: no position\n"},
        {"0:3 no column\n",             "0:3 no column\n"},
        {"",                            ""},
    };
    // clang-format on
    for (const auto& c : cases)
        EXPECT_EQ(placeCompileLog(c.log, map), c.placed) << c.log;
}

TEST(ShaderSource, CompileErrorInAnIncludedFileNamesItsFileAndLine)
{
    GlContext gl(64, 64);
    ASSERT_TRUE(gl.ok()) << gl.error();
    GlslFolder folder;
    const std::string top = folder.write("top.glsl", "#version 330\n#include \"lib.glsl\"\nvoid main() {}\n");
    const std::string lib = folder.write("lib.glsl", "float f() { return 1.0; }\n\nfloat g() { return ; }\n");
    const ExpandedShader expanded = expandShaderFile(top);
    // Other shaders read in the meantime take nothing from the expansion's origins.
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(expandShaderFile(lib).text.empty());
    LogCapture log;
    EXPECT_EQ(shaderCompileFromString(GL_FRAGMENT_SHADER, expanded), 0u);
    EXPECT_TRUE(log.contains("shaderCompileFromString(): Unable to compile: " + lib + ":3(")) << log.lines()[0].text;
}

TEST(ShaderSource, ExpansionStopsAtTheTextLimit)
{
    // A line has 48 bytes, so 128 of them make a block of 6144, an eighth of the limit. Eight
    // blocks fill the 49152 bytes and ten would need 61440.
    GlslFolder folder;
    std::string block;
    while (block.size() < shaderTextLimit / 8)
        block += "float padding; // a line of a large shared file\n";
    folder.write("big.glsl", block);
    std::string top;
    for (int i = 0; i < 10; ++i)
        top += "#include \"big.glsl\"\n";
    folder.write("top.glsl", top);
    LogCapture log;
    const std::string text = readShaderFile(folder.path("top.glsl"));
    EXPECT_LE(text.size(), shaderTextLimit);
    // The text must also come close to the limit: what fits is kept, not thrown away with the
    // rest.
    EXPECT_GT(text.size(), shaderTextLimit - shaderTextLimit / 8);
    const auto lines = log.lines();
    ASSERT_EQ(lines.size(), 1u);
    // The limit is passed inside an included block, so the error names big.glsl and not the top
    // file. The includes after it add no errors.
    EXPECT_EQ(lines[0].text.rfind("Shader file " + folder.path("big.glsl") + " line ", 0), 0u) << lines[0].text;
    EXPECT_NE(lines[0].text.find("passes 49152 bytes; the rest is left out"), std::string::npos);
}
