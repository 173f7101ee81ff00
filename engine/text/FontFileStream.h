// A font file that FreeType reads through its descriptor, a frame at a time,
// instead of mapping the whole file into the process: only the tables and
// outlines a face reads come into its memory, not the file's pages around
// them (a CJK face is megabytes, of which the table's text touches little).
// It outlives the face opened on it.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <memory>
#include <string>

class FontFileStream {
public:
    // Null when the file cannot be opened or is no regular file.
    static std::unique_ptr<FontFileStream> Open(const std::string& path);
    ~FontFileStream();
    FontFileStream(const FontFileStream&) = delete;
    FontFileStream& operator=(const FontFileStream&) = delete;

    // The face at the index of a collection, read through this stream; 0 when FreeType accepted it.
    FT_Error OpenFace(FT_Library library, int index, FT_Face* face);

private:
    explicit FontFileStream(int descriptor, unsigned long size);
    static unsigned long Read(FT_Stream stream, unsigned long offset, unsigned char* buffer, unsigned long count);
    static void Close(FT_Stream stream);

    int m_descriptor;
    FT_StreamRec m_stream {};
};
