// GIF through giflib, read record by record so that every size is checked
// before anything is allocated. Each frame is given as a viewer shows it:
// drawn over the frames before it on the logical screen, after their
// disposal. Frames that all use one colour table stay indexed; frames with
// tables of their own become true colour.
#include "platform/image/ImageReaders.h"
#include "platform/image/MemoryInput.h"

#include <algorithm>
#include <cstring>
#include <gif_lib.h>
#include <memory>

namespace platform {

namespace {

// The read callback for giflib; UserData is the MemoryInput given to DGifOpen. A negative length
// is raised to 0 because, converted to size_t, it would become a huge count.
int ReadFromMemory(GifFileType* gif, GifByteType* out, int length)
{
    return static_cast<int>(
        static_cast<MemoryInput*>(gif->UserData)->Read(out, static_cast<std::size_t>(std::max(length, 0))));
}

// Lets the unique_ptr in DecodeGif close the file on each return path; an error while closing is
// dropped, as decoding is over by then.
struct GifCloser {
    void operator()(GifFileType* gif) const
    {
        int error = 0;
        DGifCloseFile(gif, &error);
    }
};

// One image of the file as stored: its place, its indices and how it is drawn.
struct RawFrame {
    int left = 0, top = 0, width = 0, height = 0;
    std::vector<BYTE> indices;
    std::vector<RgbQuad> colours; // its own table, or the global one
    // -1 means none: no BYTE equals it, so Compose then draws every pixel.
    int transIndex = -1;
    // What happens to the canvas once this frame has been copied: Compose clears the frame's area
    // for 2, restores the earlier canvas for 3 and leaves the drawing in place for other values.
    int disposal = 0;
    DWORD delay = 0;
};

// Gives an empty table for a missing map or a count outside 1 to 256; ReadAllFrames refuses an
// image whose table is empty.
std::vector<RgbQuad> TableOf(const ColorMapObject* map)
{
    std::vector<RgbQuad> table;
    if (map == nullptr || map->Colors == nullptr || map->ColorCount <= 0 || map->ColorCount > 256)
        return table;
    table.resize(static_cast<std::size_t>(map->ColorCount));
    for (std::size_t i = 0; i < table.size(); ++i)
        table[i] = RgbQuad { map->Colors[i].Blue, map->Colors[i].Green, map->Colors[i].Red, 0 };
    return table;
}

bool ReadFrameLines(GifFileType* gif, RawFrame& frame, bool interlaced)
{
    const std::size_t width = static_cast<std::size_t>(frame.width);
    frame.indices.assign(width * static_cast<std::size_t>(frame.height), 0);
    if (!interlaced) {
        for (int y = 0; y < frame.height; ++y) {
            if (DGifGetLine(gif, frame.indices.data() + static_cast<std::size_t>(y) * width, frame.width) != GIF_OK)
                return false;
        }
        return true;
    }
    // Interlaced rows are stored in four passes and giflib hands lines over in file order, so each
    // is put in its final place as it arrives. A height of 10 gives rows 0, 8, then 4, then 2, 6,
    // then 1, 3, 5, 7, 9.
    static const int kStart[4] = { 0, 4, 2, 1 };
    static const int kStep[4] = { 8, 8, 4, 2 };
    for (int pass = 0; pass < 4; ++pass) {
        for (int y = kStart[pass]; y < frame.height; y += kStep[pass]) {
            if (DGifGetLine(gif, frame.indices.data() + static_cast<std::size_t>(y) * width, frame.width) != GIF_OK)
                return false;
        }
    }
    return true;
}

// Walks the records up to the terminator or the first failure. True means at least one image was
// stored, which DecodeGif relies on when it takes raws.front().
bool ReadAllFrames(GifFileType* gif, const std::vector<RgbQuad>& global, std::vector<RawFrame>& frames)
{
    // Values from a graphics extension wait here for the next image and are reset once it is
    // stored, so they do not leak into the one after.
    int transIndex = -1, disposal = 0;
    DWORD delay = 0;
    std::size_t storedPixels = 0; // of all images as stored, within the same limit
    for (;;) {
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif, &type) != GIF_OK)
            return !frames.empty(); // a file cut after whole frames still shows them
        if (type == TERMINATE_RECORD_TYPE)
            return !frames.empty();
        if (type == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* block = nullptr;
            if (DGifGetExtension(gif, &code, &block) != GIF_OK)
                return false;
            // block[0] is the length, so at least 4 data bytes follow it. Flags of 0x09 give
            // disposal (9 >> 2) & 7 = 2 and, as the lowest bit is set, a transparent index from
            // block[4].
            if (code == GRAPHICS_EXT_FUNC_CODE && block != nullptr && block[0] >= 4) {
                disposal = (block[1] >> 2) & 7;
                delay = static_cast<DWORD>(block[2] | (block[3] << 8));
                transIndex = (block[1] & 1) ? block[4] : -1;
            }
            // The sub-blocks have to be read up to the null that ends them, or the next record
            // would be looked for in the middle of this extension.
            while (block != nullptr) {
                if (DGifGetExtensionNext(gif, &block) != GIF_OK)
                    return false;
            }
            continue;
        }
        if (type != IMAGE_DESC_RECORD_TYPE)
            return false;
        if (DGifGetImageDesc(gif) != GIF_OK)
            return false;
        const GifImageDesc& desc = gif->Image;
        // Compose keeps a whole screen for each frame, so the screen is checked along with the
        // frame count this image would bring, before its pixels are allocated.
        if (!PictureSizeAllowed(static_cast<std::size_t>(desc.Width), static_cast<std::size_t>(desc.Height))
            || !PictureSizeAllowed(gif->SWidth, gif->SHeight, frames.size() + 1))
            return false;
        storedPixels += static_cast<std::size_t>(desc.Width) * static_cast<std::size_t>(desc.Height);
        // Images that each pass the size check could still add up to too much, so their sum is
        // held to the limit at four bytes a pixel.
        if (storedPixels > kMaxPictureBytes / 4)
            return false;
        RawFrame frame;
        frame.left = desc.Left;
        frame.top = desc.Top;
        frame.width = desc.Width;
        frame.height = desc.Height;
        // The image's own table takes precedence. If TableOf turns that table down, the file fails
        // instead of falling back to the global colours.
        frame.colours = desc.ColorMap != nullptr ? TableOf(desc.ColorMap) : global;
        if (frame.colours.empty())
            return false;
        frame.transIndex = transIndex;
        frame.disposal = disposal;
        frame.delay = delay;
        if (!ReadFrameLines(gif, frame, desc.Interlace))
            return false;
        frames.push_back(std::move(frame));
        transIndex = -1;
        disposal = 0;
        delay = 0;
    }
}

// Draws the frames in turn on one canvas of type Pixel, keeping a copy of
// the canvas as each frame's picture. Pixel is a palette index or a colour.
template <typename Pixel, typename ToPixel>
void Compose(const std::vector<RawFrame>& raws, int width, int height, Pixel background, ToPixel toPixel,
    std::vector<std::vector<Pixel>>& out)
{
    // The canvas carries over from frame to frame and is copied to out once for each, so out[i]
    // belongs to raws[i]; DecodeGif pairs them by index.
    std::vector<Pixel> canvas(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), background);
    std::vector<Pixel> saved;
    for (const RawFrame& raw : raws) {
        // Disposal 3 brings back the canvas as it was before this frame, so the copy has to be
        // taken ahead of the drawing.
        if (raw.disposal == 3)
            saved = canvas;
        // The part of the frame on the screen; empty, not reversed, for a
        // frame placed past the screen's edge, which draws and clears nothing.
        const int x0 = std::clamp(raw.left, 0, width), y0 = std::clamp(raw.top, 0, height);
        // On a screen 100 wide, a frame at 90 with width 20 covers columns 90 to 99; one at 120
        // gets x0 = x1 = 100 and covers none.
        const int x1 = std::clamp(raw.left + raw.width, x0, width), y1 = std::clamp(raw.top + raw.height, y0, height);
        for (int y = y0; y < y1; ++y) {
            const BYTE* src = raw.indices.data() + static_cast<std::size_t>(y - raw.top) * raw.width;
            Pixel* dst = canvas.data() + static_cast<std::size_t>(y) * width;
            for (int x = x0; x < x1; ++x) {
                const BYTE index = src[x - raw.left];
                if (index != raw.transIndex)
                    dst[x] = toPixel(raw, index);
            }
        }
        // Copied before disposal, which changes only what later frames are drawn over.
        out.push_back(canvas);
        if (raw.disposal == 2) {
            for (int y = y0; y < y1; ++y)
                std::fill(canvas.begin() + static_cast<std::ptrdiff_t>(y) * width + x0,
                    canvas.begin() + static_cast<std::ptrdiff_t>(y) * width + x1, background);
        } else if (raw.disposal == 3) {
            // saved is left moved-from here; the next frame with disposal 3 assigns it anew before
            // it is used.
            canvas = std::move(saved);
        }
    }
}

} // namespace

bool DecodeGif(const BYTE* data, std::size_t size, Picture& picture)
{
    if (size < 6 || std::memcmp(data, "GIF", 3) != 0)
        return false;
    // Declared before gif so that it is destroyed after it: giflib holds a pointer to it for
    // reading.
    MemoryInput input { data, size, 0 };
    int error = 0;
    std::unique_ptr<GifFileType, GifCloser> gif(DGifOpen(&input, ReadFromMemory, &error));
    if (!gif)
        return false;
    const int width = gif->SWidth, height = gif->SHeight;
    if (!PictureSizeAllowed(static_cast<std::size_t>(width), static_cast<std::size_t>(height)))
        return false;
    const std::vector<RgbQuad> global = TableOf(gif->SColorMap);
    std::vector<RawFrame> raws;
    if (!ReadAllFrames(gif.get(), global, raws))
        return false;

    const std::vector<RgbQuad>& table = raws.front().colours;
    // With equal tables an index means the same colour in each frame, so frames can be laid over
    // one another as indices.
    const bool oneTable = std::all_of(raws.begin(), raws.end(), [&](const RawFrame& r) { return r.colours == table; });
    const int transIndex = raws.front().transIndex;
    std::vector<PictureFrame>& frames = picture.Frames();
    if (oneTable) {
        // A transparent index past the table names no colour: the canvas
        // starts from index 0 then, so no pixel holds an index the palette lacks.
        const bool clearInTable = transIndex >= 0 && static_cast<std::size_t>(transIndex) < table.size();
        BYTE background = clearInTable ? static_cast<BYTE>(transIndex) : 0;
        // The screen's background index counts only when the first frame names no transparent one,
        // and only if the table has such an entry.
        if (transIndex < 0 && gif->SBackGroundColor >= 0
            && static_cast<std::size_t>(gif->SBackGroundColor) < table.size())
            background = static_cast<BYTE>(gif->SBackGroundColor);
        // Drawn indices beyond the table are replaced by 0 on the way in, so the canvases hold
        // only indices the palette has.
        std::vector<std::vector<BYTE>> canvases;
        Compose<BYTE>(
            raws, width, height, background,
            [&](const RawFrame& r, BYTE index) { return index < r.colours.size() ? index : BYTE { 0 }; }, canvases);
        for (std::size_t i = 0; i < raws.size(); ++i) {
            PictureFrame frame;
            frame.width = width;
            frame.height = height;
            frame.palette = table;
            frame.indices = std::move(canvases[i]);
            frame.transIndex = clearInTable ? transIndex : -1;
            frame.delay = raws[i].delay;
            frames.push_back(std::move(frame));
        }
        return true;
    }
    // If any frame has a transparent index, the canvas starts as 0, fully transparent, and drawn
    // pixels get alpha 255. Otherwise it starts opaque in the background colour and the frames are
    // marked as having no alpha.
    const bool anyClear = std::any_of(raws.begin(), raws.end(), [](const RawFrame& r) { return r.transIndex >= 0; });
    DWORD background = 0;
    if (!anyClear) {
        const RgbQuad c = gif->SBackGroundColor >= 0 && static_cast<std::size_t>(gif->SBackGroundColor) < global.size()
            ? global[static_cast<std::size_t>(gif->SBackGroundColor)]
            : RgbQuad {};
        background = c.blue | (static_cast<DWORD>(c.green) << 8) | (static_cast<DWORD>(c.red) << 16) | 0xFF000000u;
    }
    std::vector<std::vector<DWORD>> canvases;
    Compose<DWORD>(
        raws, width, height, background,
        [](const RawFrame& r, BYTE index) {
            // An index beyond the frame's table gets a default RgbQuad instead of a read past the
            // end.
            const RgbQuad c = index < r.colours.size() ? r.colours[index] : RgbQuad {};
            return static_cast<DWORD>(c.blue | (c.green << 8) | (c.red << 16)) | 0xFF000000u;
        },
        canvases);
    for (std::size_t i = 0; i < raws.size(); ++i) {
        PictureFrame frame;
        frame.width = width;
        frame.height = height;
        frame.colourBytes.resize(canvases[i].size() * 4);
        std::memcpy(frame.colourBytes.data(), canvases[i].data(), frame.colourBytes.size());
        frame.alphaValid = anyClear;
        frame.delay = raws[i].delay;
        frames.push_back(std::move(frame));
    }
    return true;
}

} // namespace platform
