/*
 * Draws a line of UTF-8 text onto a canvas, centred on the box of its visible ink. fontconfig
 * finds the font file for a family name, FreeType renders the characters, and FaceCache keeps
 * opened faces for later calls. DrawGlyphText lays out the whole text before it touches the
 * canvas, so a missing character leaves the picture unchanged. The shared library, configuration
 * and faces are used under one lock held for the entire call.
 */
#include "tools/make-assets/GlyphPainter.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace {

// The two Chinese faces the pictures are drawn with, by short name.
std::string FamilyOf(const std::string& face)
{
    if (face == "kai")
        return "AR PL UKai CN";
    if (face == "hei")
        return "WenQuanYi Micro Hei";
    // Other names are taken as the family itself with underscores for spaces, so "Some_Face" asks
    // for "Some Face".
    std::string family = face;
    std::replace(family.begin(), family.end(), '_', ' ');
    return family;
}

// Lets unique_ptr close a face through FreeType, which allocated it.
struct FaceDeleter {
    void operator()(FT_Face face) const { FT_Done_Face(face); }
};

// FreeType and the faces opened, for the whole run: the same face file
// gives the same pixels every time.
class FaceCache {
public:
    // The faces go first: FT_Done_FreeType also discards the faces of its library, so closing them
    // afterwards would touch freed memory.
    ~FaceCache()
    {
        m_faces.clear();
        if (m_library != nullptr)
            FT_Done_FreeType(m_library);
        if (m_fonts != nullptr)
            FcConfigDestroy(m_fonts);
    }

    // Opens a family at its first request and returns a pointer that the cache still owns.
    // FreeType and fontconfig are started on demand as well. A failure is not remembered, so the
    // next call tries again.
    FT_Face Find(const std::string& family, std::string& error)
    {
        const auto known = m_faces.find(family);
        if (known != m_faces.end())
            return known->second.get();
        if (m_library == nullptr && FT_Init_FreeType(&m_library) != 0) {
            m_library = nullptr;
            error = "FreeType cannot be started";
            return nullptr;
        }
        if (m_fonts == nullptr && (m_fonts = FcInitLoadConfigAndFonts()) == nullptr) {
            error = "fontconfig cannot be started";
            return nullptr;
        }
        std::string path;
        int index = 0;
        if (!MatchFamily(m_fonts, family, path, index)) {
            error = "no font face \"" + family + "\" is installed";
            return nullptr;
        }
        FT_Face face = nullptr;
        if (FT_New_Face(m_library, path.c_str(), index, &face) != 0) {
            error = "the font file " + path + " cannot be read";
            return nullptr;
        }
        // Stored under the requested family name, so a second request skips fontconfig and the
        // file.
        return m_faces.emplace(family, std::unique_ptr<FT_FaceRec_, FaceDeleter>(face)).first->second.get();
    }

private:
    // The file of exactly that family: fontconfig's nearest match may be
    // another face altogether, which would not hold the same characters.
    static bool MatchFamily(FcConfig* fonts, const std::string& family, std::string& path, int& index)
    {
        FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(""));
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
        // fontconfig expects both substitutions to be applied to a pattern before FcFontMatch.
        FcConfigSubstitute(fonts, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        FcPattern* match = FcFontMatch(fonts, pattern, &result);
        FcPatternDestroy(pattern);
        bool found = false;
        if (match != nullptr) {
            FcChar8* file = nullptr;
            FcChar8* matched = nullptr;
            // A font may carry several family names, for instance in different languages, so the
            // loop compares them all. The comparison is exact, including case.
            for (int n = 0; FcPatternGetString(match, FC_FAMILY, n, &matched) == FcResultMatch; ++n)
                found = found || family == reinterpret_cast<const char*>(matched);
            int faceIndex = 0;
            if (found && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
                // The path is copied because the string belongs to the pattern destroyed below.
                path = reinterpret_cast<const char*>(file);
                // A collection file holds several faces and the index picks one; it stays 0 when
                // the pattern gives none.
                FcPatternGetInteger(match, FC_INDEX, 0, &faceIndex);
                index = faceIndex;
            } else {
                found = false;
            }
            FcPatternDestroy(match);
        }
        return found;
    }

    FT_Library m_library = nullptr;
    FcConfig* m_fonts = nullptr; // a configuration of its own, freed with the cache
    std::map<std::string, std::unique_ptr<FT_FaceRec_, FaceDeleter>> m_faces;
};

// Built at the first call and destroyed at program exit. DrawGlyphText calls this with its lock
// held.
FaceCache& Faces()
{
    static FaceCache cache;
    return cache;
}

// The code points of UTF-8 text; false on a malformed sequence.
bool DecodeUtf8(const std::string& text, std::vector<char32_t>& points)
{
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        // The lead byte's high bits give the length: 0xxxxxxx is 1, 110 is 2, 1110 is 3, 11110 is
        // 4. Others, such as a stray continuation byte, give 0 and are refused.
        const int length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 0;
        if (length == 0 || i + length > text.size())
            return false;
        // Keeps the payload bits of the lead byte. For E4 B8 AD the mask is 0x0F and leaves 4; the
        // next bytes add 0x38 and 0x2D, six bits each, giving 0x4E2D.
        char32_t point = length == 1 ? lead : lead & (0x7F >> length);
        for (int k = 1; k < length; ++k) {
            const unsigned char next = static_cast<unsigned char>(text[i + k]);
            if ((next >> 6) != 2)
                return false;
            point = (point << 6) | (next & 0x3F);
        }
        points.push_back(point);
        i += static_cast<std::size_t>(length);
    }
    // Empty text is refused like malformed text.
    return !points.empty();
}

std::string CodeName(char32_t point)
{
    char name[16];
    std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(point));
    return name;
}

// One rendered character, copied out because FreeType reuses the face's glyph slot at the next
// load. The levels are packed row after row without padding.
struct Coverage {
    int left = 0; // of the bitmap, from the pen's start and the baseline
    int top = 0;
    int width = 0;
    int height = 0;
    std::vector<unsigned char> levels;
};

// "Over" of a colour with a coverage (0-255) on a pixel, in integers.
std::uint32_t BlendOver(std::uint32_t under, std::uint32_t colour, int coverage)
{
    // Half coverage of opaque 0xE0 over opaque 0x30: coverage 128 gives a source alpha of 128 and
    // a kept alpha of 127, so the channel is (224 * 128 + 48 * 127 + 127) / 255 = 136.
    const int sourceAlpha = static_cast<int>(colour >> 24) * coverage / 255;
    // Besides saving work, this keeps outAlpha above 0 for the division below.
    if (sourceAlpha == 0)
        return under;
    const int underAlpha = static_cast<int>(under >> 24);
    const int keptAlpha = underAlpha * (255 - sourceAlpha) / 255;
    const int outAlpha = sourceAlpha + keptAlpha;
    std::uint32_t mixed = static_cast<std::uint32_t>(outAlpha) << 24;
    for (int shift = 0; shift < 24; shift += 8) {
        const int s = static_cast<int>((colour >> shift) & 0xFF);
        const int u = static_cast<int>((under >> shift) & 0xFF);
        // Weighted by alpha, so a fully transparent pixel adds none of its colour. Half the
        // divisor is added to round to the nearest value.
        const int value = (s * sourceAlpha + u * keptAlpha + outAlpha / 2) / outAlpha;
        mixed |= static_cast<std::uint32_t>(std::clamp(value, 0, 255)) << shift;
    }
    return mixed;
}

} // namespace

bool DrawGlyphText(PixelCanvas& canvas, const GlyphText& glyphs, std::string& error)
{
    // FreeType's faces and fontconfig serve one thread at a time.
    static std::mutex faceLock;
    const std::lock_guard<std::mutex> hold(faceLock);
    std::vector<char32_t> points;
    if (!DecodeUtf8(glyphs.text, points)) {
        error = "the text is not UTF-8 characters";
        return false;
    }
    const std::string family = FamilyOf(glyphs.face);
    FT_Face face = Faces().Find(family, error);
    if (face == nullptr)
        return false;
    // The size belongs to the shared face, so it is set again on every call, whatever an earlier
    // one left behind.
    if (glyphs.size < 4 || glyphs.size > 512 || FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(glyphs.size)) != 0) {
        error = "the face \"" + family + "\" cannot be drawn at " + std::to_string(glyphs.size) + " pixels";
        return false;
    }
    std::vector<Coverage> laid;
    int pen = 0;
    int inkLeft = INT_MAX, inkTop = INT_MAX, inkRight = INT_MIN, inkBottom = INT_MIN;
    for (const char32_t point : points) {
        const FT_UInt index = FT_Get_Char_Index(face, point);
        // Glyph 0 is the font's "missing" box; it is reported as an error instead of being drawn.
        if (index == 0) {
            error = "the face \"" + family + "\" has no character " + CodeName(point);
            return false;
        }
        // Embedded bitmaps are turned off so that there is an outline to thicken, which must
        // happen before rendering. The strength is in 1/64 pixel: size 32 gives 96, or 1.5 pixels.
        if (FT_Load_Glyph(face, index, FT_LOAD_NO_BITMAP) != 0
            || (glyphs.bold && FT_Outline_Embolden(&face->glyph->outline, glyphs.size * 3) != 0)
            || FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0) {
            error = "the face \"" + family + "\" cannot draw the character " + CodeName(point);
            return false;
        }
        const FT_Bitmap& bitmap = face->glyph->bitmap;
        Coverage c;
        c.left = pen + face->glyph->bitmap_left;
        // FreeType measures the top upwards from the baseline, while the canvas counts downwards,
        // hence the sign.
        c.top = -face->glyph->bitmap_top;
        c.width = static_cast<int>(bitmap.width);
        c.height = static_cast<int>(bitmap.rows);
        for (int row = 0; row < c.height; ++row)
            for (int column = 0; column < c.width; ++column)
                c.levels.push_back(bitmap.buffer[row * bitmap.pitch + column]);
        // A space has no bitmap: it stays out of the ink box but still moves the pen.
        if (c.width > 0 && c.height > 0) {
            inkLeft = std::min(inkLeft, c.left);
            inkTop = std::min(inkTop, c.top);
            inkRight = std::max(inkRight, c.left + c.width);
            inkBottom = std::max(inkBottom, c.top + c.height);
        }
        // The advance is in 1/64 pixel and the fraction is dropped: 800 moves the pen by 12.
        // Thickening the outline does not change it.
        pen += static_cast<int>(face->glyph->advance.x >> 6);
        laid.push_back(std::move(c));
    }
    if (inkLeft == INT_MAX)
        return true; // only blanks
    // The middle of the ink, not of the advances, lands on the centre. Ink from 2 to 42 with
    // centreX 100 gives an offset of 78, so it covers 80 to 120.
    const int offsetX = glyphs.centreX - (inkLeft + inkRight) / 2;
    const int offsetY = glyphs.centreY - (inkTop + inkBottom) / 2;
    for (const Coverage& c : laid)
        for (int row = 0; row < c.height; ++row)
            for (int column = 0; column < c.width; ++column) {
                const int x = offsetX + c.left + column;
                const int y = offsetY + c.top + row;
                const int level = c.levels[static_cast<std::size_t>(row) * c.width + column];
                // Ink beyond the canvas is cut off without an error. Where characters overlap, the
                // later one blends over the earlier.
                if (level > 0 && x >= 0 && y >= 0 && x < canvas.Width() && y < canvas.Height())
                    canvas.SetPixel(x, y, BlendOver(canvas.Pixel(x, y), glyphs.argb, level));
            }
    return true;
}
