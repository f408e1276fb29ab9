/*
 * Loads font files through FreeType and picks a sized handle for a requested family, weight and
 * slant. Both classes work on one shared State: load() appends faces to it, and GetHandle searches
 * them in load order, which decides ties and the fallback family. The FreeType library is started
 * by the first load if Initialise has not run yet. Shutdown destroys the faces, so handles
 * obtained earlier must not be used after it.
 */
#include <Rocket/Core/FontDatabase.h>

#include <memory>
#include <set>
#include <vector>

#include <Rocket/Core/Log.h>

#include "FileReader.h"
#include "FontDatabaseData.h"
#include "FontFace.h"
#include "FontFaceHandle.h"

namespace Rocket::Core {

namespace {

struct State {
    FT_Library library = nullptr;
    std::vector<std::unique_ptr<FontFace>> faces;
    std::set<String> reported_families;
};

State& state()
{
    static State s;
    return s;
}

bool load(const String& file_name, const String* family, int style, int weight)
{
    State& s = state();
    if (!s.library && !FontDatabaseData::Initialise()) return false;
    std::vector<unsigned char> data;
    if (!FileReader::ReadAll(file_name, data)) {
        Log::Message(Log::LT_ERROR, "Font '%s': the file cannot be opened", file_name.c_str());
        return false;
    }
    FT_Face face = nullptr;
    // FreeType reads from this buffer for as long as the face lives and does not copy it. The
    // vector is later moved into the FontFace, which keeps the bytes at the same address.
    FT_Error error = FT_New_Memory_Face(s.library, data.data(), static_cast<FT_Long>(data.size()), 0, &face);
    if (error != 0) {
        Log::Message(Log::LT_ERROR, "Font '%s': not a font FreeType can read (error %d)", file_name.c_str(), error);
        return false;
    }
    // Until a FontFace takes ownership, each early return has to release the face itself.
    if (!FT_IS_SCALABLE(face) || FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0) {
        Log::Message(Log::LT_ERROR, "Font '%s': not a scalable Unicode font", file_name.c_str());
        FT_Done_Face(face);
        return false;
    }
    // A cut or damaged file can open and still have no glyph to draw: the face
    // is then only taken when some of its letters load.
    String missing;
    // Probes three characters for a real outline. Glyph index 0 means the font has no such
    // character, and FT_LOAD_NO_SCALE allows loading before a size is set. A font lacking only 'a'
    // is kept with a warning; one lacking all three is refused.
    for (const char c : {'A', 'a', '0'}) {
        const FT_UInt glyph = FT_Get_Char_Index(face, static_cast<FT_ULong>(c));
        const bool drawn = glyph != 0 && FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP) == 0 &&
                           face->glyph->format == FT_GLYPH_FORMAT_OUTLINE && face->glyph->outline.n_contours > 0;
        if (!drawn) missing += c;
    }
    if (missing.size() == 3) {
        Log::Message(Log::LT_WARNING, "Font '%s': no outline for \"%s\" (a cut or damaged file?); not used",
                     file_name.c_str(), missing.c_str());
        FT_Done_Face(face);
        return false;
    }
    if (!missing.empty())
        Log::Message(Log::LT_WARNING, "Font '%s': no outline for \"%s\"; such text will not show", file_name.c_str(),
                     missing.c_str());
    // A caller who names the family also decides weight and slant; otherwise all three come from
    // the file, whose family name may be null.
    String name = family ? *family : String(face->family_name ? face->family_name : "");
    bool bold = family ? weight == FontDatabase::WEIGHT_BOLD : (face->style_flags & FT_STYLE_FLAG_BOLD) != 0;
    bool italic = family ? style == FontDatabase::STYLE_ITALIC : (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
    s.faces.push_back(std::make_unique<FontFace>(face, std::move(data), name, bold, italic));
    Log::Message(Log::LT_INFO, "Font '%s': loaded %s%s%s", file_name.c_str(), name.c_str(), bold ? " bold" : "",
                 italic ? " italic" : "");
    return true;
}

}  // namespace

bool FontDatabase::LoadFontFace(const String& file_name)
{
    return load(file_name, nullptr, 0, 0);
}

bool FontDatabase::LoadFontFace(const String& file_name, const String& family, Style style, Weight weight)
{
    return load(file_name, &family, style, weight);
}

bool FontDatabase::HasFamily(const String& family)
{
    String wanted = family.ToLower();
    for (auto& face : state().faces)
        if (face->GetFamily().ToLower() == wanted) return true;
    return false;
}

bool FontDatabaseData::Initialise()
{
    State& s = state();
    if (s.library) return true;
    if (FT_Init_FreeType(&s.library) != 0) {
        // Leaving the pointer null lets a later call try again.
        s.library = nullptr;
        Log::Message(Log::LT_ERROR, "FreeType could not be initialised; no text will be drawn");
        return false;
    }
    return true;
}

void FontDatabaseData::Shutdown()
{
    State& s = state();
    // Faces must go before the library, since their destructors still call FT_Done_Face.
    s.faces.clear();
    s.reported_families.clear();
    if (s.library) FT_Done_FreeType(s.library);
    s.library = nullptr;
}

FontFaceHandle* FontDatabaseData::GetHandle(const String& family, bool bold, bool italic, int size)
{
    State& s = state();
    if (s.faces.empty() || size <= 0) return nullptr;
    // A family may be a comma-separated list; the first one loaded wins.
    String wanted;
    FontFace* best = nullptr;
    int best_score = -1;
    std::size_t start = 0;
    // Takes one name per round, without surrounding blanks and quotes and in lower case, and stops
    // at the first family that has any face, however poorly its style fits.
    while (!best && start <= family.size()) {
        std::size_t comma = family.find(',', start);
        String name = family.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        start = comma == std::string::npos ? family.size() + 1 : comma + 1;
        std::size_t b = name.find_first_not_of(" \t\"'"), e = name.find_last_not_of(" \t\"'");
        name = b == std::string::npos ? String() : String(name.substr(b, e - b + 1)).ToLower();
        if (wanted.empty()) wanted = name;
        for (auto& face : s.faces) {
            if (face->GetFamily().ToLower() != name) continue;
            // Weight counts more than slant: when bold italic is wanted, a bold upright face
            // scores 2 and beats a regular italic one with 1. Starting from -1 lets a face scoring
            // 0 be chosen, and ties go to the face loaded first.
            int score = (face->IsBold() == bold ? 2 : 0) + (face->IsItalic() == italic ? 1 : 0);
            if (score > best_score) {
                best = face.get();
                best_score = score;
            }
        }
    }
    if (!best) {
        if (!wanted.empty() && s.reported_families.insert(wanted).second)
            Log::Message(Log::LT_WARNING, "Font family '%s' is not loaded; using '%s'", family.c_str(),
                         s.faces.front()->GetFamily().c_str());
        // Stay within the first family, matching the style as well as it can.
        const String& fallback = s.faces.front()->GetFamily();
        // The front face belongs to its own family, so this loop finds at least one face and best
        // is not null below.
        for (auto& face : s.faces) {
            if (face->GetFamily() != fallback) continue;
            int score = (face->IsBold() == bold ? 2 : 0) + (face->IsItalic() == italic ? 1 : 0);
            if (score > best_score) {
                best = face.get();
                best_score = score;
            }
        }
    }
    return best->GetHandle(size);
}

void FontDatabaseData::ReleaseTextures()
{
    for (auto& face : state().faces) face->ReleaseTextures();
}

}  // namespace Rocket::Core
