// The GLSL library texts on Mesa: they compile with a small atlas fetch
// function, agree with the CPU reference, and draw glyphs that match
// FreeType's rasterisation.
#include <GL/glew.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "glyph_fixture.h"

using namespace glyphy_test;

namespace {

// What a program's atlas text supplies: blobs stored in rows of item-width
// texels from their item's first texel.
const char kAtlasFetch[] = R"glsl(
uniform sampler2D u_atlas_tex;
uniform ivec4 u_atlas_info;
vec4 glyphy_atlas_fetch(vec2 item, float offset)
{
  vec4 info = vec4(u_atlas_info);
  float row = floor((offset + 0.5) / info.z);
  vec2 texel = vec2(item.x * info.z + offset - row * info.z, item.y * info.w + row);
  return texture2D(u_atlas_tex, (texel + 0.5) / info.xy);
}
)glsl";

// Maps the quad's corners from -1..1 to the view rectangle, so v_p reaches the fragment shader in
// cells.
const char kVertex[] = R"glsl(#version 110
attribute vec2 a_pos;
uniform vec4 u_view;
varying vec2 v_p;
void main()
{
  v_p = mix(u_view.xy, u_view.zw, a_pos * 0.5 + 0.5);
  gl_Position = vec4(a_pos, 0.0, 1.0);
}
)glsl";

// mode 0: coverage; mode 1: distance, 0.5 + d / 8.
const char kFragmentMain[] = R"glsl(
uniform vec4 u_glyph;
uniform float u_px;
uniform int u_mode;
varying vec2 v_p;
void main()
{
  float d = glyphy_sdf(v_p, u_glyph);
  float a = u_mode == 0 ? clamp(0.5 - d / u_px, 0.0, 1.0) : clamp(0.5 + d / 8.0, 0.0, 1.0);
  gl_FragColor = vec4(a, a, a, 1.0);
}
)glsl";

constexpr int kSize = 64;
constexpr unsigned kAtlasW = 512, kAtlasH = 512, kItemW = 64, kItemH = 8;
// Item (2, 3) starts at texel (128, 24). Being away from the origin on both axes, it makes a fetch
// that ignores the item position read the wrong texels.
constexpr unsigned kItemX = 2, kItemY = 3;

// Compiles the sources as one shader, joined in order. The info log is appended on success too,
// and 0 is returned on failure.
GLuint compile(GLenum type, const std::vector<const char *> &sources, std::string *log) {
  GLuint s = glCreateShader(type);
  glShaderSource(s, GLsizei(sources.size()), sources.data(), nullptr);
  glCompileShader(s);
  GLint ok = 0, len = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
  // The length can be 0 when there is no log, so at least one byte is kept.
  std::string text(size_t(std::max(len, 1)), '\0');
  glGetShaderInfoLog(s, len, nullptr, text.data());
  *log += text;
  if (!ok) {
    glDeleteShader(s);
    return 0;
  }
  return s;
}

// One hidden window, GL context and set of GL objects serve the whole suite, held in static
// members. Each test builds its own program with build() and draws through draw(), which uploads
// the blob, renders into an offscreen texture and reads it back.
class ShaderTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // A failed assertion returns from this function at once, leaving the later handles at their
    // null or zero values.
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << "needs a display (run under xvfb-run): "
                                           << SDL_GetError();
    window_ = SDL_CreateWindow("glyphy", 0, 0, kSize, kSize, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    ASSERT_NE(window_, nullptr) << SDL_GetError();
    context_ = SDL_GL_CreateContext(window_);
    ASSERT_NE(context_, nullptr) << SDL_GetError();
    // Makes GLEW load entry points even if the driver does not list their extensions. glewInit
    // needs the current context, which SDL_GL_CreateContext has just set.
    glewExperimental = GL_TRUE;
    ASSERT_EQ(glewInit(), GLEW_OK);

    glGenTextures(1, &atlas_);
    glBindTexture(GL_TEXTURE_2D, atlas_);
    // Texels hold packed bit fields, so blending neighbours would produce meaningless values. The
    // default minifying filter would also require mipmaps, which this texture lacks.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kAtlasW, kAtlasH, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);

    // Rendering goes to this texture, so the result does not depend on the hidden window's own
    // framebuffer.
    glGenTextures(1, &target_);
    glBindTexture(GL_TEXTURE_2D, target_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kSize, kSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target_, 0);
    ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));

    // Corner order for a triangle strip, whose two triangles cover the whole target.
    const float quad[] = {-1, -1, 1, -1, -1, 1, 1, 1};
    glGenBuffers(1, &quad_);
    glBindBuffer(GL_ARRAY_BUFFER, quad_);
    glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
  }

  static void TearDownTestSuite() {
    // The GL objects are deleted while their context still exists, followed by the context, the
    // window and SDL itself.
    if (context_) {
      glDeleteBuffers(1, &quad_);
      glDeleteFramebuffers(1, &fbo_);
      glDeleteTextures(1, &target_);
      glDeleteTextures(1, &atlas_);
      SDL_GL_DeleteContext(context_);
    }
    if (window_) SDL_DestroyWindow(window_);
    SDL_Quit();
  }

  // The program as the overlay builds its fragment shader: version, atlas
  // text, common text, optionally the pseudo-distance switch, sdf text, main.
  static GLuint build(bool pseudo, std::string *log) {
    GLuint vs = compile(GL_VERTEX_SHADER, {kVertex}, log);
    // The order matters: the version directive must come first, the pseudo-distance define must
    // precede the sdf text it switches, and main comes after the glyphy_sdf it calls.
    std::vector<const char *> fs = {"#version 110\n", kAtlasFetch, glyphy_common_shader_source()};
    if (pseudo) fs.push_back("#define GLYPHY_SDF_PSEUDO_DISTANCE 1\n");
    fs.push_back(glyphy_sdf_shader_source());
    fs.push_back(kFragmentMain);
    GLuint f = compile(GL_FRAGMENT_SHADER, fs, log);
    if (!vs || !f) return 0;
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, f);
    // An attribute binding takes effect at the next link, so it must come before glLinkProgram.
    // draw() relies on location 0.
    glBindAttribLocation(p, 0, "a_pos");
    glLinkProgram(p);
    // Attached shaders are only marked for deletion here and go away with the program.
    glDeleteShader(vs);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
      char text[4096] = "";
      glGetProgramInfoLog(p, sizeof text, nullptr, text);
      *log += text;
      glDeleteProgram(p);
      return 0;
    }
    return p;
  }

  // Uploads the blob at item (kItemX, kItemY) in rows of kItemW texels.
  static void upload(const EncodedBlob &b) {
    glBindTexture(GL_TEXTURE_2D, atlas_);
    unsigned n = unsigned(b.texels.size());
    for (unsigned row = 0; row * kItemW < n; ++row) {
      // The last row may be short: 150 texels are sent as rows of 64, 64 and 22. The rows must
      // match the layout that the atlas fetch assumes.
      unsigned count = std::min(kItemW, n - row * kItemW);
      glTexSubImage2D(GL_TEXTURE_2D, 0, kItemX * kItemW, kItemY * kItemH + row, count, 1, GL_RGBA,
                      GL_UNSIGNED_BYTE, &b.texels[row * kItemW]);
    }
  }

  // The square view of the glyph's grid, in cells: its larger side, centred.
  static void view(const EncodedBlob &b, double *x0, double *y0, double *side) {
    *side = std::max(b.width, b.height);
    *x0 = (b.width - *side) / 2;
    *y0 = (b.height - *side) / 2;
  }

  // Draws the glyph over the kSize x kSize target; returns the red channel,
  // row 0 at the bottom.
  static std::vector<unsigned char> draw(GLuint program, const EncodedBlob &b, int mode) {
    // Every draw reuses the same atlas item, so the new blob replaces the start of the previous
    // one.
    upload(b);
    double x0, y0, side;
    // A 12 by 16 grid gets side 16 and x0 = -2, leaving two cells of margin on the left and right.
    view(b, &x0, &y0, &side);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, kSize, kSize);
    glUseProgram(program);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, atlas_);
    // A sampler uniform takes the texture unit's number, here the unit 0 made active above.
    glUniform1i(glGetUniformLocation(program, "u_atlas_tex"), 0);
    glUniform4i(glGetUniformLocation(program, "u_atlas_info"), kAtlasW, kAtlasH, kItemW, kItemH);
    glUniform4f(glGetUniformLocation(program, "u_glyph"), kItemX, kItemY, float(b.width),
                float(b.height));
    glUniform4f(glGetUniformLocation(program, "u_view"), float(x0), float(y0), float(x0 + side),
                float(y0 + side));
    // The size of a pixel in cells, 0.25 for a side of 16. Mode 0 uses it to make the edge ramp
    // one pixel wide.
    glUniform1f(glGetUniformLocation(program, "u_px"), float(side / kSize));
    glUniform1i(glGetUniformLocation(program, "u_mode"), mode);
    glBindBuffer(GL_ARRAY_BUFFER, quad_);
    glEnableVertexAttribArray(0);
    // With quad_ bound, the null pointer means offset 0 in that buffer.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glDisableVertexAttribArray(0);
    std::vector<unsigned char> rgba(kSize * kSize * 4), red(kSize * kSize);
    // Reads from the framebuffer bound above. Rows of four-byte pixels already meet the default
    // pack alignment, so no padding appears between them.
    glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    // Not an ASSERT, because those need a function returning void.
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    // The shader writes the same value to red, green and blue, so one channel holds the whole
    // result.
    for (int k = 0; k < kSize * kSize; ++k) red[k] = rgba[4 * k];
    return red;
  }

  static SDL_Window *window_;
  static SDL_GLContext context_;
  static GLuint atlas_, target_, fbo_, quad_;
};

// The null starting values tell TearDownTestSuite which of the window and context were created.
SDL_Window *ShaderTest::window_ = nullptr;
SDL_GLContext ShaderTest::context_ = nullptr;
GLuint ShaderTest::atlas_ = 0, ShaderTest::target_ = 0, ShaderTest::fbo_ = 0, ShaderTest::quad_ = 0;

TEST_F(ShaderTest, TextsCompileAndLink) {
  for (bool pseudo : {false, true}) {
    std::string log;
    GLuint p = build(pseudo, &log);
    EXPECT_NE(p, 0u) << log;
    // Also fine after a failed build, as GL ignores program 0.
    glDeleteProgram(p);
  }
}

TEST_F(ShaderTest, GpuDistanceMatchesTheCpuReference) {
  Face face(kDejaVuSansBold);
  ASSERT_TRUE(face.ok());
  for (bool pseudo : {false, true}) {
    std::string log;
    GLuint program = build(pseudo, &log);
    ASSERT_NE(program, 0u) << log;
    for (char ch : std::string("0123456789X")) {
      SCOPED_TRACE(std::string("glyph ") + ch + (pseudo ? " pseudo" : ""));
      Glyph g = encode_glyph(face, ch);
      ASSERT_TRUE(g.encoded.ok);
      const EncodedBlob &b = g.encoded.blob;
      auto gpu = draw(program, b, 1);
      double x0, y0, side;
      view(b, &x0, &y0, &side);
      int off = 0;
      for (int j = 0; j < kSize; ++j) {
        for (int i = 0; i < kSize; ++i) {
          // Samples at the pixel's centre, as the rasteriser does: with x0 = -2 and side 16, pixel
          // 0 lies at -1.875.
          double px = x0 + (i + 0.5) * side / kSize, py = y0 + (j + 0.5) * side / kSize;
          double d = reference_sdf(b, px, py, pseudo);
          // Repeats the shader's mode 1 formula on the byte scale: a distance of 1 cell gives
          // 0.625 * 255, about 159.4. Beyond 4 cells either way both sides are clamped, so such
          // distances are not told apart.
          double want = std::clamp(0.5 + d / 8, 0.0, 1.0) * 255;
          // A difference of 1.5 steps of 255 equals about 0.047 cells, leaving room for byte
          // rounding and the shader's lower precision.
          if (std::fabs(gpu[j * kSize + i] - want) > 1.5) ++off;
        }
      }
      // Allows 20 of the 4096 pixels to differ, since the division is an integer one.
      EXPECT_LE(off, kSize * kSize / 200) << "pixels off the reference";
    }
    glDeleteProgram(program);
  }
}

TEST_F(ShaderTest, DrawnGlyphsMatchFreeType) {
  Face face(kDejaVuSansBold);
  ASSERT_TRUE(face.ok());
  std::string log;
  GLuint program = build(true, &log);
  ASSERT_NE(program, 0u) << log;
  for (char ch : std::string("0123456789X")) {
    SCOPED_TRACE(std::string("glyph ") + ch);
    Glyph g = encode_glyph(face, ch);
    ASSERT_TRUE(g.encoded.ok);
    const EncodedBlob &b = g.encoded.blob;
    auto gpu = draw(program, b, 0);
    double x0, y0, side;
    view(b, &x0, &y0, &side);
    // Outline units per cell, needed to express the view rectangle in FreeType's coordinates.
    double cell = (b.extents.max_x - b.extents.min_x) / b.width;
    // Covers the same square as draw() with the same pixel grid. Both images have row 0 at the
    // bottom, so index k means the same place in each. The outline is loaded afresh and filled by
    // the even-odd rule, independently of the winding fixed for the arcs.
    Raster ft = rasterise(face.load(ch), true, b.extents.min_x + x0 * cell,
                          b.extents.min_y + y0 * cell, side * cell / kSize, kSize, kSize);
    int both = 0, either = 0;
    for (int k = 0; k < kSize * kSize; ++k) {
      // Each image is cut at half coverage, and the score is the filled pixels shared by both
      // divided by those filled in either one.
      bool a = gpu[k] >= 128, f = ft.coverage[k] >= 128;
      both += a && f;
      either += a || f;
    }
    // Rules out two blank images and keeps the division below from having a zero divisor.
    ASSERT_GT(either, 0);
    // With 1000 pixels filled in at least one image, 950 must be filled in both.
    EXPECT_GE(double(both) / either, 0.95) << both << " / " << either;
  }
  glDeleteProgram(program);
}

}  // namespace
