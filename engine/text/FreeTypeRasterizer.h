// Glyphs from FreeType, faces found through fontconfig. A bold or italic
// that the face does not have is made from the regular outline (emboldened,
// sheared); a character the face lacks comes from the CJK stand-in face.
#pragma once

#include "engine/text/FontFileStream.h"
#include "engine/text/GlyphRasterizer.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <map>
#include <memory>
#include <string>
#include <utility>

struct FontFile;

class FreeTypeRasterizer final : public GlyphRasterizer {
public:
    // Outlines only, with FreeType's default hinting; shared with the
    // benchmark's baseline so both render alike.
    static constexpr FT_Int32 kLoadFlags = FT_LOAD_NO_BITMAP;
    // From this weight on a font is bold.
    static constexpr int kBoldWeight = 600;

    FreeTypeRasterizer();
    ~FreeTypeRasterizer() override;

    bool Open() override;
    void Close() override;
    bool SelectFont(const GlyphFont& font) override;
    void RenderGlyph(std::string_view character, int cellAdvance, GlyphBuffer& buffer) override;

    // The baseline's row in a cell of the size: the face's own ascent when
    // its ascent and descent fit in the em, else where the system's Song
    // face has it (220/256 of the em), so that a taller stand-in face keeps
    // its characters inside the cell.
    static int CellAscent(FT_Face face, int size);

private:
    struct LibraryDeleter {
        void operator()(FT_Library library) const { FT_Done_FreeType(library); }
    };
    struct FaceDeleter {
        void operator()(FT_Face face) const { FT_Done_Face(face); }
    };
    // The face and the file it reads, which it must not outlive.
    struct OpenedFace {
        std::unique_ptr<FontFileStream> file;
        std::unique_ptr<FT_FaceRec_, FaceDeleter> face;
    };
    struct ActiveFace {
        FT_Face face = nullptr;
        bool embolden = false;
        bool oblique = false;
    };

    FT_Face OpenFace(const FontFile& file);
    bool Activate(ActiveFace& active, const FontFile& file, const GlyphFont& font);

    std::unique_ptr<FT_LibraryRec_, LibraryDeleter> m_library; // before the faces: they go first
    std::map<std::pair<std::string, int>, OpenedFace> m_faces;
    ActiveFace m_primary;
    ActiveFace m_fallback;
    int m_ascent = 0;
    bool m_underline = false;
    int m_underlineTop = 0;
    int m_underlineThickness = 1;
};
