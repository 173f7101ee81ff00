// The classic table on real pictures: the engine table's records at the
// classic view's size, the made skin1 in the skin library, a program around
// the game that records timers and sounds, and a view that keeps what is
// shown on its screen picture (cloth colour by default), what it was asked to
// redraw, and a painter's checks of a picture cell against that screen.
#pragma once

#include "client/ui/SkinLibrary.h"
#include "mahjong/classic/ClassicTable.h"
#include "mahjong/classic/ClassicViewHost.h"
#include "mahjong/table/SceneRecords.h"
#include "platform/ui/DrawContext.h"
#include "tests/mahjong/game/support/SceneTestSupport.h"
#include "tests/mahjong/table/TableRig.h"

#include <QImage>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace classic_testing {

inline constexpr QRgb kCloth = 0xFF104818;
// A ground for Mismatches that checks only the cell's own pixels: where tiles
// overlap, the clear corners show the tile under them.
inline constexpr QRgb kAnyGround = 0;

inline void LoadSkin1()
{
    ASSERT_EQ(SkinLibrary::Process().Load(std::string(MJ_RUN_FOLDER) + "/skins/skin1/skin.ini"), 1);
}

class TestView : public ClassicViewHost {
public:
    TestView(int width, int height)
        : screen(width, height, QImage::Format_RGB32)
    {
        screen.fill(kCloth);
    }
    void PaintTableBackground(platform::ui::DrawContext& dc, const RECT& rect) override
    {
        dc.FillSolidRect(rect, RGB(qRed(kCloth), qGreen(kCloth), qBlue(kCloth)));
    }
    void PresentArea(const RECT& rect, const QImage& table) override
    {
        presented.push_back(rect);
        QPainter painter(&screen);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        const QRect area(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
        painter.drawImage(area.topLeft(), table, area);
    }
    void RedrawArea(const RECT& rect) override { redrawn.push_back(rect); }

    QImage screen;
    std::vector<RECT> presented;
    std::vector<RECT> redrawn;
};

// The engine table's records laid out at the classic view's size, and the
// classic table over them.
struct ClassicRig : table_testing::TestTable {
    explicit ClassicRig(LONG width = 800, LONG height = 600)
        : view(width, height)
    {
        layout = CTableLayout::ForClassicView(width, height, false);
        context.desc = &desc;
        LoadSkin1();
        classic.LoadClassicBitmaps();
        classic.SetView(&view);
        classic.SetSleep([this](DWORD ms) { sleeps.push_back(ms); });
    }

    // The whole table painted over the cloth.
    QImage Painted()
    {
        QImage image(view.screen.size(), QImage::Format_RGB32);
        image.fill(kCloth);
        platform::ui::DrawContext dc(image);
        classic.PaintTable(dc);
        return image;
    }

    // A fresh table: the wall, the hands, discards, flowers and thrown tiles laid out.
    void Reset()
    {
        wall.BuildWall();
        wall.SetWallPresent(1);
        hands.InitHands();
        discards.InitDiscards();
        discards.ClearThrownTiles();
        flowers.InitFlowers();
    }

    TableStateBlock state {};
    scene_testing::SceneTestContext context;
    TestView view;
    CClassicTable classic { *this, wall, hands, discards, flowers, melds, state, context };
    std::vector<DWORD> sleeps;
};

inline SkinBitmap Picture(ClassicPicture picture)
{
    return SkinLibrary::Process().GetBitmap(CClassicPictures::NameOf(picture));
}

// Pixels of the cell that differ from the image at (x, y): the cell's own
// pixels where they are not the clear colour, the ground under them where
// they are.
inline int Mismatches(const QImage& image, LONG x, LONG y, ClassicPicture picture, int cell, QRgb ground = kCloth,
    const QImage* groundImage = nullptr)
{
    const SkinBitmap bitmap = Picture(picture);
    if (bitmap == nullptr)
        return -1;
    const SIZE size = CClassicPictures::CellOf(picture);
    const QRgb key = picture <= ClassicPicture::kClockDigit ? 0xFF00FF00 : 0xFF0000FF;
    int wrong = 0;
    for (int j = 0; j < size.cy; ++j)
        for (int i = 0; i < size.cx; ++i) {
            const QRgb source = bitmap->pixel(static_cast<int>(cell * size.cx + i), j) | 0xFF000000;
            const QRgb under = groundImage != nullptr ? groundImage->pixel(x + i, y + j) | 0xFF000000 : ground;
            if (source == key && groundImage == nullptr && ground == kAnyGround)
                continue;
            const QRgb expected = source == key ? under : source;
            if (!image.valid(x + i, y + j) || (image.pixel(x + i, y + j) | 0xFF000000) != expected) {
                if (wrong < 4 && std::getenv("CLASSIC_DEBUG"))
                    std::printf("(%d,%d) got %08x want %08x src %08x\n", i, j,
                        image.valid(x + i, y + j) ? image.pixel(x + i, y + j) : 0u, expected, source);
                ++wrong;
            }
        }
    return wrong;
}

// Pixels inside the rectangle that are not the cloth.
inline int PaintedPixels(const QImage& image, const RECT& r)
{
    int n = 0;
    for (LONG y = std::max<LONG>(r.top, 0); y < std::min<LONG>(r.bottom, image.height()); ++y)
        for (LONG x = std::max<LONG>(r.left, 0); x < std::min<LONG>(r.right, image.width()); ++x)
            n += (image.pixel(x, y) | 0xFF000000) != kCloth ? 1 : 0;
    return n;
}

} // namespace classic_testing
