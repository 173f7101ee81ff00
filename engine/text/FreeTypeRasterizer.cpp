/*
 * Draws characters into a glyph buffer with FreeType. Open creates the library, SelectFont chooses
 * a main and a fallback face and works out baseline and underline, and RenderGlyph uses these
 * until the next SelectFont. Opened faces are kept by path and index until Close, so a face can
 * serve several fonts, and its pixel size is that of the latest selection.
 */
#include "engine/text/FreeTypeRasterizer.h"

#include "engine/text/FontMatch.h"
#include "platform/base/GbkText.h"

#include FT_SYNTHESIS_H

#include <algorithm>

namespace {

// The system's Song face: ascent 220 and descent 36 of an em of 256.
constexpr int kSongAscent = 220;
constexpr int kSongEm = 256;

int Scale(long fontUnits, int size, int unitsPerEm)
{
    // Adding half the em rounds to the nearest pixel: 1900 units at size 16 and em 2048 are 14.84
    // pixels and give 15.
    return static_cast<int>((fontUnits * size + unitsPerEm / 2) / unitsPerEm);
}

} // namespace

FreeTypeRasterizer::FreeTypeRasterizer() = default;
FreeTypeRasterizer::~FreeTypeRasterizer()
{
    Close();
}

bool FreeTypeRasterizer::Open()
{
    // Faces belong to the library that opened them, so the old ones go before a new library
    // replaces it.
    Close();
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0)
        return false;
    m_library.reset(library);
    return true;
}

void FreeTypeRasterizer::Close()
{
    // The order counts: first the borrowed pointers, then the faces, then the library.
    // FT_Done_FreeType destroys the faces still open, and releasing them afterwards would touch
    // freed memory.
    m_primary = {};
    m_fallback = {};
    m_faces.clear();
    m_library.reset();
}

FT_Face FreeTypeRasterizer::OpenFace(const FontFile& file)
{
    if (!m_library || file.path.empty())
        return nullptr;
    // A failed open leaves an empty slot behind, and the next call for this file tries again.
    OpenedFace& slot = m_faces[{ file.path, file.index }];
    if (!slot.face) {
        std::unique_ptr<FontFileStream> stream = FontFileStream::Open(file.path);
        FT_Face face = nullptr;
        if (stream == nullptr || stream->OpenFace(m_library.get(), file.index, &face) != 0)
            return nullptr;
        // The outline is needed for scaling and for made-up styles, and the em is a divisor in
        // Scale. The face is released here while its stream, a local, is still alive.
        if (!FT_IS_SCALABLE(face) || face->units_per_EM == 0) {
            FT_Done_Face(face);
            return nullptr;
        }
        slot.file = std::move(stream);
        slot.face.reset(face);
    }
    return slot.face.get();
}

bool FreeTypeRasterizer::Activate(ActiveFace& active, const FontFile& file, const GlyphFont& font)
{
    // Cleared first, so a failure leaves no face from the previous font in use.
    active = {};
    FT_Face face = OpenFace(file);
    if (face == nullptr || FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(font.size)) != 0)
        return false;
    active.face = face;
    // fontconfig reports the weight and slant asked for when it would make
    // them up itself, so the face's own style decides.
    active.embolden = font.weight >= kBoldWeight && !(face->style_flags & FT_STYLE_FLAG_BOLD);
    active.oblique = font.italic && !(face->style_flags & FT_STYLE_FLAG_ITALIC);
    return true;
}

int FreeTypeRasterizer::CellAscent(FT_Face face, int size)
{
    const int em = face->units_per_EM;
    if (face->ascender - face->descender <= em)
        return Scale(face->ascender, size, em);
    // A face with ascent 1160 and descent -320 in an em of 1000 does not fit; at size 16 the
    // baseline goes to (3520 + 128) / 256 = 14.
    return (size * kSongAscent + kSongEm / 2) / kSongEm;
}

bool FreeTypeRasterizer::SelectFont(const GlyphFont& font)
{
    m_primary = {};
    m_fallback = {};
    // A larger size would not fit into the glyph buffer's square.
    if (!m_library || font.size <= 0 || font.size > GlyphBuffer::kSide)
        return false;
    const bool bold = font.weight >= kBoldWeight;
    if (!Activate(m_primary, MatchFontFile(font.face, bold, font.italic), font))
        return false;
    // GDI finds the Chinese characters a face lacks in the system's Chinese face.
    Activate(m_fallback, MatchFontFile("宋体", bold, font.italic), font);

    FT_Face face = m_primary.face;
    const int em = face->units_per_EM;
    m_ascent = CellAscent(face, font.size);
    m_underline = font.underline;
    m_underlineThickness = std::max(1, Scale(face->underline_thickness, font.size, em));
    // The underline lies at the face's position, but inside the cell: the
    // renderer takes no row below the size.
    const int below = std::max(1, Scale(-face->underline_position, font.size, em));
    // With size 16, ascent 14, a distance of 2 and thickness 1, the top would be row 16, just
    // below the cell, and is clamped to 15.
    m_underlineTop = std::clamp(m_ascent + below - m_underlineThickness / 2, 0, font.size - m_underlineThickness);
    return true;
}

void FreeTypeRasterizer::RenderGlyph(std::string_view character, int cellAdvance, GlyphBuffer& buffer)
{
    if (m_primary.face == nullptr)
        return;
    const char32_t code = platform::GbkCharToUcs4(character);
    const ActiveFace* use = &m_primary;
    FT_UInt index = code != 0 ? FT_Get_Char_Index(m_primary.face, code) : 0;
    // Index 0 is FreeType's missing glyph. If the fallback has no face or lacks the character too,
    // the index stays 0 and no glyph is drawn.
    if (index == 0 && code != 0 && m_fallback.face != nullptr) {
        index = FT_Get_Char_Index(m_fallback.face, code);
        use = &m_fallback;
    }
    if (index != 0) {
        const bool synthetic = use->embolden || use->oblique;
        FT_GlyphSlot slot = use->face->glyph;
        // Emboldening and shearing work on the outline, so for them the glyph is loaded unrendered
        // and turned into pixels afterwards.
        bool ready = FT_Load_Glyph(use->face, index, kLoadFlags | (synthetic ? 0 : FT_LOAD_RENDER)) == 0;
        if (ready && synthetic) {
            if (use->embolden)
                FT_GlyphSlot_Embolden(slot);
            if (use->oblique)
                FT_GlyphSlot_Oblique(slot);
            ready = FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) == 0;
        }
        const FT_Bitmap& bitmap = slot->bitmap;
        // AddBitmap reads one byte per pixel with rows from the top down, which is what this test
        // secures. FreeType measures bitmap_top upwards from the baseline, so ascent 14 and top 12
        // start at row 2.
        if (ready && bitmap.pixel_mode == FT_PIXEL_MODE_GRAY && bitmap.pitch > 0)
            buffer.AddBitmap(slot->bitmap_left, m_ascent - slot->bitmap_top, static_cast<int>(bitmap.width),
                static_cast<int>(bitmap.rows), bitmap.buffer, bitmap.pitch);
    }
    // Drawn over the whole advance even without a glyph, so the line runs on under spaces.
    if (m_underline)
        buffer.FillRect(0, m_underlineTop, cellAdvance, m_underlineThickness);
}
