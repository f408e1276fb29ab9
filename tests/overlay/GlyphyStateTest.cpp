/*
 * Checks that GlyphyState builds the overlay program from its shader files, sets its uniforms and
 * reports a failed build. The setters store values; setup and apply carry them to the program,
 * which the tests read back through OpenGL. Failure cases run in a working folder where one shader
 * file is replaced or left out, and expect the constructor to throw OverlayProgramError. One of
 * those tests looks at the warnings in the log, the other at the text of the error.
 */
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "TestGl.h"
#include "WorkingFolder.h"
#include "support/LogCapture.h"
#include "view/overlay/GlyphyState.h"
#include "view/overlay/OverlayProgramError.h"

namespace {

class GlyphyStateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(TestGl::ensure());
        glActiveTexture(GL_TEXTURE0); // the atlas takes the unit active at its creation
    }
    // setup and apply leave the program in use, so it is released here before the next test.
    void TearDown() override { glUseProgram(0); }

    // Keeps the text of the lines that begin with "Setting ", in order, and expects each at debug
    // level. Other lines are ignored, so further logging does not disturb the comparisons.
    static std::vector<std::string> settingLines(const LogCapture& log)
    {
        std::vector<std::string> out;
        for (const auto& line : log.lines())
            if (line.text.rfind("Setting ", 0) == 0) {
                EXPECT_EQ(line.level, spdlog::level::debug) << line.text;
                out.push_back(line.text);
            }
        return out;
    }

    // The start value of -99 stays in place when the name has no location, because OpenGL then
    // reports an error and writes nothing; a missing uniform cannot pass for a 0.
    static float uniformFloat(GLuint program, const char* name)
    {
        float value = -99.0f;
        glGetUniformfv(program, glGetUniformLocation(program, name), &value);
        return value;
    }

    static std::vector<float> colour(GLuint program)
    {
        std::vector<float> value(4, -99.0f);
        glGetUniformfv(program, glGetUniformLocation(program, "u_color"), value.data());
        return value;
    }
};

// The three overlay shader files in the working folder, one of them replaced
// by text (removed when text is null).
void layOutOverlayFiles(WorkingFolder& folder, const std::string& replaced, const char* text)
{
    // The replaced file is not copied at all, so a null text leaves it missing, while an empty
    // text creates an empty file.
    for (const char* file : {"overlay-vertex.glsl", "overlay-fragment.glsl", "overlay-atlas.glsl"})
        if (file != replaced)
            folder.copy(std::string("data/glsl/") + file);
    if (text)
        folder.write("data/glsl/" + replaced, text);
}

} // namespace

TEST_F(GlyphyStateTest, SetupSetsEveryUniformAndLogsSevenLines)
{
    GlyphyState state;
    // Starts after construction, so the lines compared come from setup alone.
    LogCapture log;
    state.setup();
    const std::vector<std::string> expected = {
        "Setting debug to 0",   "Setting contrast to 1",          "Setting gamma_adjust to 1",
        "Setting outline to 0", "Setting outline_thickness to 0", "Setting boldness to 0",
        "Setting depth to 0"};
    EXPECT_EQ(settingLines(log), expected);

    GLint current = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    EXPECT_EQ(static_cast<GLuint>(current), state.program);
    GLint info[4] = {0, 0, 0, 0};
    glGetUniformiv(state.program, glGetUniformLocation(state.program, "u_atlas_info"), info);
    // Width and height of the atlas, then the width and height of an item, so the shader can find
    // the texels of a glyph.
    EXPECT_EQ(std::vector<GLint>(info, info + 4), (std::vector<GLint>{2048, 1024, 64, 32}));
    GLint unit = -1;
    glGetUniformiv(state.program, glGetUniformLocation(state.program, "u_atlas_tex"), &unit);
    EXPECT_EQ(unit, 0);
    EXPECT_EQ(uniformFloat(state.program, "u_contrast"), 1.0f);
    EXPECT_EQ(uniformFloat(state.program, "u_gamma_adjust"), 1.0f);
    EXPECT_EQ(colour(state.program), (std::vector<float>{0, 0, 0, 1}));
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    GLint source = 0, destination = 0;
    glGetIntegerv(GL_BLEND_SRC_RGB, &source);
    glGetIntegerv(GL_BLEND_DST_RGB, &destination);
    EXPECT_EQ(source, GL_SRC_ALPHA);
    EXPECT_EQ(destination, GL_ONE_MINUS_SRC_ALPHA);
}

TEST_F(GlyphyStateTest, ShaderFilesDeclareEveryNameOfTheContract)
{
    GlyphyState state;
    // OpenGL gives -1 for a uniform that is declared but has no effect on the output, so the
    // shaders must really use each of these names.
    for (const char* name : {"u_matViewProjection", "u_atlas_info", "u_atlas_tex", "u_debug", "u_contrast",
                             "u_gamma_adjust", "u_outline", "u_outline_thickness", "u_boldness", "u_color", "u_depth"})
        EXPECT_GE(glGetUniformLocation(state.program, name), 0) << name;
    EXPECT_GE(glGetAttribLocation(state.program, "a_glyph_vertex"), 0);
}

TEST_F(GlyphyStateTest, ColourAndDepthReachTheProgramOnlyWithApply)
{
    GlyphyState state;
    state.setup();
    const float red[4] = {1.0f, 0.0f, 0.0f, 0.5f};
    state.setColor(red);
    state.setDepth(0.4f);
    // The program still has the black and the depth that setup put there: the setters have not
    // touched it.
    EXPECT_EQ(colour(state.program), (std::vector<float>{0, 0, 0, 1}));
    EXPECT_EQ(uniformFloat(state.program, "u_depth"), 0.0f);

    // Takes away the program and the blending, so that apply has to restore both by itself.
    glUseProgram(0);
    glDisable(GL_BLEND);
    LogCapture log;
    state.apply();
    // One line in all: the colour is not logged. The depth is printed as a double, so 0.4f shows
    // as 0.4000000059604645, and the expected text needs the same conversion.
    EXPECT_EQ(settingLines(log), std::vector<std::string>{fmt::format("Setting depth to {}", double(0.4f))});
    EXPECT_EQ(colour(state.program), (std::vector<float>{1, 0, 0, 0.5f}));
    EXPECT_EQ(uniformFloat(state.program, "u_depth"), 0.4f);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));

    LogCapture again;
    state.setDepth(0.4f);
    state.apply();
    EXPECT_TRUE(settingLines(again).empty()) << "an unchanged depth is not logged again";
    EXPECT_EQ(uniformFloat(state.program, "u_depth"), 0.4f);
    GLint current = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    EXPECT_EQ(static_cast<GLuint>(current), state.program);
}

TEST_F(GlyphyStateTest, AtlasUnitFollowsTheActiveUnit)
{
    // Unit 2 is active during construction alone. Switching back before setup shows that the unit
    // is remembered from then, not read when the uniform is set.
    glActiveTexture(GL_TEXTURE2);
    GlyphyState state;
    glActiveTexture(GL_TEXTURE0);
    state.setup();
    GLint unit = -1;
    glGetUniformiv(state.program, glGetUniformLocation(state.program, "u_atlas_tex"), &unit);
    EXPECT_EQ(unit, 2);
}

TEST_F(GlyphyStateTest, ProgramThatDoesNotBuildIsLoggedAndThrown)
{
    struct Case {
        const char* name;
        const char* file;   // the overlay file replaced, or nullptr
        const char* text;   // its text, or nullptr to remove it
        const char* logged; // the warning expected
        const char* absent; // a warning that must not come
    };
    // A failed compile ends the build before linking, and a failed vertex shader ends it before
    // the fragment shader is compiled; the last column checks that order. The shader without main
    // compiles and fails at the link.
    const Case cases[] = {
        {"fragment syntax error", "overlay-fragment.glsl", "void main() { gl_FragColor = ; }\n",
         "Fragment shader failed to compile\n", "Program failed to link"},
        {"vertex syntax error", "overlay-vertex.glsl", "void main() { gl_Position = ; }\n",
         "Vertex shader failed to compile\n", "Fragment shader failed to compile\n"},
        {"atlas text missing", "overlay-atlas.glsl", nullptr, "Fragment shader failed to compile\n",
         "Program failed to link"},
        {"vertex shader without main", "overlay-vertex.glsl", "uniform mat4 m;\n", "Program failed to link",
         "Vertex shader failed to compile\n"},
    };
    for (const Case& c : cases) {
        // New for each case, so a file replaced in one case does not reach the next.
        WorkingFolder folder;
        layOutOverlayFiles(folder, c.file, c.text);

        LogCapture log;
        EXPECT_THROW(GlyphyState state, OverlayProgramError) << c.name;
        EXPECT_EQ(log.count(c.logged, spdlog::level::warn), 1) << c.name;
        EXPECT_EQ(log.count(c.absent), 0) << c.name;
        // The driver's own text follows the line.
        const auto lines = log.lines();
        EXPECT_GE(lines.size(), 2u) << c.name;
        // EXPECT_GE does not stop the test, and back() on an empty list would be undefined
        // behaviour.
        if (lines.size() >= 2) {
            EXPECT_FALSE(lines.back().text.empty()) << c.name;
        }
    }
}

// The reason the program ends with names the file, and the line for a compile error.
TEST_F(GlyphyStateTest, ProgramThatDoesNotBuildNamesTheFile)
{
    struct Case {
        const char* name;
        const char* file;   // the overlay file replaced
        const char* text;   // its text, or nullptr to remove it
        const char* reason; // what the error says, from its start
        const char* error;  // an error line expected, or nullptr
    };
    // The number after the file name is the line within that file, even where several texts form
    // one shader. The fragment text has its error after one line feed, hence 2, the vertex text
    // after three, hence 4. A missing or empty file is refused by name and also logged as an
    // error.
    const Case cases[] = {
        {"fragment syntax error", "overlay-fragment.glsl", "// fine\nvoid main() { gl_FragColor = ; }\n",
         "the overlay Fragment shader failed to compile: data/glsl/overlay-fragment.glsl:2(", nullptr},
        {"atlas syntax error", "overlay-atlas.glsl", "vec4 broken( {\n",
         "the overlay Fragment shader failed to compile: data/glsl/overlay-atlas.glsl:1(", nullptr},
        {"vertex syntax error", "overlay-vertex.glsl", "\n\n\nvoid main() { gl_Position = ; }\n",
         "the overlay Vertex shader failed to compile: data/glsl/overlay-vertex.glsl:4(", nullptr},
        {"missing fragment", "overlay-fragment.glsl", nullptr,
         "the overlay shader file data/glsl/overlay-fragment.glsl cannot be read",
         "Overlay shader file data/glsl/overlay-fragment.glsl cannot be read"},
        {"vertex shader without main", "overlay-vertex.glsl", "uniform mat4 m;\n",
         "the overlay shader program of data/glsl/overlay-vertex.glsl, data/glsl/overlay-fragment.glsl and "
         "data/glsl/overlay-atlas.glsl failed to link: ",
         nullptr},
        // An error found in the library text is laid to the file it reads before it.
        {"atlas that defines nothing", "overlay-atlas.glsl", "// nothing here\n",
         "the overlay Fragment shader failed to compile (check data/glsl/overlay-atlas.glsl): (GLyphy", nullptr},
        {"empty vertex shader", "overlay-vertex.glsl", "",
         "the overlay shader file data/glsl/overlay-vertex.glsl is refused: it is empty",
         "Overlay shader file data/glsl/overlay-vertex.glsl is refused: it is empty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WorkingFolder folder;
        layOutOverlayFiles(folder, c.file, c.text);
        LogCapture log;
        try {
            GlyphyState state;
            // Reached when the constructor did not throw; without it a program that builds would
            // pass unnoticed.
            ADD_FAILURE() << "built";
        } catch (const OverlayProgramError& failure) {
            // Compares the start alone, since what follows, such as the driver's message, differs
            // between systems.
            EXPECT_EQ(std::string(failure.what()).rfind(c.reason, 0), 0u) << failure.what();
        }
        if (c.error) {
            EXPECT_EQ(log.count(c.error, spdlog::level::err), 1);
        }
    }
}
