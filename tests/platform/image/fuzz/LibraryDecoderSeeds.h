// Seed files of the formats decoded on their libraries (PNG, JPEG, GIF,
// TIFF), made by the writers: the fuzzers' corpus for those paths.
#pragma once

#include "tests/platform/image/OwnReaderSeeds.h"

inline std::vector<SeedFile> LibraryDecoderSeeds()
{
    using platform::ImageFormat;
    const WriterImage colour = TrueColourPicture(7, 5);
    const WriterImage alpha = TrueColourPicture(7, 5, true);
    WriterImage indexed = IndexedPicture(7, 5, 12);
    indexed.transIndex = 3;
    WriterImage second = IndexedPicture(7, 5, 12);
    second.delay = 10;
    return {
        { "png24", ImageFormat::Png, WritePng(colour) },
        { "png32", ImageFormat::Png, WritePng(alpha) },
        { "png8", ImageFormat::Png, WritePng(indexed) },
        { "jpeg1", ImageFormat::Jpeg, WriteJpeg(SmoothPicture(16, 16)) },
        { "jpeg2", ImageFormat::Jpeg, WriteJpeg(colour, 40) },
        { "gif1", ImageFormat::Gif, WriteGif({ indexed }) },
        { "gif2", ImageFormat::Gif, WriteGif({ indexed, second }) },
        { "tiff24", ImageFormat::Tiff, WriteTiff(colour) },
        { "tiff32", ImageFormat::Tiff, WriteTiff(alpha) },
    };
}
