/*
 * Turns the board's labels into glyph buffers and draws them in perspective over the scene. init
 * fills the shared overlayBuffers and opens the font; rebuild then sorts labels into those
 * buffers, notes in overlayLayers which ones got none, and keeps the stone height for later. draw
 * picks layers by pass, builds a matrix from the current camera target and lift, and hands it to
 * the shader state. init must come first, because rebuild treats a null buffer as an empty layer
 * and draw returns at once without a state.
 */
#include "view/overlay/TextOverlay.h"

#include <algorithm>
#include <string>

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/matrix.hpp>

#include "game/Board.h"
#include "game/DataFile.h"
#include "game/Logger.h"
#include "game/TavloModel.h"
#include "view/TavloView.h"
#include "view/Trackball.h"

std::shared_ptr<GlyphyBuffer> overlayBuffers[overlayLayerCount];

namespace {

// Far beyond any font with the digits, so that a file without end is refused.
constexpr std::size_t fontFileLimit = 64u << 20;

} // namespace

TextOverlay::TextOverlay(TavloView& owner)
    : TextOverlay(owner.camera.cameraTranslation, &owner.scene.labelLift)
{}

TextOverlay::TextOverlay(const float* cameraTranslation, const float* labelLift)
    : cameraTranslation(cameraTranslation),
      labelLift(labelLift),
      logger(consoleLogger())
{}

TextOverlay::~TextOverlay()
{
    // The face goes before the library that owns it, since FT_Done_FreeType would free the face as
    // well and leave the pointer dangling.
    if (face)
        FT_Done_Face(face);
    if (library)
        FT_Done_FreeType(library);
}

void TextOverlay::init(GlyphPreload preload)
{
    state = std::make_shared<GlyphyState>();

    if (FT_Init_FreeType(&library) != 0)
        library = nullptr;
    face = nullptr;
    // Read through the bounded reader: FreeType's own open would wait on a FIFO.
    DataFile file = readDataFile(fontPath, fontFileLimit);
    std::string reason = file ? std::string() : file.reason;
    if (file) {
        // FreeType does not copy a memory font, so the bytes must be in their member before the
        // face opens and stay unchanged while it lives.
        fontBytes = std::move(file.bytes);
        if (!library)
            reason = "FreeType cannot start";
        else if (FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(fontBytes.data()),
                                    static_cast<FT_Long>(fontBytes.size()), 0, &face) != 0) {
            face = nullptr;
            reason = "it is not a font FreeType can read";
        }
    }
    if (!face) {
        fontBytes.clear();
        logger->error("Failed to open font file");
        logger->error("No move numbers on the stones: the overlay font {} cannot be read: {}", fontPath, reason);
    }

    state->setup();
    if (face) {
        font = std::make_shared<GlyphyFont>(face, state->atlas);
        font->checkFace(fontPath, "0123456789X");
    }

    // Encodes the glyphs of every move number ahead, so a move costs no encoding.
    for (int i = 0; i < overlayLayerCount; ++i) {
        logger->debug("Creating overlay buffer[{0}]", i);
        auto buffer = std::make_shared<GlyphyBuffer>();
        buffer->moveTo(0, 0);
        if (preload == GlyphPreload::Now) {
            logger->debug("Adding text glyphs[{0}]", i);
            if (font)
                buffer->addText(preloadText, font, 12.0);
        }
        overlayBuffers[i] = buffer;
    }
    if (font && preload == GlyphPreload::Now)
        font->printStats();
    // Eleven glyphs when deferred; zero without a font, which makes preloadNextGlyph return false
    // at once.
    glyphsLeft = font && preload == GlyphPreload::Deferred ? std::char_traits<char>::length(preloadText) : 0;
    glUseProgram(0);
}

bool TextOverlay::preloadNextGlyph()
{
    if (glyphsLeft == 0 || !font)
        return false;
    const char* text = preloadText;
    // Counts from the front: with 11 left the index is 0, the digit 0; with 1 left it is 10, the
    // X, and that call returns false. The looked-up glyph is dropped, as only its encoding is
    // wanted.
    const char code = text[std::char_traits<char>::length(text) - glyphsLeft];
    GlyphInfo glyph;
    font->lookupGlyph(FT_Get_Char_Index(face, static_cast<FT_ULong>(code)), glyph);
    if (--glyphsLeft == 0)
        font->printStats();
    return glyphsLeft > 0;
}

void TextOverlay::rebuild(const Board& board, const TavloModel& model)
{
    const int size = model.boardSize();
    // A board of 19 gives about 0.042; size 0 avoids the division.
    scale = size > 0 ? 0.8 / size : 0.0;
    const float s = model.metrics.spacing;
    stoneHeight = model.metrics.stoneHeight;
    for (int i = 0; i < overlayLayerCount; ++i) {
        GlyphyBuffer* buffer = overlayBuffers[i].get();
        int added = 0;
        if (buffer) {
            buffer->clear();
            for (const BoardCell& cell : board.cells) {
                if (!font || cell.label.empty() || Board::shownLabelLayer(cell) != i)
                    continue;
                // Row y is negated because layerMatrix negates it again: cell (2, 3) goes to text
                // (2s, -3s) and lands on the board at (2s, 0, 3s).
                buffer->moveTo(s * cell.x, -(s * cell.y));
                buffer->addText(cell.label.c_str(), font, scale);
                ++added;
            }
        }
        overlayLayers[i].empty = added == 0;
    }
}

// A viewport 900 pixels high gives 450; the cap takes hold above 20000.
float TextOverlay::pixelScale(float viewportHeight) { return std::min(10000.0f, viewportHeight / 2); }

glm::mat4 TextOverlay::layerMatrix(const glm::mat4& cameraRotation, const glm::vec3& target, float lift,
                                   float viewportWidth, float viewportHeight)
{
    const float W = viewportWidth;
    const float H = viewportHeight;
    const float S = pixelScale(H);
    // The transpose equals the inverse only for a pure rotation, so cameraRotation must carry no
    // scale or translation.
    const glm::mat4 inverseRotation = glm::transpose(cameraRotation);

    // The camera target, lowered by lift, comes onto the eye axis 1.5 H
    // pixels in front of the eye: 3 board units at S = H / 2, as in the scene.
    const glm::vec4 q = inverseRotation * glm::vec4(target.x, target.y - lift, target.z, 0.0f);
    const glm::vec3 eyeShift(-S * q.x, -S * q.y, S * q.z - 1.5f * H);

    // The scene's pinhole: focal length 3 on the vertical, the aspect ratio
    // on the horizontal.
    const float n = 0.01f * H;
    // With H = 900, n is 9, f is 9900 and k is 1/300, so the near plane's half-height is 3, a
    // third of n. At the target, 1350 pixels away, the half-height is 450 pixels, one board unit.
    const float f = 11.0f * H;
    const float k = n / (3.0f * H);
    const glm::mat4 perspective = glm::frustum(-W * k, W * k, -H * k, H * k, n, f);

    const glm::mat4 identity(1.0f);
    // Applied right to left: the y flip and quarter turn take text (x, y, 0) to (x, 0, -y), the
    // inverse rotation turns it to the camera, and the z flip puts nearer points towards the eye,
    // which looks down negative z. The shift must follow the flip because eyeShift is given in
    // flipped axes.
    return perspective * glm::translate(identity, eyeShift) * glm::scale(identity, glm::vec3(1.0f, 1.0f, -1.0f)) *
           inverseRotation * glm::rotate(identity, 1.5707964f, glm::vec3(1.0f, 0.0f, 0.0f)) *
           glm::scale(identity, glm::vec3(1.0f, -1.0f, 1.0f));
}

void TextOverlay::draw(const TavloModel& model, Trackball& camera, int pass)
{
    draw(model, camera.rotationMatrix(), pass);
}

void TextOverlay::draw(const TavloModel&, const glm::mat4& cameraRotation, int pass)
{
    if (!enabled || !state)
        return;
    if (std::all_of(std::begin(overlayLayers), std::end(overlayLayers),
                    [](const OverlayLayer& layer) { return layer.empty; }))
        return;

    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    const auto W = static_cast<float>(viewport[2]);
    const auto H = static_cast<float>(viewport[3]);

    state->setDepth(passDepths[pass == 0 ? 0 : 1]);

    // An empty range by default, so a pass other than 0 or 1 draws no layer.
    int first = 0;
    int last = -1;
    if (pass == 0) {
        first = last = 0;
    } else if (pass == 1) {
        first = 1;
        last = 2;
    }
    const glm::vec3 target(cameraTranslation[0], cameraTranslation[1], cameraTranslation[2]);
    for (int i = first; i <= last; ++i) {
        const OverlayLayer& layer = overlayLayers[i];
        GlyphyBuffer* buffer = overlayBuffers[i].get();
        if (layer.empty || !buffer)
            continue;
        // The order matters: setColor only stores, apply uploads the colour and binds the program,
        // and setMatViewProjection further down writes to whichever program is bound.
        state->setColor(layer.colour);
        state->apply();
        // Other drawing (the GUI) binds its own textures on this unit.
        state->atlas->bind();

        const float lift = layer.heightFactor * stoneHeight * *labelLift;
        const glm::mat4 m = layerMatrix(cameraRotation, target, lift, W, H);
        glPushMatrix();
        glLoadMatrixf(glm::value_ptr(m));

        glyphy_extents_t extents;
        buffer->extents(extents);
        glm::vec3 centre(0.0f);
        if (!glyphy_extents_is_empty(&extents))
            centre = glm::vec3(static_cast<float>(-(extents.min_x + extents.max_x) / 2),
                               static_cast<float>(-(extents.min_y + extents.max_y) / 2), 0.0f);
        // layerMatrix works in pixels while the buffer is in board units, so the scale by S has to
        // be applied to the text before m.
        const float S = pixelScale(H);
        const glm::mat4 e =
            m * glm::scale(glm::mat4(1.0f), glm::vec3(S, S, S)) * glm::translate(glm::mat4(1.0f), centre);
        state->setMatViewProjection(glm::value_ptr(e));
        buffer->draw();
        glPopMatrix();
    }

    // glPopAttrib brings back the matrix mode and texture bindings but neither the program nor the
    // array buffer, so those are unbound by hand. The modelview matrix is popped first, while its
    // mode is still current.
    glUseProgram(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glPopAttrib();
    glUseProgram(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}
