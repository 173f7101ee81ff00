// Seed files of every layout our own readers take, made by the writers:
// the mutation test's starting points and the fuzzers' corpus.
#pragma once

#include "platform/image/Picture.h"
#include "tests/platform/image/TestPictures.h"

#include <string>
#include <vector>

// Paints a handful of small pictures and runs them through the writers, so the seeds exist only in
// memory until a caller stores or decodes them. An entry carries its bytes together with the
// format to decode them as. The mutation test feeds both to a reader, and the corpus maker writes
// the bytes out as files.
struct SeedFile {
    // The corpus maker cuts this at its first digit to pick a folder: "bmp8rle" goes to bmp, while
    // "wbmp" has no digit and is used whole.
    std::string name;
    platform::ImageFormat format;
    std::string bytes;
};

inline std::vector<SeedFile> OwnReaderSeeds()
{
    using platform::ImageFormat;
    const WriterImage colour = TrueColourPicture(7, 5);
    const WriterImage alpha = TrueColourPicture(7, 5, true);
    const WriterImage indexed = IndexedPicture(7, 5, 12);
    // Nine one-bit pixels need two bytes a row, which leaves seven spare bits.
    const WriterImage two = IndexedPicture(9, 4, 2);
    const WriterImage sixteen = IndexedPicture(7, 5, 16);
    return {
        { "bmp24", ImageFormat::Bmp, WriteBmp(colour, 24) },
        { "bmp32", ImageFormat::Bmp, WriteBmp(colour, 32) },
        { "bmp16", ImageFormat::Bmp, WriteBmp(colour, 16) },
        { "bmp8", ImageFormat::Bmp, WriteBmp(indexed, 8) },
        { "bmp8rle", ImageFormat::Bmp, WriteBmp(indexed, 8, true) },
        { "bmp4", ImageFormat::Bmp, WriteBmp(sixteen, 4) },
        { "bmp1", ImageFormat::Bmp, WriteBmp(two, 1) },
        { "ico32", ImageFormat::Ico, WriteIco(alpha, 32) },
        { "ico8", ImageFormat::Ico, WriteIco(indexed, 8) },
        { "ico4", ImageFormat::Ico, WriteIco(sixteen, 4) },
        { "tga24", ImageFormat::Tga, WriteTga(colour, false) },
        { "tga32rle", ImageFormat::Tga, WriteTga(alpha, true, true) },
        { "tga8", ImageFormat::Tga, WriteTga(indexed, false) },
        { "tga8rle", ImageFormat::Tga, WriteTga(indexed, true) },
        { "wbmp", ImageFormat::Wbmp, WriteWbmp(two) },
        { "pcx8", ImageFormat::Pcx, WritePcx(indexed) },
        { "pcx24", ImageFormat::Pcx, WritePcx(colour) },
    };
}
