// The own row and the own melds inside the table's frame line, at the table
// pane's sizes of the window's least, default and maximised sizes on the
// screens a player has: the game object on the made skins, the whole table
// shown with its margins, a hand with a peng at the row's left end and the
// drawn tile at its right end. The row with its drawn tile is wider than the
// world, so the style's cloth carries its frame line out in the margins; the
// line is read off the engine's frame (exact colours) and off the window's
// stretched picture.
#include "mahjong/melds/MeldDescription.h"
#include "tests/mahjong/game/support/SceneTestSupport.h"
#include "tests/support/EngineWindowPoint.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace own_row_frame {

using scene_testing::ImagePixel;
using scene_testing::SceneRig;

constexpr DWORD kRgb = 0x00FFFFFF;

// The table pane (the engine's window) at the frame's least size, and at
// its default and maximised sizes on 1280 x 800, 1366 x 768 and 1400 x 900
// screens, as measured under a window manager with its title bar.
struct PaneCase {
    const char* what;
    LONG width;
    LONG height;
};
constexpr PaneCase kPanes[] = {
    { "least frame", 605, 539 },
    { "1280 x 800 default", 910, 720 },
    { "1280 x 800 maximised", 1000, 781 },
    { "1366 x 768 default", 987, 691 },
    { "1366 x 768 maximised", 1067, 749 },
    { "1400 x 900 default", 1018, 810 },
    { "1400 x 900 maximised", 1093, 881 },
};

// Box of the own position's shown tiles, standing and lying, in the world.
RECT OwnTilesBox(const CVariantScene& scene)
{
    RECT box { 100000, 100000, -100000, -100000 };
    for (int i = 1; i < mjscene::kBindings; ++i) {
        const TileBinding& b = scene.Binding(i);
        if (b.nKind == kBindFree || b.nPosition != CHands::kOwn || b.pEntity == nullptr || !b.pEntity->IsVisible())
            continue;
        box.left = std::min(box.left, b.pEntity->GetLeft());
        box.top = std::min(box.top, b.pEntity->GetTop());
        box.right = std::max(box.right, b.pEntity->GetRight());
        box.bottom = std::max(box.bottom, b.pEntity->GetBottom());
    }
    return box;
}

// The columns (or rows) of the surface between from and to (from may be the
// larger) whose pixel at the other coordinate is the line's colour.
std::vector<LONG> LineCrossings(const PixelSurface& frame, DWORD line, bool alongRow, LONG fixed, LONG from, LONG to)
{
    std::vector<LONG> found;
    const LONG step = from <= to ? 1 : -1;
    for (LONG v = from; v != to; v += step) {
        const LONG x = alongRow ? v : fixed;
        const LONG y = alongRow ? fixed : v;
        if (x >= 0 && y >= 0 && x < frame.Width() && y < frame.Height() && (frame.At(x, y) & kRgb) == (line & kRgb))
            found.push_back(v);
    }
    return found;
}

double Distance(DWORD a, DWORD b)
{
    double sum = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const double d = static_cast<double>((a >> shift) & 255) - static_cast<double>((b >> shift) & 255);
        sum += d * d;
    }
    return std::sqrt(sum);
}

// The game object brought up as the table pane brings it up, in a pane of
// the size, with the style's cloth and the whole table shown.
void StartIn(SceneRig& rig, const std::string& style, LONG width, LONG height)
{
    rig.WriteSettings("[SKIN]\r\nStyle0=" + style + "\r\nDefault=0\r\n");
    ASSERT_EQ(rig.scene.Attach(), 1);
    rig.scene.SetLogicalSize(CMJScene::kWorldWidth, CMJScene::kWorldHeight, true);
    rig.scene.ShowWholeTable();
    rig.scene.InitScreen(&rig.windowDc, width, height);
    rig.started = true;
    rig.scene.LoadGameResources();
    rig.Enter();
}

// Chair 0's hand after a peng of the left player's discard: the peng at the
// row's left end, ten standing tiles and the tile to throw at its right end.
void LayOwnHandWithAPeng(SceneRig& rig)
{
    CSceneTable& table = rig.scene.Table();
    CHands& hands = table.Hands();
    hands.InitHands();
    const std::int32_t ids[14] = { 0, 9, 13, 40, 57, 75, 80, 108, 115, 120, 127, 134, 45, 46 };
    for (int j = 0; j < 14; ++j)
        hands.Record(CHands::kOwn, j).nTile = ids[j];
    hands.DealHand(CHands::kOwn, false);
    MeldDescription peng;
    peng.claim.nOtherChair = table.Seats().PositionToChair(0);
    peng.claim.nTile = 44;
    peng.claim.nWords[0] = 45;
    peng.claim.nWords[1] = 46;
    table.Melds().PlacePeng(CHands::kOwn, peng);
    ASSERT_TRUE(hands.RefreshHand(CHands::kOwn));
    rig.Frames(3);
}

class OwnRowFrameLine : public ::testing::TestWithParam<const char*> { };

TEST_P(OwnRowFrameLine, TheFrameLineRunsOutsideTheOwnRowAndMeldsAtEveryPaneSize)
{
    for (const PaneCase& pane : kPanes) {
        SCOPED_TRACE(pane.what);
        SceneRig rig;
        ASSERT_NO_FATAL_FAILURE(StartIn(rig, GetParam(), pane.width, pane.height));
        ASSERT_NO_FATAL_FAILURE(LayOwnHandWithAPeng(rig));
        CVariantScene& scene = rig.scene;
        const SIZE margin = scene.GetViewMargin();
        ASSERT_GE(margin.cx, CMJScene::kTableMarginX);

        // The row and its meld reach past the world's sides, as the layout places them.
        const RECT tiles = OwnTilesBox(scene);
        const RECT hand = scene.Table().Layout().GetHandRect(CHands::kOwn);
        // (The peng's turned tile, 33 wide, is drawn from its centre less 17.)
        EXPECT_EQ(tiles.left, hand.left - 1) << "the peng starts at the row's left end";
        EXPECT_EQ(tiles.right, hand.right) << "the drawn tile ends it";
        EXPECT_LT(tiles.left, 0);
        EXPECT_GT(tiles.right, CMJScene::kWorldWidth);

        // The line's colour: the cloth's own, in the middle of its top line.
        const ImageRecord cloth = scene.GetImageRecord(scene.ImageId(mjscene::IMG_CLOTH));
        const LONG inset = (cloth.width - CMJScene::kWorldWidth) / 2;
        const DWORD line = ImagePixel(cloth, cloth.width / 2, 6);
        const DWORD plain = ImagePixel(cloth, cloth.width / 2, 300);
        ASSERT_GT(Distance(line, plain), 60) << "a line that stands out from the cloth";

        // On the engine's frame (world + margins): the side lines, read
        // across the table's middle from the side hands out to the frame's
        // edges, lie outside the row and its meld, and run unbroken past
        // them; the bottom line lies below them.
        const PixelSurface& frame = scene.GetBackSurface();
        const auto surfaceX = [&](LONG x) { return x + margin.cx; };
        const auto surfaceY = [&](LONG y) { return y + margin.cy; };
        const LONG middle = surfaceY(CMJScene::kWorldHeight / 2);
        const std::vector<LONG> left = LineCrossings(frame, line, true, middle, surfaceX(150), -1);
        const std::vector<LONG> right
            = LineCrossings(frame, line, true, middle, surfaceX(CMJScene::kWorldWidth - 150), frame.Width());
        ASSERT_EQ(left.size(), 1u) << "one left line";
        ASSERT_EQ(right.size(), 1u) << "one right line";
        EXPECT_LT(left[0], surfaceX(tiles.left));
        EXPECT_GE(right[0], surfaceX(tiles.right));
        int broken = 0;
        for (LONG y = surfaceY(tiles.top); y < surfaceY(tiles.bottom); ++y)
            for (const LONG x : { left[0], right[0] })
                broken += (frame.At(x, y) & kRgb) != (line & kRgb) ? 1 : 0;
        EXPECT_EQ(broken, 0) << "rows where a side line does not show beside the row";
        // No line pixel anywhere inside the row's and the meld's box.
        int inside = 0;
        for (LONG y = surfaceY(tiles.top); y < surfaceY(tiles.bottom); ++y)
            for (LONG x = surfaceX(tiles.left); x < surfaceX(tiles.right); ++x)
                inside += (frame.At(x, y) & kRgb) == (line & kRgb) ? 1 : 0;
        EXPECT_EQ(inside, 0);
        const std::vector<LONG> bottom
            = LineCrossings(frame, line, false, left[0] + 4, surfaceY(tiles.bottom), frame.Height());
        ASSERT_FALSE(bottom.empty()) << "the bottom line";
        EXPECT_GE(bottom[0], surfaceY(tiles.bottom));
        EXPECT_LT(bottom[0], surfaceY(CMJScene::kWorldHeight)) << "the bottom line stays on the world";
        // The frame's corners: the bottom line meets both side lines.
        EXPECT_EQ(frame.At(left[0], bottom[0]) & kRgb, line & kRgb);
        EXPECT_EQ(frame.At(right[0], bottom[0]) & kRgb, line & kRgb);
        EXPECT_NE(frame.At(left[0] - 2, bottom[0]) & kRgb, line & kRgb) << "and ends there";
        // The world's middle is the cloth's middle: nothing moved on the table.
        EXPECT_EQ(inset, 40);
        EXPECT_EQ(frame.At(surfaceX(300), surfaceY(420)) & kRgb, ImagePixel(cloth, inset + 300, 420) & kRgb);

        // On the window's picture the lines stand where the stretch puts them,
        // outside the row's ends there too.
        const PixelSurface& window = *scene.GetPresentedSurface();
        ASSERT_EQ(window.Width(), pane.width);
        ASSERT_EQ(window.Height(), pane.height);
        const auto windowX = [&](double x) { return testing_support::WindowPointOf(scene, x, 0).x(); };
        const double worldLeftLine = static_cast<double>(left[0] - margin.cx);
        const double worldRightLine = static_cast<double>(right[0] - margin.cx);
        const double rowLeft = windowX(tiles.left);
        const double rowRight = windowX(tiles.right);
        EXPECT_LT(windowX(worldLeftLine + 1), rowLeft);
        EXPECT_GT(windowX(worldRightLine), rowRight);
        const QPointF rowMiddle = testing_support::WindowPointOf(scene, 0, (tiles.top + tiles.bottom) / 2.0);
        const LONG y = static_cast<LONG>(rowMiddle.y());
        // How far a window pixel has gone from the cloth towards the line (1: the line's colour).
        const auto towardsLine = [&](LONG x) {
            const DWORD p = window.At(x, y);
            double dot = 0, length = 0;
            for (int shift = 0; shift < 24; shift += 8) {
                const double along
                    = static_cast<double>((line >> shift) & 255) - static_cast<double>((plain >> shift) & 255);
                dot += (static_cast<double>((p >> shift) & 255) - static_cast<double>((plain >> shift) & 255)) * along;
                length += along * along;
            }
            return dot / length;
        };
        // The column nearest the line's colour where the stretch puts the line.
        const auto lineColumn = [&](double worldX) {
            LONG best = -1;
            double most = -1;
            for (LONG x = static_cast<LONG>(std::floor(windowX(worldX))) - 1;
                 x <= static_cast<LONG>(std::ceil(windowX(worldX + 1))) + 1; ++x)
                if (towardsLine(x) > most) {
                    most = towardsLine(x);
                    best = x;
                }
            return std::pair { best, most };
        };
        const auto [leftX, leftShare] = lineColumn(worldLeftLine);
        const auto [rightX, rightShare] = lineColumn(worldRightLine);
        // A pane narrower than the surface blends the one-pixel line with
        // the cloth beside it: at the least frame about a third of it stays.
        EXPECT_GT(leftShare, 0.2) << "the left line shows beside the row";
        EXPECT_GT(rightShare, 0.2) << "the right line shows beside the row";
        EXPECT_LT(leftX, rowLeft);
        EXPECT_GE(rightX, rowRight);
    }
}

INSTANTIATE_TEST_SUITE_P(Styles, OwnRowFrameLine, ::testing::Values("Classic", "Jade"));

} // namespace own_row_frame
