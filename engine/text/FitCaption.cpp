/*
 * Works out a one-row layout from the box and the caption's length in bytes, and for some captions
 * a two-row layout that replaces it. When the size comes out too small, the caption loses its end
 * to ".." and the whole calculation runs again. A byte counts as half the size in width, so a row
 * is size * length / 2 wide. The state is rewritten in each round that gets as far as a layout,
 * and the last such round is what the caller sees.
 */
#include "engine/text/FitCaption.h"

#include <algorithm>
#include <cstdint>

namespace {

using Wide = std::int64_t;

// The steps that the layout's arithmetic does in 32-bit unsigned numbers:
// a negative difference wraps to a large value, which a following min or
// "at least" then decides. The divisor is never 0.
Wide UnsignedDiv(Wide numerator, Wide divisor)
{
    // For example, -4 divided by 2 gives 2147483646, which a min against the height's limit then
    // discards.
    return static_cast<std::uint32_t>(numerator) / static_cast<std::uint32_t>(divisor);
}
Wide Unsigned(Wide value)
{
    return static_cast<std::uint32_t>(value);
}

// On the renderer's grid a byte of 0x81 or more starts a double-byte character.
std::size_t CharLength(const std::string& text, std::size_t pos)
{
    // A lead byte at the very end has no partner and counts as one byte, which keeps the walk
    // inside the text.
    return static_cast<unsigned char>(text[pos]) >= 0x81 && pos + 1 < text.size() ? 2 : 1;
}

bool StartsCharacter(const std::string& text, std::size_t at)
{
    // The walk has to begin at the front: a second byte can also be 0x81 or more, so a byte by
    // itself does not show whether it starts a character.
    std::size_t pos = 0;
    while (pos < at)
        pos += CharLength(text, pos);
    return pos == at;
}

// The last four bytes make way for "..", or the last three when the fourth
// from the end is the second byte of a character: the caption loses two
// bytes or one.
void CutWithDots(std::string& caption)
{
    // Needs a caption of at least four bytes, or the subtraction wraps; both callers cut only
    // above four. A caption that already ends in ".." loses those dots with the cut, so they do
    // not pile up.
    std::size_t cut = caption.size() - 4;
    if (!StartsCharacter(caption, cut))
        ++cut;
    caption.resize(cut);
    caption += "..";
}

// The first character is left out of the two counts because no gap comes before it.
struct Characters {
    Wide narrow = 0; // after the first
    Wide wide = 0; // after the first
    bool hasNarrow = false;
    bool allWide = true;
};

Characters Count(const std::string& caption)
{
    Characters count;
    for (std::size_t pos = 0; pos < caption.size();) {
        const std::size_t length = CharLength(caption, pos);
        const bool narrow = static_cast<unsigned char>(caption[pos]) < 0x81;
        count.hasNarrow = count.hasNarrow || narrow;
        count.allWide = count.allWide && length == 2;
        if (pos > 0)
            (narrow ? count.narrow : count.wide) += 1;
        pos += length;
    }
    return count;
}

} // namespace

POINT FitCaption(
    int boxWidth, int boxHeight, std::string& caption, TextState& state, int marginX, int marginY, int fixedSize)
{
    const Wide W = boxWidth;
    const Wide H = boxHeight;
    // The text ends at its first zero byte; without one, find answers npos and the size wins the
    // min.
    caption.resize(std::min(caption.size(), caption.find('\0')));
    POINT offset { 0, 0 };
    Wide f = marginX;
    Wide h = marginY;
    bool shortened = false;
    for (;;) {
        Wide len = static_cast<Wide>(caption.size());
        // An empty caption returns before the state is written, so the state keeps its old values.
        if (len == 0)
            return offset;

        // With free margins the side margin is half the size, so W = r * len / 2 + r, which gives
        // r = 2W / (len + 2). In height, a quarter of the size above and below gives H = 1.5r. A
        // box of 100 by 30 with 8 bytes gives 200 / 10 = 20 and 30 / 1.5 = 20, so the text takes
        // 80 and the margins 10 each.
        Wide r = marginX != 0 ? UnsignedDiv(2 * W - 4 * f, len) : UnsignedDiv(2 * W, len + 2);
        const Wide fromHeight = marginY != 0 ? H - 2 * h : static_cast<Wide>(static_cast<double>(H) / 1.5);
        r = std::min(r, fromHeight);
        if (marginX == 0)
            f = r / 2;
        if (marginY == 0)
            h = r / 4;
        if (fixedSize != 0)
            r = fixedSize;
        // Rounded down to an even number so that half a size, the width of one byte, is whole. A
        // fixed size is rounded too: 15 becomes 14.
        Wide size = r & ~Wide { 1 };
        const Wide smallest = std::max<Wide>(std::min(W, H) / 5, 12);

        if (fixedSize != 0) {
            // A fixed size cannot shrink, so the caption is cut until row and margins fit. Above
            // four bytes it gets dots, at three or four it falls to its first character, and at
            // two or fewer it is emptied, so the loop ends.
            while (W - 2 * f - Unsigned(size * len) / 2 < 0) {
                if (len <= 2) {
                    caption.clear();
                    return offset;
                }
                if (len <= 4)
                    caption.resize(CharLength(caption, 0));
                else
                    CutWithDots(caption);
                shortened = true;
                len = static_cast<Wide>(caption.size());
            }
        }

        Characters count = Count(caption);
        const Wide units = count.narrow + 2 * count.wide;
        const Wide half = Unsigned(size * len) / 2;
        // The free width is shared over the gap units plus two sides, but a side never gets less
        // than f. With W 200, size 20 and four wide characters, 120 / 8 gives sides of 15 and then
        // a pitch of 90 / 6 = 15.
        const Wide side = std::max(UnsignedDiv(W - half, units + 2), f);
        Wide pitch = 0;
        // A single wide character also has two bytes but no gap, hence the test for a narrow one.
        if ((len > 2 || (len == 2 && count.hasNarrow)) && units > 0)
            pitch = UnsignedDiv(W - 2 * side - half, units);
        Wide rowSpace = 0;
        Wide x = Unsigned(W - units * pitch - half) >> 1;
        Wide y = (H - size) / 2;

        // A multiple of four bytes, all wide, splits into two rows with the same number of
        // characters.
        if (len >= 4 && len % 4 == 0 && count.allWide && !shortened && fixedSize == 0) {
            Wide r2 = marginX != 0 ? UnsignedDiv(4 * W - 8 * f, len) : UnsignedDiv(2 * W, len / 2 + 2);
            const Wide t2 = marginY != 0 ? (H - 2 * h) / 2 : H / 3;
            r2 = std::min(r2, t2);
            if (marginX == 0)
                f = r2 / 2;
            if (marginY == 0)
                h = r2 / 2;
            // Two rows are taken only when their characters come out at least as large as in one
            // row. A 60 by 60 box with 8 bytes gives 12 in one row and 20 in two: y is 6 and the
            // row space 8, and 6 + 20 + 8 + 20 + 6 fills the height.
            if (r2 >= size) {
                size = r2 & ~Wide { 1 };
                const Wide n = count.narrow == 0 ? 2 * count.wide - 2 : count.narrow - 1;
                const Wide perRow = n / 2;
                const Wide rowWidth = Unsigned(size * len) / 4;
                const Wide side2 = std::max(UnsignedDiv(W - rowWidth, perRow + 2), f);
                y = std::max<Wide>((H - 2 * size) / 3, marginY);
                // Four bytes put one character in each row, which leaves no gap to divide by.
                pitch = len > 4 && perRow > 0 ? UnsignedDiv(W - 2 * side2 - rowWidth, perRow) : 0;
                rowSpace = H - 2 * (size + y);
                x = Unsigned(W - perRow * pitch - rowWidth) >> 1;
            }
        }

        state.size = static_cast<std::int32_t>(size);
        state.wideAdvance = state.size;
        state.pitch = static_cast<std::int32_t>(pitch);
        state.rowSpace = static_cast<std::int32_t>(rowSpace);
        state.leftMargin = static_cast<std::int32_t>(x);
        offset = POINT { static_cast<LONG>(static_cast<std::int32_t>(x)),
            static_cast<LONG>(static_cast<std::int32_t>(y)) };
        if (size >= smallest || len <= 4 || fixedSize != 0)
            return offset;
        // More than four bytes are left here, as CutWithDots needs, and the shorter caption allows
        // a larger size by width in the next round.
        CutWithDots(caption);
        shortened = true;
    }
}
