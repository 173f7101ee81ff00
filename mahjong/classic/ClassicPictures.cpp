/*
 * Maps each classic picture to its skin name and cell size, keeps the fetched bitmaps and copies
 * single cells of them to a draw context. Load has to run before Blit can show anything, since the
 * bitmap array starts out empty. Names and sizes come from a table for the ordinary pictures and
 * from the enum value itself for the dice, so the enum's order holds the parts together.
 */
#include "mahjong/classic/ClassicPictures.h"

#include "platform/ui/DrawContext.h"

namespace {

struct PictureInfo {
    const char* name;
    LONG width;
    LONG height;
};

// Rows stand in the order of ClassicPicture, whose value indexes them directly. The assertion
// below catches a missing or extra row (20 rows, kDice1 is 20), but not two rows swapped.
constexpr PictureInfo kInfo[] = {
    { "CLOCK", 65, 65 },
    { "CLOCK_HAND", 56, 56 },
    { "CLOCK_DIGIT", 8, 17 },
    { "MJ_SMALLBACK0", 22, 23 },
    { "MJ_SMALL0", 22, 23 },
    { "MJ_SMALLBACK1", 17, 26 },
    { "MJ_SMALL1", 17, 26 },
    { "MJ_BACK0", 33, 32 },
    { "MJ_BACK1", 26, 36 },
    { "MJ_SIDE0", 19, 49 },
    { "MJ_SIDE1", 26, 37 },
    { "MJ_SIDE2", 19, 49 },
    { "MJ_MIDDLE0", 33, 32 },
    { "MJ_MIDDLE1", 26, 36 },
    { "MJ_MIDDLE2", 33, 32 },
    { "MJ_MIDDLE3", 26, 36 },
    { "MJ_LARGE1", 42, 60 },
    { "MJ_LARGE2", 42, 60 },
    { "MJ_JOKER", 42, 60 },
    { "MJ_HU", 42, 60 },
};
static_assert(std::size(kInfo) == static_cast<std::size_t>(ClassicPicture::kDice1));

constexpr SIZE kDiceCell { 106, 99 };

bool IsClockPicture(ClassicPicture picture)
{
    return picture == ClassicPicture::kClock || picture == ClassicPicture::kClockHand
        || picture == ClassicPicture::kClockDigit;
}

std::size_t IndexOf(ClassicPicture picture)
{
    return static_cast<std::size_t>(picture);
}

// The enum can carry values outside its list: Dice(13) yields 32, which equals kCount and is
// refused here before it can index an array.
bool IsPicture(ClassicPicture picture)
{
    return static_cast<int>(picture) >= 0 && picture < ClassicPicture::kCount;
}

} // namespace

std::string CClassicPictures::NameOf(ClassicPicture picture)
{
    if (!IsPicture(picture))
        return std::string();
    // With kDice1 at 20, value 26 gives 26 - 20 + 1, hence DICE7.
    if (picture >= ClassicPicture::kDice1)
        return "DICE" + std::to_string(static_cast<int>(picture) - static_cast<int>(ClassicPicture::kDice1) + 1);
    return kInfo[IndexOf(picture)].name;
}

SIZE CClassicPictures::CellOf(ClassicPicture picture)
{
    if (!IsPicture(picture))
        return SIZE {};
    if (picture >= ClassicPicture::kDice1)
        return kDiceCell;
    return SIZE { kInfo[IndexOf(picture)].width, kInfo[IndexOf(picture)].height };
}

void CClassicPictures::Load(const Fetch& fetch, const Log& log)
{
    for (int i = 0; i < static_cast<int>(ClassicPicture::kCount); ++i) {
        const ClassicPicture picture = static_cast<ClassicPicture>(i);
        const std::string name = NameOf(picture);
        SkinBitmap bitmap = fetch ? fetch(name.c_str()) : SkinBitmap();
        // A null image counts as missing too, so Has need only test the pointer.
        if (bitmap != nullptr && bitmap->isNull())
            bitmap.reset();
        if (bitmap == nullptr && log)
            log("经典桌面缺少图片" + name);
        m_pictures[static_cast<std::size_t>(i)] = std::move(bitmap);
    }
}

bool CClassicPictures::Has(ClassicPicture picture) const
{
    return IsPicture(picture) && m_pictures[IndexOf(picture)] != nullptr;
}

void CClassicPictures::Blit(platform::ui::DrawContext& dc, ClassicPicture picture, int cell, LONG x, LONG y) const
{
    if (!Has(picture) || cell < 0)
        return;
    const QImage& source = *m_pictures[IndexOf(picture)];
    const SIZE size = CellOf(picture);
    const LONG sx = static_cast<LONG>(cell) * size.cx;
    // Only the cell: a picture narrower than the cell gives what it has of it.
    if (sx >= source.width())
        return;
    // The last cell may be cut short: cell 3 of a 42-wide picture starts at 126, and a bitmap 150
    // wide leaves 24 columns to copy.
    const LONG cx = std::min<LONG>(size.cx, source.width() - sx);
    const LONG cy = std::min<LONG>(size.cy, source.height());
    dc.ColorKeyBlt(x, y, cx, cy, source, sx, 0, IsClockPicture(picture) ? kClockKey : kKey);
}
