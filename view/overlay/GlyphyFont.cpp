/*
 * Turns FreeType outlines into GLyphy blobs and remembers where each one lies in the atlas.
 * lookupGlyph answers from the cache or calls uploadGlyph, which has encodeGlyph convert the
 * outline to arcs and the arcs to a blob, then places the blob if it has ink. Coordinates stay in
 * font units until the end, where extents are scaled to em units. The arc accumulator and the
 * face's glyph slot are reused by each encode, so only one can run at a time. checkFace is a
 * separate test that reads the face without touching cache or atlas.
 */
#include "view/overlay/GlyphyFont.h"

#include <cmath>
#include <string>
#include <vector>

#include FT_OUTLINE_H
#include <glyphy/glyphy-freetype.h>

#include <fmt/format.h>

#include "game/Logger.h"

GlyphyFont::GlyphyFont(FT_Face face, std::shared_ptr<GlyphyAtlas> atlas)
    : face(face),
      glyphs(std::make_unique<std::map<unsigned, GlyphInfo>>()),
      atlas(std::move(atlas)),
      accumulator(glyphy_arc_accumulator_create()),
      logger(consoleLogger())
{}

GlyphyFont::~GlyphyFont() { glyphy_arc_accumulator_destroy(accumulator); }

bool GlyphyFont::checkFace(const std::string& path, const std::string& text)
{
    // A bitmap-only face has no outlines to load, so the test ends before looking at single
    // characters.
    if (!FT_IS_SCALABLE(face)) {
        logger->warn("Overlay font {} is not an outline font; the move numbers cannot be drawn with it", path);
        return false;
    }
    std::string missing;
    for (const char c : text) {
        // The text is read byte by byte, so it suits ASCII labels and not multi-byte UTF-8. Glyph
        // 0 stands for a character the face does not map and counts as missing even if it has a
        // shape.
        const FT_UInt glyph = FT_Get_Char_Index(face, static_cast<unsigned char>(c));
        // Loaded as the encoder loads it; a glyph without contours draws nothing.
        const bool drawn = glyph != 0 &&
                           FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) == 0 &&
                           face->glyph->format == FT_GLYPH_FORMAT_OUTLINE && face->glyph->outline.n_contours > 0;
        // Printable characters are listed as they are and others as hex. A space has no contours,
        // so one in the text is reported as \x20.
        if (!drawn)
            missing += c > ' ' && c < 127 ? std::string(1, c) : fmt::format("\\x{:02x}", static_cast<unsigned char>(c));
    }
    if (missing.empty())
        return true;
    logger->warn("Overlay font {} has no outline for \"{}\"; those characters of the move numbers will not show", path,
                 missing);
    return false;
}

void GlyphyFont::lookupGlyph(unsigned glyphId, GlyphInfo& out)
{
    auto found = glyphs->find(glyphId);
    if (found != glyphs->end()) {
        out = found->second;
        return;
    }
    // The record is stored whether or not encoding worked, so a failing glyph is not retried, nor
    // its error logged, on every rebuild.
    uploadGlyph(glyphId, out);
    (*glyphs)[glyphId] = out;
}

void GlyphyFont::uploadGlyph(unsigned glyphId, GlyphInfo& out)
{
    // The scratch takes 65536 texels of 4 bytes, 256 KiB of stack, and starts uninitialised; only
    // the first blobLength texels mean anything after a successful encode.
    glyphy_rgba_t buffer[blobCapacity];
    unsigned blobLength = 0;
    out = GlyphInfo{};
    // The tolerance is a fraction of the em: for a face of 2048 units per em it comes to one font
    // unit.
    const bool encoded = encodeGlyph(glyphId, 1.0 / 2048, buffer, blobCapacity, blobLength, out.nominalWidth,
                                     out.nominalHeight, out.extents, out.advance);
    // A failed glyph keeps its advance (when FreeType gave one) but no ink, so
    // that nothing is read from a blob the encoder may have left half written.
    if (!encoded || blobLength > blobCapacity) {
        glyphy_extents_clear(&out.extents);
        out.nominalWidth = out.nominalHeight = 0;
    }
    out.isEmpty = glyphy_extents_is_empty(&out.extents) ? 1 : 0;
    // Glyphs without ink take no atlas space and keep item position (0, 0), which must not be read
    // as a real place.
    if (!out.isEmpty)
        atlas->alloc(buffer, blobLength, out.atlasX, out.atlasY);
}

bool GlyphyFont::encodeGlyph(unsigned glyphId, double tolerancePerEm, glyphy_rgba_t* blob, unsigned blobCapacity,
                             unsigned& blobLength, unsigned& nominalWidth, unsigned& nominalHeight,
                             glyphy_extents_t& extents, double& advance)
{
    // The outputs are cleared before the first step that can fail, so an early return leaves zeros
    // and empty extents, not values from an earlier call.
    blobLength = nominalWidth = nominalHeight = 0;
    glyphy_extents_clear(&extents);
    advance = 0.0;

    // Unscaled, unhinted outline in font units.
    constexpr FT_Int32 loadFlags = FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP |
                                   FT_LOAD_IGNORE_TRANSFORM | FT_LOAD_LINEAR_DESIGN | FT_LOAD_NO_AUTOHINT;
    static_assert(loadFlags == 0xA80B);
    if (FT_Load_Glyph(face, glyphId, loadFlags) != 0) {
        // The slot still holds the previous glyph: encoding it would draw the
        // wrong shape under this id.
        logger->error("Failed loading FreeType glyph");
        return false;
    }
    FT_GlyphSlot slot = face->glyph;
    const double upem = face->units_per_EM;
    // FT_LOAD_NO_SCALE gives metrics in font units, so an advance of 1024 in a 2048-unit face
    // becomes 0.5 em. It is set before the format check, so a glyph that fails later still moves
    // the cursor.
    advance = slot->metrics.horiAdvance / upem;
    if (slot->format != FT_GLYPH_FORMAT_OUTLINE) {
        logger->error("FreeType loaded glyph format is not outline");
        return false;
    }

    if (!accumulator) {
        logger->error("Failed converting glyph outline to arcs");
        return false;
    }
    const double tolerance = upem * tolerancePerEm;
    // Also in font units, like the endpoints it is used with: about 90.5 for 2048 units per em.
    const double faraway = upem / (16 * M_SQRT2);
    std::vector<glyphy_arc_endpoint_t> endpoints;
    // The accumulator outlives this call while endpoints does not, so it must be reset and pointed
    // at the new vector before any outline reaches it.
    glyphy_arc_accumulator_reset(accumulator);
    glyphy_arc_accumulator_set_tolerance(accumulator, tolerance);
    glyphy_arc_accumulator_set_callback(accumulator, accumulateEndpoint, &endpoints);

    FT_Outline_Funcs funcs{};
    funcs.move_to = glyphy_freetype_outline_move_to;
    funcs.line_to = glyphy_freetype_outline_line_to;
    funcs.conic_to = glyphy_freetype_outline_conic_to;
    funcs.cubic_to = glyphy_freetype_outline_cubic_to;
    funcs.shift = 0;
    funcs.delta = 0;
    if (FT_Outline_Decompose(&slot->outline, &funcs, accumulator) != 0) {
        // A partial outline encodes into a wrong shape.
        logger->error("Failed converting glyph outline to arcs");
        return false;
    }
    // The walk ends with the last contour still open.
    glyphy_arc_accumulator_close_path(accumulator);

    const unsigned n = static_cast<unsigned>(endpoints.size());
    // Contour directions are adjusted from the even-odd rule before encoding, because the signed
    // distance takes inside and outside from the direction of the arcs.
    if (n > 0)
        glyphy_outline_winding_from_even_odd(endpoints.data(), n, GLYPHY_FALSE);

    double fetch = 0.0;
    if (!glyphy_arc_list_encode_blob(n > 0 ? endpoints.data() : nullptr, n, blob, blobCapacity, faraway, 4.0, &fetch,
                                     &blobLength, &nominalWidth, &nominalHeight, &extents)) {
        logger->error("Failed encoding arcs");
        return false;
    }
    // The arcs were in font units, so a top edge at 1434 of 2048 becomes about 0.7;
    // addGlyphVertices then multiplies by the text size.
    glyphy_extents_scale(&extents, 1.0 / upem, 1.0 / upem);

    const unsigned endpointCount = glyphy_arc_accumulator_get_num_endpoints(accumulator);
    const double error = glyphy_arc_accumulator_get_error(accumulator);
    // The error is logged as a percentage of the tolerance, so 100 means the limit was just
    // reached.
    logger->debug("gid{0:3d}: endpoints{1:3d}; err{2:3g}; tex fetch{3:4.1f}; mem{4:4.1f}kb", glyphId, endpointCount,
                  std::round(error * 100 / tolerance), fetch, blobLength * 4 / 1024.0);

    // Only glyphs that passed every step are counted; the early returns leave the averages
    // untouched.
    glyphCount += 1;
    sumError += error / tolerance;
    sumEndpoints += endpointCount;
    sumFetch += fetch;
    sumBytes += blobLength * 4;
    return true;
}

glyphy_bool_t GlyphyFont::accumulateEndpoint(glyphy_arc_endpoint_t* endpoint, void* userData)
{
    // The endpoint is copied, and the true result lets the accumulator go on.
    static_cast<std::vector<glyphy_arc_endpoint_t>*>(userData)->push_back(*endpoint);
    return GLYPHY_TRUE;
}

void GlyphyFont::printStats()
{
    // Before any glyph was encoded the averages are 0, not 0/0.
    const double n = glyphCount > 0 ? glyphCount : 1;
    // The summed error ratios are turned into a percentage and the bytes into kilobytes before
    // averaging.
    logger->debug(
        "{0:3d} glyphs; avg num endpoints {1:6.2f}; avg error {2:5.1f};avg tex fetch "
        "{3:5.2f}; avg {4:5.2f}kb per glyph",
        glyphCount, sumEndpoints / n, sumError * 100 / n, sumFetch / n, sumBytes / 1024.0 / n);
}
