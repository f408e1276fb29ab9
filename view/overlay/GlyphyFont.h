#pragma once

#include <map>
#include <memory>
#include <string>

#include <ft2build.h>
#include FT_FREETYPE_H
#include <glyphy/glyphy.h>
#include <spdlog/logger.h>

#include "view/overlay/GlyphInfo.h"
#include "view/overlay/GlyphyAtlas.h"

// Glyph records of one FreeType face: each glyph id is encoded into a blob
// and uploaded to the atlas on its first lookup, then answered from the
// cache. Keeps encoding statistics for the log. UI thread, GL context current.
class GlyphyFont {
public:
    static constexpr unsigned blobCapacity = 65536; // texels of the encoder's scratch

    // The face is not owned and must outlive the font.
    GlyphyFont(FT_Face face, std::shared_ptr<GlyphyAtlas> atlas);
    ~GlyphyFont();
    GlyphyFont(const GlyphyFont&) = delete;
    GlyphyFont& operator=(const GlyphyFont&) = delete;

    // Encodes at most once per glyph id for the font's life, failures included;
    // a glyph that could not be encoded gets an empty record.
    void lookupGlyph(unsigned glyphId, GlyphInfo& out);
    // Encodes and places one glyph (no cache).
    void uploadGlyph(unsigned glyphId, GlyphInfo& out);
    // FreeType outline to blob. Every failing step is logged; returns false
    // when any failed, and the outputs must then not be used.
    bool encodeGlyph(unsigned glyphId, double tolerancePerEm, glyphy_rgba_t* blob, unsigned blobCapacity,
                     unsigned& blobLength, unsigned& nominalWidth, unsigned& nominalHeight, glyphy_extents_t& extents,
                     double& advance);
    // The accumulator's sink: appends the endpoint to the std::vector of
    // glyphy_arc_endpoint_t behind userData.
    static glyphy_bool_t accumulateEndpoint(glyphy_arc_endpoint_t* endpoint, void* userData);
    // Logs the averages over every glyph encoded so far (debug level).
    void printStats();
    // Whether the face can draw every character of text as an outline; when it
    // cannot, logs one warning naming the file (path) and what is missing.
    // A face FreeType opens may still be the wrong one: a bitmap font, or one
    // without digits, would make the move numbers vanish silently.
    bool checkFace(const std::string& path, const std::string& text);

    FT_Face face;

    // Statistics over the glyphs encoded.
    int glyphCount = 0;
    double sumError = 0.0; // error / tolerance
    unsigned sumEndpoints = 0;
    double sumFetch = 0.0;
    unsigned sumBytes = 0;

private:
    std::unique_ptr<std::map<unsigned, GlyphInfo>> glyphs;
    std::shared_ptr<GlyphyAtlas> atlas;
    glyphy_arc_accumulator_t* accumulator;
    std::shared_ptr<spdlog::logger> logger;
};
