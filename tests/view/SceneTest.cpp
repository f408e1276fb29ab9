#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include <GL/glew.h>
#include <gtest/gtest.h>

#include "support/LogCapture.h"
#include "support/ScratchFolder.h"
#include "view/ShaderSource.h"
#include "view/ViewRig.h"

namespace fs = std::filesystem;

namespace {
float uniform1f(const BoardScene& scene, BoardScene::Uniform u)
{
    // GL writes nothing when the location is -1 or there is no program, so NaN remains and fails
    // every comparison, where a zero could pass for a real value.
    float v[4] = {NAN, NAN, NAN, NAN};
    glGetUniformfv(scene.program, scene.location(u), v);
    return v[0];
}

glm::vec3 uniform3f(const BoardScene& scene, const char* name)
{
    // Takes a name rather than a Uniform so that array elements such as "cc[1]" can be read. For a
    // vec2 GL fills only two components and z stays NaN, so callers drop it.
    float v[3] = {NAN, NAN, NAN};
    glGetUniformfv(scene.program, glGetUniformLocation(scene.program, name), v);
    return {v[0], v[1], v[2]};
}

class Scene : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(rig.ok()) << rig.gl.error(); }
    ViewRig rig;
};

// Runs the body with the working directory at a temporary folder holding
// data/glsl/ with the given vertex and fragment sources for mode 0.
class ShaderFolder {
public:
    ShaderFolder(const std::string& vertex, const std::string& fragment)
        : previous(fs::current_path())
    {
        dir.write("data/glsl/vertex.glsl", vertex);
        dir.write("data/glsl/fragment.glsl", fragment);
        fs::current_path(dir.path());
    }
    ~ShaderFolder() { fs::current_path(previous); }

private:
    fs::path previous;
    ScratchFolder dir{"glsl"};
};

const char* const goodVertex =
    "#version 330\nlayout(location = 0) in vec4 position;\nout vec3 vRay;\n"
    "void main() { vRay = position.xyz; gl_Position = position; }\n";

// A fragment shader that reads every uniform of the scene, so that each one
// is active and can be read back.
const char* const probeFragment = R"(#version 330
in vec3 vRay;
out vec4 colour;
uniform int NDIM, iBlackCapturedCount, iWhiteCapturedCount;
uniform float iAnimT, iTime, fNDIM, boardaa, boardbb, boardcc, ww, iww, w, h, stoneRadius, d,
    stoneRadius2, b, y, px, pxs, r1, r2, r123r123, r1r1ir2ir2, dw, iscale, gamma, contrast, bowlRadius,
    bowlRadius2;
uniform vec2 iResolution;
uniform vec3 iTranslate, dn, rrr, maxBound, cc[2], ddc[64];
uniform mat4 glModelViewMatrix;
layout(std140) uniform iStoneBlock { vec4 stones[361]; };
void main()
{
    float sum = float(NDIM + iBlackCapturedCount + iWhiteCapturedCount) + iAnimT + iTime + fNDIM + boardaa
        + boardbb + boardcc + ww + iww + w + h + stoneRadius + d + stoneRadius2 + b + y + px + pxs + r1 + r2
        + r123r123 + r1r1ir2ir2 + dw + iscale + gamma + contrast + bowlRadius + bowlRadius2 + iResolution.x
        + iTranslate.x + dn.y + rrr.x + maxBound.x + cc[1].x + ddc[int(vRay.x * 63.0)].x
        + glModelViewMatrix[1][2] + stones[int(vRay.y * 360.0)].z;
    colour = vec4(sum);
}
)";
} // namespace

TEST(SceneUniforms, EveryValueForA19BoardOn1024x768)
{
    ViewRig rig;
    ASSERT_TRUE(rig.ok()) << rig.gl.error();
    rig.newGame(19);
    rig.setCaptured(3, 2);
    rig.fillBoard();
    {
        // The folder is needed only while sceneInit reads the sources, so the block ends right
        // after it and restores the working directory.
        ShaderFolder folder(goodVertex, probeFragment);
        rig.view->scene.sceneInit(0);
    }
    rig.view->scene.ready = true;
    // The newly linked program starts with all uniforms at zero, so every part has to be sent
    // again.
    rig.view->setDirty(DirtyAll);
    rig.frame();
    rig.view->setDirty(DirtyRedraw); // past the start animation: "iTime" rests at its length
    rig.view->draw(1024, 768);
    const BoardScene& s = rig.view->scene;
    ASSERT_NE(s.program, 0u);
    const BoardMetrics& m = rig.model.metrics;
    const float Q = m.outerRadius;
    // The half height of the band's ellipsoid, solved from its equation: at height bandHeight / 2
    // its radius must equal bandRadius. The last check on the metrics below puts r2 back in and
    // expects that radius.
    const float r2 = m.bandHeight * Q / (2.0f * std::sqrt(Q * Q - m.bandRadius * m.bandRadius));
    // An eps of 0 asks for the identical float; literals and recomputed values get a margin. The
    // literals fit together through the spacing 0.1015228: its inverse is 9.85, 1.05 times it is
    // 0.1065990 and 0.42 times it is 0.0426396.
    const struct {
        BoardScene::Uniform u;
        float value;
        float eps;
        // clang-format off
    } expected[] = {
        {BoardScene::UAnimT, 0.5f, 0},          {BoardScene::UTime, 0.5f, 0},
        {BoardScene::UFNdim, 19.0f, 0},         {BoardScene::UBoardaa, 0.0015947f, 1e-7f},
        {BoardScene::UBoardbb, 0.0011276f, 1e-7f}, {BoardScene::UBoardcc, 0.0127578f, 1e-6f},
        {BoardScene::UWw, 0.1015228f, 1e-7f},   {BoardScene::UIww, 9.85f, 1e-5f},
        {BoardScene::UW, 0.1065990f, 1e-7f},    {BoardScene::UH, 0.0426396f, 1e-7f},
        {BoardScene::UStoneRadius, m.stoneRadius, 0}, {BoardScene::UD, m.sphereOffset, 0},
        {BoardScene::UStoneRadius2, m.stoneRadius * m.stoneRadius, 0}, {BoardScene::UB, m.bandHeight, 0},
        {BoardScene::UY, m.bandOffset, 0},      {BoardScene::UPx, m.bandRadius, 0},
        {BoardScene::UPxs, (m.stoneDiameter / 2 - m.bandRadius) / 2, 1e-9f}, {BoardScene::UR1, Q, 0},
        {BoardScene::UR2, r2, 1e-9f},           {BoardScene::UR123r123, Q * Q * Q * Q * r2 * r2, 1e-12f},
        {BoardScene::UR1r1ir2ir2, Q * Q / (r2 * r2), 1e-5f}, {BoardScene::UDw, 0.015f * m.spacing, 1e-9f},
        {BoardScene::UIscale, 0.2f / m.spacing, 1e-5f}, {BoardScene::UGamma, 1.0f, 0},
        {BoardScene::UContrast, 0.0f, 0},       {BoardScene::UBowlRadius, 0.2828427f, 1e-6f},
        {BoardScene::UBowlRadius2, 0.3872983f, 1e-6f},
    };
    // clang-format on
    for (const auto& e : expected)
        EXPECT_NEAR(uniform1f(s, e.u), e.value, e.eps) << BoardScene::names()[e.u];
    GLint ints[3] = {0, 0, 0};
    glGetUniformiv(s.program, s.location(BoardScene::UNdim), &ints[0]);
    glGetUniformiv(s.program, s.location(BoardScene::UBlackCaptured), &ints[1]);
    glGetUniformiv(s.program, s.location(BoardScene::UWhiteCaptured), &ints[2]);
    EXPECT_EQ(ints[0], 19);
    EXPECT_EQ(ints[1], 3);
    EXPECT_EQ(ints[2], 2);
    EXPECT_EQ(glm::vec2(uniform3f(s, "iResolution")), glm::vec2(1024.0f, 768.0f));
    EXPECT_EQ(uniform3f(s, "dn"), glm::vec3(0.0f, m.sphereOffset, 0.0f));
    EXPECT_EQ(uniform3f(s, "maxBound"), glm::vec3(1.2f, m.stoneHeight, 1.2f));
    const glm::vec3 rrr = uniform3f(s, "rrr");
    const glm::vec3 rrrExpected(Q * Q * r2 * r2, Q * Q * Q * Q, Q * Q * r2 * r2);
    // The components are products of four lengths, so the margin is relative to each expected
    // value instead of one fixed number.
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(rrr[i], rrrExpected[i], 1e-6f * rrrExpected[i]);
    EXPECT_EQ(uniform3f(s, "cc[1]"), m.bowlCentres[1]);
    EXPECT_EQ(uniform3f(s, "ddc[0]"), rig.model.ddc[0]);
    EXPECT_EQ(uniform3f(s, "iTranslate"), glm::vec3(0.0f, 0.5f, 0.0f));
    // The band ellipsoid meets the lens where the band begins.
    const float yBand = m.bandHeight / 2.0f;
    EXPECT_NEAR(Q * std::sqrt(1.0f - yBand * yBand / (r2 * r2)), m.bandRadius, 1e-6f);
    // "iStone" and "iMouse" are looked up though nothing sets them.
    EXPECT_EQ(s.location(BoardScene::UStone), -1);
}

TEST_F(Scene, GammaAndContrastReachTheShaderWithTheNextMetricsFrame)
{
    rig.frame();
    BoardScene& s = rig.view->scene;
    LogCapture log;
    s.setGamma(1.25f);
    s.setContrast(-0.5f);
    EXPECT_EQ(log.count("setting gamma = 1.25"), 1);
    EXPECT_EQ(log.count("setting contrast = -0.5"), 1);
    // A redraw alone sends no metrics, so the program must still hold the old gamma of 1 after
    // this frame, although the setter has already logged the new one.
    rig.view->setDirty(DirtyRedraw);
    rig.frame();
    EXPECT_EQ(uniform1f(s, BoardScene::UGamma), 1.0f);
    rig.view->setDirty(DirtyMetrics);
    rig.frame();
    EXPECT_EQ(uniform1f(s, BoardScene::UGamma), 1.25f);
    EXPECT_EQ(uniform1f(s, BoardScene::UContrast), -0.5f);
}

TEST_F(Scene, MetricsNeedAReadySceneAndABoard)
{
    rig.frame();
    BoardScene& s = rig.view->scene;
    BoardMetrics nine;
    computeBoardMetrics(nine, 9);
    BoardMetrics none;
    // Uniforms are written to the program in use, so it is bound by hand here, outside a frame.
    s.bindProgram();
    // Two calls that must have no effect: valid metrics while the scene is not ready, then metrics
    // of no board while it is. The spacing read back is still the rig's own. The same nine-line
    // metrics get through afterwards, which shows that the flag alone held them back.
    s.ready = false;
    s.setMetrics(nine);
    s.ready = true;
    s.setMetrics(none);
    EXPECT_NEAR(uniform1f(s, BoardScene::UWw), rig.model.metrics.spacing, 1e-7f);
    s.setMetrics(nine);
    EXPECT_NEAR(uniform1f(s, BoardScene::UWw), nine.spacing, 1e-7f);
    s.unbindProgram();
}

struct ModeFiles {
    int mode;
    const char* vertex;
    const char* fragment;
    float lift;
};

// Names the case in test listings and failures, the same in every build.
void PrintTo(const ModeFiles& c, std::ostream* os) { *os << "mode " << c.mode; }

class SceneModes : public testing::TestWithParam<ModeFiles> {};

TEST_P(SceneModes, FilePairAndLift)
{
    const ModeFiles& c = GetParam();
    const auto [vertex, fragment] = BoardScene::filesOf(c.mode);
    EXPECT_EQ(vertex, c.vertex);
    EXPECT_EQ(fragment, c.fragment);
    EXPECT_EQ(BoardScene::liftOf(c.mode), c.lift);
}

// Numbers outside 0 to 3 are covered too. Mode 5 gets the files of mode 1, as 5 % 4 = 1, but -3
// gets those of mode 0, not of mode 1 as wrapping upwards would give. Only mode 2 has no lift.
INSTANTIATE_TEST_SUITE_P(
    Modes, SceneModes,
    testing::Values(ModeFiles{0, "data/glsl/vertex.glsl", "data/glsl/fragment.glsl", 0.85f},
                    ModeFiles{1, "data/glsl/vertex.anaglyph.glsl", "data/glsl/fragment.anaglyph.glsl", 0.85f},
                    ModeFiles{2, "data/glsl/vertex.glsl", "data/glsl/fragment.2D.glsl", 0.0f},
                    ModeFiles{3, "data/glsl/vertex.glsl", "data/glsl/fragment.25D.glsl", 0.85f},
                    ModeFiles{5, "data/glsl/vertex.anaglyph.glsl", "data/glsl/fragment.anaglyph.glsl", 0.85f},
                    ModeFiles{-3, "data/glsl/vertex.glsl", "data/glsl/fragment.glsl", 0.85f}));

TEST(SceneConstruction, StartsWithoutModeAndInitBuildsModeZero)
{
    ViewRig rig;
    ASSERT_TRUE(rig.ok());
    // Built on the rig's view but without sceneInit, so it shows the bare constructor state beside
    // the view's own scene, which already has mode 0 and a program.
    BoardScene fresh(rig.view.get());
    EXPECT_EQ(fresh.mode, -1);
    EXPECT_FALSE(fresh.ready);
    EXPECT_EQ(fresh.program, 0u);
    EXPECT_EQ(rig.view->scene.mode, Mode3D);
    EXPECT_EQ(rig.view->scene.labelLift, 0.85f);
    EXPECT_NE(rig.view->scene.program, 0u);
}

TEST_F(Scene, CyclingVisitsEveryModeAndWrapsToZero)
{
    BoardScene& s = rig.view->scene;
    LogCapture log;
    // The rig starts in mode 0, so the first step gives 1; the fifth shows that the cycle goes on
    // after the wrap.
    const int expected[5] = {1, 2, 3, 0, 1};
    for (int m : expected) {
        s.cycleShaderMode();
        s.ready = true;
        EXPECT_EQ(s.mode, m);
        EXPECT_EQ(s.labelLift, BoardScene::liftOf(m));
        EXPECT_NE(s.program, 0u) << "mode " << m;
        // A block that the linker dropped would have no index, and the stones could not reach that
        // mode's shader.
        EXPECT_NE(s.stoneBlockIndex, GL_INVALID_INDEX);
        EXPECT_NE(s.location(BoardScene::UModelView), -1);
    }
    // Covers both kinds of error, as the compile and the link message each contain this word.
    EXPECT_FALSE(log.contains("failed"));
    // Polling sees the new mode once.
    rig.view->dirtyBits = 0;
    rig.view->pollModel();
    rig.view->pollModel();
    // Compares against the whole mask, so every bit of DirtyMetrics must be set, not just one of
    // them.
    EXPECT_EQ(rig.view->dirtyBits & DirtyMetrics, DirtyMetrics);
}

TEST_F(Scene, StoneBlockIsBoundAtPointOne)
{
    const BoardScene& s = rig.view->scene;
    GLint binding = -1;
    // The link has two halves that must name the same point: the program's block reads from point
    // 1, and further down the stone buffer is the one attached there.
    glGetActiveUniformBlockiv(s.program, s.stoneBlockIndex, GL_UNIFORM_BLOCK_BINDING, &binding);
    EXPECT_EQ(binding, 1);
    GLint size = 0;
    glGetActiveUniformBlockiv(s.program, s.stoneBlockIndex, GL_UNIFORM_BLOCK_DATA_SIZE, &size);
    // std140 gives each vec4 of the array 16 bytes: 361 stones * 16 = 5776.
    EXPECT_EQ(size, 5776);
    GLint bound = 0;
    glGetIntegeri_v(GL_UNIFORM_BUFFER_BINDING, 1, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), s.stoneBuffer);
}

TEST_F(Scene, FragmentThatDoesNotCompileIsLoggedWithItsFile)
{
    BoardScene& s = rig.view->scene;
    LogCapture log;
    {
        ShaderFolder folder(goodVertex, "#version 330\nvoid main() { this is not glsl }\n");
        s.sceneInit(0);
    }
    EXPECT_TRUE(log.contains("shaderCompileFromString(): Unable to compile: "));
    EXPECT_EQ(log.count("Fragment Shader [data/glsl/fragment.glsl] failed to compile. Err 0", spdlog::level::err), 1);
    const auto lines = log.lines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_NE(lines[0].text.find("Unable to compile"), std::string::npos); // the compiler's log comes first
    EXPECT_FALSE(s.ready);
}

TEST_F(Scene, FailedLinkLeavesProgramZeroAndTheSceneDrawsWithoutEffect)
{
    BoardScene& s = rig.view->scene;
    LogCapture log;
    {
        // The fragment calls a function that no stage defines.
        ShaderFolder folder(goodVertex,
                            "#version 330\nout vec4 c;\nfloat missing();\nvoid main() { c = vec4(missing()); }\n");
        s.sceneInit(0);
    }
    s.ready = true;
    EXPECT_TRUE(
        log.contains("sceneInit(): Program linking failed: data/glsl/vertex.glsl with data/glsl/fragment.glsl: "));
    EXPECT_EQ(s.program, 0u);
    EXPECT_EQ(s.stoneBlockIndex, GL_INVALID_INDEX);
    for (int u = 0; u < BoardScene::UniformCount; ++u)
        EXPECT_EQ(s.locations[u], -1);

    glClearColor(0.2f, 0.4f, 0.6f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    rig.fillBoard();
    rig.frame();
    const auto rgb = rig.pixels();
    EXPECT_EQ(rgb[3 * (384 * 1024 + 512)], 51); // the clear colour, untouched
}

TEST(ShaderSource, ReadFileEndsEveryLineAndMissingFileIsEmpty)
{
    const ScratchFolder folder("read");
    const fs::path path = folder / "file.txt";
    std::ofstream(path) << "first\nsecond";
    EXPECT_EQ(readFile(path.string()), "first\nsecond\n");
    fs::remove(path);
    LogCapture log;
    EXPECT_EQ(readFile(path.string()), "");
    EXPECT_TRUE(log.lines().empty());
}

struct FrameWork {
    // The bits set before the one draw that is measured; the two counts are exact, so an upload
    // too many fails as well.
    int bits;
    int stoneUploads; // "place stones via glBufferData()" lines
    int metricLines;  // "setMetrics" lines of the view
};

void PrintTo(const FrameWork& c, std::ostream* os) { *os << "bits " << c.bits; }

class SceneUploads : public testing::TestWithParam<FrameWork> {};

// The stone block goes up only with DirtyBoard, the view's metrics only with DirtyMetrics.
TEST_P(SceneUploads, FollowTheDirtyBits)
{
    ViewRig rig;
    ASSERT_TRUE(rig.ok()) << rig.gl.error();
    // The first frame does the initial uploads. It runs before the capture starts, so only the
    // second draw is counted, at a size that has not changed.
    rig.frame();
    LogCapture log;
    rig.view->setDirty(GetParam().bits);
    rig.view->draw(1024, 768);
    EXPECT_EQ(log.count("place stones via glBufferData()", spdlog::level::debug), GetParam().stoneUploads);
    EXPECT_EQ(log.count("setMetrics", spdlog::level::debug), GetParam().metricLines);
}

INSTANTIATE_TEST_SUITE_P(Bits, SceneUploads,
                         testing::Values(FrameWork{DirtyRedraw, 0, 0}, FrameWork{DirtyBoard, 1, 0},
                                         FrameWork{DirtyMetrics, 0, 1}, FrameWork{DirtySize, 0, 0},
                                         FrameWork{DirtyAll, 1, 1}));

namespace {
// Mean brightness of the pixels between two radii around a pixel, off the
// grid lines through it.
double ringMean(const std::vector<std::uint8_t>& rgb, int cx, int cy, int inner, int outer)
{
    double sum = 0.0;
    int count = 0;
    for (int y = cy - outer; y <= cy + outer; ++y) {
        for (int x = cx - outer; x <= cx + outer; ++x) {
            const int d2 = (x - cx) * (x - cx) + (y - cy) * (y - cy);
            if (d2 < inner * inner || d2 > outer * outer || std::abs(x - cx) < 4 || std::abs(y - cy) < 4)
                continue;
            const size_t i = 3 * (static_cast<size_t>(y) * 1024 + x);
            sum += rgb[i] + rgb[i + 1] + rgb[i + 2];
            ++count;
        }
    }
    return sum / (3.0 * count);
}

struct Seen {
    double centre; // brightness inside the stone's outline
    double around; // mean brightness of the board around it, where its shadow falls
};

// The centre point of an otherwise empty 19 x 19 board, seen from above: empty,
// with a Black stone played, or with Black's preview stone under the pointer.
Seen centrePoint(int mode, char what)
{
    ViewRig rig;
    EXPECT_TRUE(rig.ok()) << rig.gl.error();
    rig.newGame(19);
    rig.jitter = false;
    std::vector<std::string> rows(19, std::string(19, '.'));
    rows[9][9] = what == 'X' ? 'X' : '.';
    rig.setPosition(rows);
    rig.setMode(mode);
    if (what == 'p') {
        rig.model.record.stonePreview = true;
        rig.view->updateHover(512, 384);
        rig.frame();
    }
    const auto rgb = rig.pixels();
    // At 1024 x 768 a point spacing is about 33 pixels, a stone's radius 17.
    return {ringMean(rgb, 512, 384, 0, 12), ringMean(rgb, 512, 384, 18, 26)};
}
} // namespace

class ScenePreview : public testing::TestWithParam<int> {};

// The stone of a first click is seen through, lighter than a played stone and
// darker than the wood, and casts no shadow where the played one does.
TEST_P(ScenePreview, PreviewStoneIsSeenThroughAndCastsNoShadow)
{
    const int mode = GetParam();
    const Seen empty = centrePoint(mode, '.');
    const Seen played = centrePoint(mode, 'X');
    const Seen preview = centrePoint(mode, 'p');
    EXPECT_GT(preview.centre, played.centre + 25.0);
    EXPECT_LT(preview.centre, empty.centre - 25.0);
    if (mode == Mode3D) {
        EXPECT_LT(played.around, empty.around - 6.0); // the played stone's shadow and contact shade
        EXPECT_NEAR(preview.around, empty.around, 2.5);
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, ScenePreview, testing::Values(0, 1, 2, 3));

namespace {
struct Lines {
    std::vector<double> widths; // per line: its ink in pixels
    std::vector<double> peaks;  // per line: its darkest pixel, 1 at the row's darkest ink
    double ink = 0.0;           // the row's darkest brightness, fully covered ink
};

// Ink of each grid line that a pixel row crosses: per line, the sum over its
// pixels of how far each lies from the wood towards the darkest ink of the
// row, that is the line's width in pixels as the eye sees it, and the darkest
// of those, which says whether it looks crisp or soft.
Lines lineWidths(const std::vector<std::uint8_t>& rgb, int y, int x0, int x1)
{
    std::vector<double> level;
    for (int x = x0; x < x1; ++x) {
        const size_t i = 3 * (static_cast<size_t>(y) * 1024 + x);
        level.push_back((rgb[i] + rgb[i + 1] + rgb[i + 2]) / 3.0);
    }
    const double ink = *std::min_element(level.begin(), level.end());
    Lines lines;
    lines.ink = ink;
    std::vector<double>& widths = lines.widths;
    bool inLine = false;
    for (size_t k = 0; k < level.size(); ++k) {
        // The wood as the brightest pixel nearby, so that light and grain do not count as ink.
        double wood = 0.0;
        for (size_t j = k >= 12 ? k - 12 : 0; j < std::min(level.size(), k + 13); ++j)
            wood = std::max(wood, level[j]);
        const double dark = (wood - level[k]) / (wood - ink);
        if (dark > 0.08) {
            if (!inLine) {
                widths.push_back(0.0);
                lines.peaks.push_back(0.0);
            }
            widths.back() += dark;
            lines.peaks.back() = std::max(lines.peaks.back(), dark);
        }
        inLine = dark > 0.08;
    }
    return lines;
}
} // namespace

struct GridCase {
    int mode;
    int size;
    float zoom; // wheel steps, negative closer
};

void PrintTo(const GridCase& c, std::ostream* os)
{
    *os << "mode " << c.mode << ", " << c.size << " x " << c.size << ", zoom " << c.zoom;
}

class SceneGrid : public testing::TestWithParam<GridCase> {};

// Every inner line carries the same ink wherever it falls on the pixel grid,
// with the same profile (no line one crisp pixel beside a soft pair), and the
// border lines a little more; fully covered ink is near-black. Measured on
// the modes with plain wood: the grain of the 3D board would count as ink.
TEST_P(SceneGrid, EveryLineOneWidthAndTheBorderHeavier)
{
    const GridCase& c = GetParam();
    ViewRig rig;
    ASSERT_TRUE(rig.ok()) << rig.gl.error();
    rig.newGame(c.size);
    rig.setMode(c.mode);
    if (c.zoom != 0.0f) {
        rig.view->wheelZoom(c.zoom);
        rig.frame();
    }
    // A row of pixels halfway between two rows of points, across the whole grid.
    int y = 384;
    while (y > 0 && rig.view->pickBoardCell(512, y).row == rig.view->pickBoardCell(512, 384).row)
        --y;
    int x0 = 512;
    while (x0 > 0 && rig.view->pickBoardCell(x0, y).col > 0)
        --x0;
    int x1 = 512;
    while (x1 < 1023 && rig.view->pickBoardCell(x1, y).col < c.size - 1)
        ++x1;
    const float span = static_cast<float>(x1 - x0) / (c.size - 2);
    const Lines lines = lineWidths(rig.pixels(), y, std::max(0, x0 - static_cast<int>(span)),
                                   std::min(1023, x1 + static_cast<int>(span)));
    const std::vector<double>& widths = lines.widths;
    std::string seen;
    for (double w : widths)
        seen += std::to_string(w).substr(0, 4) + " ";
    ASSERT_EQ(widths.size(), static_cast<size_t>(c.size)) << seen;
    const auto [thin, thick] = std::minmax_element(widths.begin() + 1, widths.end() - 1);
    EXPECT_LT(*thick - *thin, 0.25) << seen;
    EXPECT_GT(*thin, 0.85); // about a pixel of ink at the least
    EXPECT_GT(widths.front(), *thick + 0.3);
    EXPECT_GT(widths.back(), *thick + 0.3);
    const auto [soft, crisp] = std::minmax_element(lines.peaks.begin() + 1, lines.peaks.end() - 1);
    EXPECT_LT(*crisp - *soft, 0.1) << "darkest pixel of the inner lines from " << *soft << " to " << *crisp;
    EXPECT_LT(lines.ink, 30.0) << "the darkest ink";
}

INSTANTIATE_TEST_SUITE_P(Sizes, SceneGrid,
                         testing::Values(GridCase{Mode2D, 9, 0}, GridCase{Mode2D, 13, 0}, GridCase{Mode2D, 19, 0},
                                         GridCase{Mode2D, 19, -2}, GridCase{Mode2D, 19, 3}, GridCase{Mode25D, 19, 0},
                                         GridCase{Mode25D, 9, 0}));

// The 3D board at 19 x 19 on 1024 x 768: every inner line's darkest pixel
// alike, whatever its place on the pixel grid, and the border line's fully
// covered ink near-black, as lacquer on a real board.
TEST(SceneGrid3D, LinesOfOneProfileAndNearBlackInk)
{
    ViewRig rig;
    ASSERT_TRUE(rig.ok()) << rig.gl.error();
    rig.newGame(19);
    rig.setMode(Mode3D);
    const auto rgb = rig.pixels();
    // The row halfway between the two middle rows of points.
    const int y = 384 - 17;
    std::vector<double> darkest;
    for (int col = 0; col < 19; ++col) {
        const int x = static_cast<int>(211 + col * (812.0 - 211.0) / 18.0 + 0.5);
        double d = 255.0;
        for (int i = x - 3; i <= x + 3; ++i) {
            const size_t k = 3 * (static_cast<size_t>(y) * 1024 + i);
            d = std::min(d, (rgb[k] + rgb[k + 1] + rgb[k + 2]) / 3.0);
        }
        darkest.push_back(d);
    }
    std::string seen;
    for (double d : darkest)
        seen += std::to_string(static_cast<int>(d)) + " ";
    const auto [lo, hi] = std::minmax_element(darkest.begin() + 1, darkest.end() - 1);
    EXPECT_LT(*hi - *lo, 20.0) << seen;
    EXPECT_LT(darkest.front(), 30.0) << seen;
    EXPECT_LT(darkest.back(), 30.0) << seen;
}

namespace {
// Mean brightness of the square of side 2 * radius + 1 around a pixel.
double boxMean(const std::vector<std::uint8_t>& rgb, int cx, int cy, int radius)
{
    double sum = 0.0;
    for (int y = cy - radius; y <= cy + radius; ++y)
        for (int x = cx - radius; x <= cx + radius; ++x) {
            const size_t i = 3 * (static_cast<size_t>(y) * 1024 + x);
            sum += rgb[i] + rgb[i + 1] + rgb[i + 2];
        }
    return sum / (3.0 * (2 * radius + 1) * (2 * radius + 1));
}
} // namespace

class SceneDeadStone : public testing::TestWithParam<int> {};

// A dead stone carries the square of the side whose area it lies in, dark on
// a white stone and light on a black one, in the middle of its face; the
// stone around it keeps its colour.
TEST_P(SceneDeadStone, CarriesItsOwnersSquare)
{
    ViewRig rig;
    ASSERT_TRUE(rig.ok()) << rig.gl.error();
    rig.newGame(19);
    rig.jitter = false;
    std::vector<std::string> rows(19, std::string(19, '.'));
    rows[9] = "...X.O...o...x.....";
    rig.setPosition(rows);
    rig.setMode(GetParam());
    const auto rgb = rig.pixels();
    // At 1024 x 768 the points of the middle row lie at y 384, x 211 + 33.4 col.
    const auto x = [](int col) { return static_cast<int>(211 + col * (812.0 - 211.0) / 18.0 + 0.5); };
    struct Stone {
        int col;
        double face; // the middle of the stone's face
        double rim;  // the ring of its face outside the square
    };
    std::vector<Stone> seen;
    for (int col : {3, 5, 9, 13})
        seen.push_back({col, boxMean(rgb, x(col), 384, 3), ringMean(rgb, x(col), 384, 11, 14)});
    const Stone& black = seen[0];
    const Stone& white = seen[1];
    const Stone& deadWhite = seen[2];
    const Stone& deadBlack = seen[3];
    EXPECT_LT(deadWhite.face, white.face - 80.0) << "a dead White stone's face: " << deadWhite.face;
    EXPECT_GT(deadWhite.rim, deadWhite.face + 60.0);
    EXPECT_GT(deadBlack.face, black.face + 80.0) << "a dead Black stone's face: " << deadBlack.face;
    EXPECT_LT(deadBlack.rim, deadBlack.face - 60.0);
    // Alive stones carry no square: one colour over their face.
    EXPECT_NEAR(white.face, white.rim, 25.0);
    EXPECT_NEAR(black.face, black.rim, 25.0);
}

INSTANTIATE_TEST_SUITE_P(Modes, SceneDeadStone, testing::Values(0, 1, 2, 3));
