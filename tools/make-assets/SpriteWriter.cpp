/*
 * Builds a PPS sprite from a block of drawing lines. Write sorts the lines into those shared by
 * all frames, which stand before the first "next", and those of each frame, then has DrawPicture
 * draw every frame from the size line, the shared lines and its own. With "states" the single
 * picture is recoloured into a set of four instead. The pictures then become BGRA bytes, each with
 * its delay, and WritePps codes them.
 */
#include "tools/make-assets/SpriteWriter.h"

#include "tools/make-assets/PictureScript.h"
#include "tools/sprite-maker/PpsWriter.h"

#include <algorithm>
#include <sstream>

namespace {

// Both delay messages in Write spell this number out.
constexpr int kLongestDelayMs = 60000;

std::string FirstWord(const std::string& text)
{
    std::istringstream in(text);
    std::string word;
    in >> word;
    return word;
}

// A "next" line's delay: "next" alone takes the default.
bool ReadDelay(const std::string& text, int fallback, int& delay)
{
    std::istringstream in(text);
    std::string keyword;
    in >> keyword;
    delay = fallback;
    if (in >> std::ws; in.eof())
        return true;
    // The number must end the line: "next 120" passes, "next 120 ms" does not. On failure delay
    // may already be overwritten, so the caller must not use it.
    return static_cast<bool>(in >> delay) && (in >> std::ws).eof() && delay >= 0 && delay <= kLongestDelayMs;
}

// Moves each colour channel a quarter of the way to 255 and keeps alpha: 100 becomes 100 + 155 / 4
// = 138.
std::uint32_t Lighter(std::uint32_t argb)
{
    std::uint32_t out = argb & 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
        const std::uint32_t c = (argb >> shift) & 0xFF;
        out |= (c + (255 - c) / 4) << shift;
    }
    return out;
}

// Keeps alpha, and three quarters of each colour channel, rounded down: 255 becomes 191.
std::uint32_t Darker(std::uint32_t argb)
{
    std::uint32_t out = argb & 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8)
        out |= (((argb >> shift) & 0xFF) * 3 / 4) << shift;
    return out;
}

std::uint32_t Grey(std::uint32_t argb)
{
    const std::uint32_t r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
    // The weights add up to 256, so luma stays within 0 to 255. Halving it and adding 96 holds
    // pale between 96 and 223: pure red has luma 76 and becomes 134.
    const std::uint32_t luma = (r * 77 + g * 150 + b * 29) / 256;
    const std::uint32_t pale = luma / 2 + 96;
    return (argb & 0xFF000000u) | (pale << 16) | (pale << 8) | pale;
}

// A shift of 1 moves the picture right and down: its last row and column are clipped, and the
// first ones of the result stay transparent.
PixelCanvas Recoloured(const PixelCanvas& picture, std::uint32_t (*colour)(std::uint32_t), int shift)
{
    PixelCanvas out(picture.Width(), picture.Height());
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x)
            out.SetPixel(x + shift, y + shift, colour(picture.Pixel(x, y)));
    return out;
}

// Blue, green, red, alpha: the sprite's decoded true-colour layout.
std::vector<BYTE> SpritePixels(const PixelCanvas& picture)
{
    std::vector<BYTE> pixels;
    pixels.reserve(static_cast<std::size_t>(picture.Width()) * picture.Height() * 4);
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x) {
            const std::uint32_t argb = picture.Pixel(x, y);
            for (int shift : { 0, 8, 16, 24 })
                pixels.push_back(static_cast<BYTE>((argb >> shift) & 0xFF));
        }
    return pixels;
}

struct FrameLines {
    int delay = 0;
    int line = 0;
    std::vector<AssetLine> lines;
};

} // namespace

bool SpriteWriter::Write(const AssetBlock& block, std::string& bytes, std::string& error) const
{
    if (block.lines.empty() || FirstWord(block.lines.front().text) != "size") {
        error = block.Where(block.headerLine, "a sprite starts with \"size W H\"");
        return false;
    }
    bool states = false;
    int defaultDelay = 0;
    std::vector<AssetLine> common;
    std::vector<FrameLines> frames;
    for (std::size_t i = 1; i < block.lines.size(); ++i) {
        const AssetLine& line = block.lines[i];
        const std::string keyword = FirstWord(line.text);
        // Only before the first "next" are "states" and "delay" settings; later they go to the
        // frame as drawing lines. The default delay is therefore settled before any frame reads
        // it.
        if (keyword == "states" && frames.empty() && line.text == "states") {
            states = true;
        } else if (keyword == "delay" && frames.empty()) {
            if (!ReadDelay(line.text, 0, defaultDelay)) {
                error = block.Where(line.number, "a delay is \"delay MS\" (0 to 60000)");
                return false;
            }
        } else if (keyword == "next") {
            FrameLines frame;
            frame.line = line.number;
            if (!ReadDelay(line.text, defaultDelay, frame.delay)) {
                error = block.Where(line.number, "a new frame is \"next [MS]\" (0 to 60000)");
                return false;
            }
            frames.push_back(std::move(frame));
        } else if (frames.empty()) {
            common.push_back(line);
        } else {
            frames.back().lines.push_back(line);
        }
    }
    if (states && !frames.empty()) {
        error = block.Where(frames.front().line, "a sprite of button states is one picture, without \"next\" lines");
        return false;
    }
    // Without "next" the shared lines alone make the one frame.
    if (frames.empty())
        frames.push_back({ defaultDelay, block.headerLine, {} });
    std::vector<PixelCanvas> pictures;
    for (const FrameLines& frame : frames) {
        AssetBlock picture = block;
        picture.lines = { block.lines.front() };
        picture.lines.insert(picture.lines.end(), common.begin(), common.end());
        picture.lines.insert(picture.lines.end(), frame.lines.begin(), frame.lines.end());
        auto drawn = DrawPicture(picture, error);
        if (!drawn)
            return false;
        pictures.push_back(std::move(*drawn));
    }
    if (states) {
        const PixelCanvas normal = pictures.front();
        pictures
            = { normal, Recoloured(normal, Lighter, 0), Recoloured(normal, Darker, 1), Recoloured(normal, Grey, 0) };
        // The last loop reads frames[i] for every picture, so there must be four frames too, all
        // with the same delay.
        frames.resize(4, frames.front());
    }
    PpsSprite sprite;
    sprite.coding = PPS_CODING_RLE;
    sprite.flags = IMAGE_ALPHA;
    const bool delays = std::any_of(frames.begin(), frames.end(), [](const FrameLines& f) { return f.delay > 0; });
    if (delays)
        sprite.flags |= IMAGE_DELAYS;
    // Every picture was drawn from the same size line, so the first one's sides hold for all.
    sprite.width = static_cast<WORD>(pictures.front().Width());
    sprite.height = static_cast<WORD>(pictures.front().Height());
    for (std::size_t i = 0; i < pictures.size(); ++i)
        sprite.frames.push_back({ SpritePixels(pictures[i]), static_cast<DWORD>(frames[i].delay), false });
    bytes = WritePps(sprite);
    return true;
}
