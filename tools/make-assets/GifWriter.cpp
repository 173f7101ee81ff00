/*
 * Encodes indexed frames through giflib into a string, as a still or a looping animation. The
 * frames must share one size and one palette, because a single global colour table serves them
 * all. The giflib calls follow the order of the file: version, screen, looping extension, then for
 * each frame its control block, descriptor and lines. The flag ok carries the first failure to the
 * end, where the encoder is closed in either case.
 */
#include "tools/make-assets/ImageWriters.h"

#include <gif_lib.h>
#include <memory>

namespace {

// giflib's output callback: UserData is the string given to EGifOpen. Returning the full length
// reports that everything was written.
int Append(GifFileType* gif, const GifByteType* data, int length)
{
    static_cast<std::string*>(gif->UserData)
        ->append(reinterpret_cast<const char*>(data), static_cast<std::size_t>(length));
    return length;
}

struct MapFree {
    void operator()(ColorMapObject* map) const { GifFreeMapObject(map); }
};

} // namespace

std::string WriteGif(const std::vector<WriterImage>& frames)
{
    if (frames.empty() || !frames[0].Indexed() || frames[0].palette.size() > 256)
        return {};
    const WriterImage& first = frames[0];
    for (const WriterImage& frame : frames) {
        if (frame.width != first.width || frame.height != first.height || frame.palette != first.palette)
            return {};
    }
    // A GIF colour table has a power of two entries, at least 2, so a palette of 5 colours gets a
    // table of 8.
    int tableSize = 2;
    while (tableSize < static_cast<int>(first.palette.size()))
        tableSize *= 2;
    std::unique_ptr<ColorMapObject, MapFree> map(GifMakeMapObject(tableSize, nullptr));
    if (!map)
        return {};
    for (std::size_t i = 0; i < first.palette.size(); ++i)
        map->Colors[i]
            = GifColorType { GetRValue(first.palette[i]), GetGValue(first.palette[i]), GetBValue(first.palette[i]) };

    std::string out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, Append, &error);
    if (gif == nullptr)
        return {};
    // Chosen before the screen descriptor, which writes the signature. The extensions below belong
    // to GIF89a.
    EGifSetGifVersion(gif, true);
    bool ok = EGifPutScreenDesc(gif, first.width, first.height, 8, 0, map.get()) == GIF_OK;
    // A single frame gets no looping block. In the last data block, 1 is the sub-block's number
    // and the two zero bytes are a loop count meaning forever.
    if (ok && frames.size() > 1) {
        // The looping extension viewers expect of an animation.
        ok = EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK
            && EGifPutExtensionBlock(gif, 11, "NETSCAPE2.0") == GIF_OK
            && EGifPutExtensionBlock(gif, 3, "\x01\x00\x00") == GIF_OK && EGifPutExtensionTrailer(gif) == GIF_OK;
    }
    for (const WriterImage& frame : frames) {
        if (!ok)
            break;
        GraphicsControlBlock control {};
        control.DisposalMode = DISPOSE_DO_NOT;
        // The delay is in hundredths of a second, and a negative transIndex means that the frame
        // has no transparent colour.
        control.DelayTime = frame.delay;
        control.TransparentColor = frame.transIndex >= 0 ? frame.transIndex : NO_TRANSPARENT_COLOR;
        GifByteType extension[4];
        EGifGCBToExtension(&control, extension);
        // The control block applies to the image that follows it, so it goes first. The null map
        // makes the frame use the global table.
        ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, extension) == GIF_OK
            && EGifPutImageDesc(gif, 0, 0, frame.width, frame.height, false, nullptr) == GIF_OK;
        std::vector<GifPixelType> line(static_cast<std::size_t>(frame.width));
        for (int y = 0; ok && y < frame.height; ++y) {
            for (int x = 0; x < frame.width; ++x)
                line[static_cast<std::size_t>(x)] = frame.indices[static_cast<std::size_t>(y) * frame.width + x];
            ok = EGifPutLine(gif, line.data(), frame.width) == GIF_OK;
        }
    }
    // Closing writes the trailer and frees the encoder, so it runs even after a failed step.
    if (EGifCloseFile(gif, &error) != GIF_OK)
        ok = false;
    return ok ? out : std::string {};
}
