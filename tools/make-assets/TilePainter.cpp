/*
 * Paints one mahjong tile into a canvas: the outline first, then either the back's panel or a face
 * with its characters, marks or frame, chosen by index. The joker's mark goes over the finished
 * face, and dimming comes last so that it darkens the mark too. A character that cannot be drawn
 * ends the work with an error and leaves the canvas partly painted.
 */
#include "tools/make-assets/TilePainter.h"

#include "tools/make-assets/GlyphPainter.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

namespace {

constexpr std::uint32_t kRed = 0xFFC0201Cu;
constexpr std::uint32_t kGreen = 0xFF1E7A3Au;
constexpr std::uint32_t kBlue = 0xFF1C3C8Cu;
constexpr std::uint32_t kInk = 0xFF202020u;
constexpr std::uint32_t kGold = 0xFFE8B830u;

// UTF-8 whatever the execution character set: the faces are looked up by code point.
const char8_t* const kNumerals[9] = { u8"一", u8"二", u8"三", u8"四", u8"五", u8"六", u8"七", u8"八", u8"九" };
const char8_t* const kHonours[7] = { u8"东", u8"南", u8"西", u8"北", u8"中", u8"发", u8"白" };
const char8_t* const kFlowers[12]
    = { u8"春", u8"夏", u8"秋", u8"冬", u8"梅", u8"兰", u8"竹", u8"菊", u8"琴", u8"棋", u8"书", u8"画" };

// The marks of a rank on a dot or bamboo tile, in a 6 × 6 grid of the face:
// (column, row) centres in sixths.
const std::vector<std::pair<int, int>>& RankMarks(int rank)
{
    // Entry rank - 1 holds the centres. On a face 30 wide, columns 1, 3 and 5 fall at 5, 15 and
    // 25.
    static const std::array<std::vector<std::pair<int, int>>, 9> marks = { {
        { { 3, 3 } },
        { { 3, 1 }, { 3, 5 } },
        { { 1, 1 }, { 3, 3 }, { 5, 5 } },
        { { 1, 1 }, { 5, 1 }, { 1, 5 }, { 5, 5 } },
        { { 1, 1 }, { 5, 1 }, { 3, 3 }, { 1, 5 }, { 5, 5 } },
        { { 1, 1 }, { 5, 1 }, { 1, 3 }, { 5, 3 }, { 1, 5 }, { 5, 5 } },
        { { 1, 1 }, { 3, 1 }, { 5, 1 }, { 1, 4 }, { 5, 4 }, { 1, 5 }, { 5, 5 } },
        { { 1, 1 }, { 5, 1 }, { 1, 2 }, { 5, 2 }, { 1, 4 }, { 5, 4 }, { 1, 5 }, { 5, 5 } },
        { { 1, 1 }, { 3, 1 }, { 5, 1 }, { 1, 3 }, { 3, 3 }, { 5, 3 }, { 1, 5 }, { 3, 5 }, { 5, 5 } },
    } };
    return marks[static_cast<std::size_t>(rank - 1)];
}

// Takes each colour channel to five eighths, rounded down, and keeps the alpha: 0xFFF6F1E2 becomes
// 0xFF99968D.
std::uint32_t Darkened(std::uint32_t argb)
{
    std::uint32_t out = argb & 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8)
        out |= (((argb >> shift) & 0xFF) * 5 / 8) << shift;
    return out;
}

struct Area {
    int x, y, width, height; // the face inside the tile's edge
};

// Centres the text at a point counted from the area's corner, not the canvas's. Sizes below 4 are
// raised to 4, since callers derive them from the tile's size.
bool Text(PixelCanvas& canvas, const Area& a, int centreX, int centreY, int size, std::uint32_t colour,
    const char8_t* text, bool bold, std::string& error)
{
    GlyphText glyphs;
    glyphs.centreX = a.x + centreX;
    glyphs.centreY = a.y + centreY;
    glyphs.size = std::max(size, 4);
    glyphs.argb = colour;
    glyphs.face = "kai";
    glyphs.bold = bold;
    glyphs.text = reinterpret_cast<const char*>(text);
    return DrawGlyphText(canvas, glyphs, error);
}

// Dots (suit 2) or bamboo sticks (suit 1) at the rank's places.
void PaintMarks(PixelCanvas& canvas, const Area& a, int suit, int rank)
{
    const std::vector<std::pair<int, int>>& marks = RankMarks(rank);
    // A lone mark gets a quarter of the shorter side as its radius, several get a ninth: a 36 x 48
    // face gives 9 or 4.
    const int radius = std::max(1, std::min(a.width, a.height) / (rank == 1 ? 4 : 9));
    for (std::size_t k = 0; k < marks.size(); ++k) {
        const int cx = a.x + marks[k].first * a.width / 6;
        const int cy = a.y + marks[k].second * a.height / 6;
        if (suit == 2) {
            // The colour follows the mark's place in the table, so reordering RankMarks recolours
            // the tiles.
            const std::uint32_t colour = k % 3 == 0 ? kBlue : k % 3 == 1 ? kGreen : kRed;
            canvas.Disc(cx, cy, radius, colour);
            if (radius >= 3)
                canvas.Ring(cx, cy, radius - 1, 1, 0xFFF6F1E2u);
            if (radius >= 2)
                canvas.SetPixel(cx, cy, colour);
        } else {
            // The stick reaches this far above and below its centre row: a face 48 high gives 5,
            // so 11 rows.
            const int half = std::max(1, a.height / (rank == 1 ? 4 : 9));
            const int thick = std::max(1, a.width / (rank == 1 ? 5 : 9));
            const std::uint32_t colour = rank == 1 || k % 4 == 3 ? kRed : kGreen;
            canvas.FillRect(cx - thick / 2, cy - half, std::max(thick, 1), 2 * half + 1, colour);
            // The dark joint across the middle stands out one pixel on both sides, unless the
            // stick is a single pixel wide.
            canvas.FillRect(cx - thick / 2 - (thick > 1 ? 1 : 0), cy, thick + (thick > 1 ? 2 : 0), 1, 0xFF0E4A22u);
        }
    }
}

// Indices 0-8 are characters, 9-17 bamboo, 18-26 dots, 27-33 honours and 34-45 flowers. PaintTile
// must deal with the back, 46, beforehand: here it would read past the end of kFlowers.
bool PaintFace(PixelCanvas& canvas, const Area& a, int index, std::string& error)
{
    // Bounded by both sides, as the characters are roughly square: a 36 x 40 area gives 30.
    const int size = std::min(a.width, a.height * 3 / 4);
    if (index < 9) { // characters: the rank above, 万 below
        return Text(canvas, a, a.width / 2, a.height * 3 / 10, size * 7 / 10, kBlue, kNumerals[index], true, error)
            && Text(canvas, a, a.width / 2, a.height * 3 / 4, size * 3 / 4, kRed, u8"万", false, error);
    }
    if (index < 27) {
        // For example, 13 is bamboo with rank 13 % 9 + 1 = 5.
        PaintMarks(canvas, a, index < 18 ? 1 : 2, index % 9 + 1);
        return true;
    }
    if (index < 34) {
        const int honour = index - 27;
        if (honour == 6) { // the white dragon: an empty frame
            const int inset = std::max(1, a.width / 6);
            canvas.FrameRect(a.x + inset, a.y + inset, a.width - 2 * inset, a.height - 2 * inset, kBlue);
            if (a.width > 20)
                canvas.FrameRect(
                    a.x + inset + 2, a.y + inset + 2, a.width - 2 * inset - 4, a.height - 2 * inset - 4, kBlue);
            return true;
        }
        const std::uint32_t colour = honour == 4 ? kRed : honour == 5 ? kGreen : kInk;
        return Text(canvas, a, a.width / 2, a.height / 2, size, colour, kHonours[honour], true, error);
    }
    // The flowers: the season or plant, its number in the corner.
    const int flower = index - 34;
    // The twelve fall into groups of four with a colour each, and the number restarts in each
    // group: flower 5 is red with a 2.
    const std::uint32_t colour = flower < 4 ? kGreen : flower < 8 ? kRed : kBlue;
    const char8_t* const digits[4] = { u8"1", u8"2", u8"3", u8"4" };
    // The disc needs a face 20 wide and its digit 30, so widths between show the disc alone.
    if (a.width >= 20)
        canvas.Disc(a.x + a.width - 4, a.y + 4, 3, colour);
    if (a.width >= 30 && !Text(canvas, a, a.width - 4, 4, 7, 0xFFFFFFFFu, digits[flower % 4], false, error))
        return false;
    return Text(canvas, a, a.width / 2, a.height * 11 / 20, size * 9 / 10, colour, kFlowers[flower], false, error);
}

} // namespace

bool PaintTile(PixelCanvas& canvas, int index, const TileScheme& scheme, std::string& error)
{
    const int width = canvas.Width();
    const int height = canvas.Height();
    // The tile's thickness shows as a band of its body along the bottom.
    const int thickness = std::max(2, height / 9);
    const std::uint32_t edge = scheme.edge;
    // Two overlapping rectangles, each a pixel short at both ends in one direction, cover all but
    // the four corner pixels. Those keep what the caller put there.
    canvas.FillRect(1, 0, width - 2, height, edge);
    canvas.FillRect(0, 1, width, height - 2, edge);
    if (index == kTileBackIndex) {
        canvas.FillRect(1, 1, width - 2, height - 2, scheme.body);
        canvas.FillRect(1, 1, width - 2, std::max(1, height / 10), scheme.bodyLight);
        canvas.FillRect(1, 1, std::max(1, width / 10), height - 2, scheme.bodyLight);
        if (width >= 20) {
            const int inset = std::max(2, width / 5);
            canvas.FrameRect(inset, inset, width - 2 * inset, height - 2 * inset - thickness / 2, scheme.bodyLight);
        }
        return true;
    }
    // At height 54 the thickness is 6: the band takes rows 47 to 52, the face rows 1 to 46, and
    // the outline keeps rows 0 and 53, until the white highlight on row 1.
    canvas.FillRect(1, height - 1 - thickness, width - 2, thickness, scheme.body);
    canvas.FillRect(1, height - 1 - thickness, width - 2, 1, scheme.bodyLight);
    canvas.FillRect(1, 1, width - 2, height - 2 - thickness, scheme.face);
    canvas.FillRect(1, 1, width - 2, 1, 0xFFFFFFFFu);
    const int margin = std::max(1, width / 12);
    // Inside the outline, the band and a margin on all sides: a 36 x 54 tile has margin 3 and an
    // area of 28 x 40 at (4, 4).
    const Area area { 1 + margin, 1 + margin, width - 2 - 2 * margin, height - 2 - thickness - 2 * margin };
    if (area.width < 3 || area.height < 3) {
        error = "a tile of " + std::to_string(width) + " x " + std::to_string(height) + " has no room for its face";
        return false;
    }
    if (!PaintFace(canvas, area, index, error))
        return false;
    if (scheme.joker) { // the joker's mark: 财 on a gold disc in the top-left corner
        // The disc touches the outline's inner side: radius 6 puts its centre at (7, 7). The text
        // is given the whole tile as its area, so its centre is in canvas coordinates.
        const int radius = std::max(3, std::min(width, height) / 6);
        canvas.Disc(1 + radius, 1 + radius, radius, kGold);
        if (!Text(canvas, { 0, 0, width, height }, 1 + radius, 1 + radius, radius * 2 - 1, kRed, u8"财", true, error))
            return false;
    }
    if (scheme.dim) // the tile, not its cut corners
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                // The corners still hold the caller's ground, which may be a colour key and must
                // stay exact.
                const bool corner = (x == 0 || x == width - 1) && (y == 0 || y == height - 1);
                if (!corner)
                    canvas.SetPixel(x, y, Darkened(canvas.Pixel(x, y)));
            }
    return true;
}
