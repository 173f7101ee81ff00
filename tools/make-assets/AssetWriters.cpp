/*
 * Keeps one table of writers and answers two questions from it: which writer makes a given kind,
 * and which kinds exist. The table is built at the first lookup and stays unchanged until the
 * program ends, so callers get plain pointers that they must not delete. A kind is matched exactly
 * against what the writer itself reports through Kind().
 */
#include "tools/make-assets/AssetWriters.h"

#include "tools/make-assets/DibBytes.h"
#include "tools/make-assets/ImageAssetEncoders.h"
#include "tools/make-assets/IniWriter.h"
#include "tools/make-assets/PageWriter.h"
#include "tools/make-assets/PictureWriter.h"
#include "tools/make-assets/SpeechWriters.h"
#include "tools/make-assets/TextWriter.h"
#include "tools/make-assets/SpriteWriter.h"
#include "tools/make-assets/TileStripWriter.h"
#include "tools/make-assets/ToneWriter.h"

#include <memory>

namespace {

// A new kind of file joins here: one line.
std::vector<std::unique_ptr<AssetWriter>> MakeWriters()
{
    std::vector<std::unique_ptr<AssetWriter>> writers;
    // The picture kinds share one class; the name and the encoder passed here are what tell them
    // apart, so the two have to agree.
    writers.push_back(std::make_unique<PictureWriter>("bitmap", BitmapFileBytes));
    writers.push_back(std::make_unique<PictureWriter>("bitmap8", PaletteBitmapFileBytes));
    writers.push_back(std::make_unique<PictureWriter>("icon", IconFileBytes));
    writers.push_back(std::make_unique<IniWriter>());
    writers.push_back(std::make_unique<PictureWriter>("png", PngFileBytes));
    writers.push_back(std::make_unique<PictureWriter>("jpeg", JpegFileBytes));
    writers.push_back(std::make_unique<PictureWriter>("gif", GifFileBytes));
    writers.push_back(std::make_unique<PictureWriter>("tga", TgaFileBytes));
    writers.push_back(std::make_unique<PictureWriter>("pcx", PcxFileBytes));
    writers.push_back(std::make_unique<PictureWriter>("wbmp", WbmpFileBytes));
    writers.push_back(std::make_unique<PictureWriter>("tiff", TiffFileBytes));
    writers.push_back(std::make_unique<ToneWriter>("wave", ToneWriter::WaveBytes));
    writers.push_back(std::make_unique<ToneWriter>("ogg", ToneWriter::OggBytes));
    writers.push_back(std::make_unique<ToneWriter>("mp3", ToneWriter::Mp3Bytes));
    writers.push_back(std::make_unique<SpeechWriter>());
    writers.push_back(std::make_unique<VoiceFolderWriter>());
    writers.push_back(std::make_unique<TextWriter>());
    writers.push_back(std::make_unique<PageWriter>());
    writers.push_back(std::make_unique<SpriteWriter>());
    writers.push_back(std::make_unique<TileStripWriter>());
    return writers;
}

const std::vector<std::unique_ptr<AssetWriter>>& Writers()
{
    // A static local is built once even when several threads arrive together, and it is const
    // afterwards, so lookups need no lock.
    static const auto writers = MakeWriters();
    return writers;
}

} // namespace

const AssetWriter* FindAssetWriter(std::string_view kind)
{
    // The first match wins: of two writers with the same kind, the later one would not be reached.
    for (const auto& writer : Writers())
        if (writer->Kind() == kind)
            return writer.get();
    return nullptr;
}

std::vector<std::string_view> AssetWriterKinds()
{
    std::vector<std::string_view> kinds;
    // The kinds come out in the order in which MakeWriters adds them.
    for (const auto& writer : Writers())
        kinds.push_back(writer->Kind());
    return kinds;
}
