/*
 * Decodes finished strips from disk and stacks them, with their labels, on one canvas that is then
 * encoded as PNG. It makes two passes: the first decodes the pictures and adds up the size, the
 * second draws at positions that advance by the same amounts. The two sums have to stay in step,
 * or strips would run off the sheet.
 */
#include "tools/make-assets/ContactSheet.h"

#include "platform/image/Picture.h"
#include "tools/make-assets/GlyphPainter.h"
#include "tools/make-assets/ImageAssetEncoders.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace {

constexpr int kMargin = 8;
constexpr int kLabelHeight = 18;
constexpr std::uint32_t kBackground = 0xFF30343Au;

// A file that cannot be opened yields no bytes and fails like an empty one. The extension, not the
// content, chooses the format handed to the decoder.
bool ReadPicture(const fs::path& path, platform::Picture& picture)
{
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string extension = path.extension().string();
    return !bytes.empty()
        && picture.Decode(reinterpret_cast<const BYTE*>(bytes.data()), bytes.size(),
            platform::FormatFromExtension(extension.c_str()));
}

} // namespace

bool MakeContactSheet(
    const std::vector<fs::path>& strips, const fs::path& outFolder, std::string& png, std::string& error)
{
    // The decoded pictures are kept for the second pass, so the files are read once.
    std::vector<platform::Picture> pictures(strips.size());
    int width = 0;
    int height = kMargin;
    for (std::size_t i = 0; i < strips.size(); ++i) {
        if (!ReadPicture(strips[i], pictures[i])) {
            error = "cannot read back " + strips[i].string();
            return false;
        }
        width = std::max(width, static_cast<int>(pictures[i].GetWidth()) + 2 * kMargin);
        // Two strips 32 pixels high give 8 + 2 * (18 + 32 + 8) = 124.
        height += kLabelHeight + static_cast<int>(pictures[i].GetHeight()) + kMargin;
    }
    // Checked before the canvas is made, so its sides stay within the limit.
    if (width > PixelCanvas::kMaxSide || height > PixelCanvas::kMaxSide) {
        error = "the contact sheet would be larger than " + std::to_string(PixelCanvas::kMaxSide) + " pixels";
        return false;
    }
    // Without strips the width is still 0, so the sheet becomes 1 by 8 pixels.
    PixelCanvas sheet(std::max(width, 1), std::max(height, 1));
    sheet.FillRect(0, 0, sheet.Width(), sheet.Height(), kBackground);
    int top = kMargin;
    for (std::size_t i = 0; i < strips.size(); ++i) {
        GlyphText label;
        label.face = "hei";
        label.size = 12;
        label.argb = 0xFFE0E0E0u;
        label.text = strips[i].lexically_relative(outFolder).generic_string();
        // The relative path is empty when the two paths have no common root, for example one
        // absolute and one relative.
        if (label.text.empty())
            label.text = strips[i].filename().generic_string();
        // Centred text: the label's middle is placed by its length.
        label.centreX = kMargin + static_cast<int>(label.text.size()) * 7 / 2;
        label.centreY = top + kLabelHeight / 2;
        if (!DrawGlyphText(sheet, label, error))
            return false;
        top += kLabelHeight;
        const platform::Picture& picture = pictures[i];
        const long rows = static_cast<long>(picture.GetHeight());
        for (long y = 0; y < rows; ++y)
            for (long x = 0; x < static_cast<long>(picture.GetWidth()); ++x) {
                // The row is flipped because this reader is addressed from the bottom row up,
                // while the canvas runs top-down.
                const platform::RgbQuad c = picture.GetPixelColor(x, rows - 1 - y);
                // Alpha is forced to opaque, so a strip's own transparency does not show on the
                // sheet.
                sheet.SetPixel(kMargin + static_cast<int>(x), top + static_cast<int>(y),
                    0xFF000000u | (std::uint32_t(c.red) << 16) | (std::uint32_t(c.green) << 8) | c.blue);
            }
        top += static_cast<int>(rows) + kMargin;
    }
    png = PngFileBytes(sheet);
    return !png.empty();
}
