// The own hand on the real frame's table pane against the test server: at
// the frame's least size and at a large window, its first tile, its drawn
// tile and a laid peng lie whole inside the pane, scaled both ways alike, and
// the pointer over a standing tile's middle on screen is over that tile.
#include "client/app/GameFrameWnd.h"
#include "client/ui/SkinSplitter.h"
#include "engine/host/KxGameTableView.h"
#include "engine/scene/ImageEntity.h"
#include "mahjong/app/MJGameFrameWnd.h"
#include "mahjong/protocol/MJRequestCodes.h"
#include "tests/mahjong/play/PlaySession.h"
#include "tests/support/EngineWindowPoint.h"

#include <QImage>
#include <algorithm>
#include <cmath>

using namespace client_e2e;
using namespace play_test;
using namespace mjscene;

namespace {

// A pane rectangle in the pane's pixels.
struct OnScreen {
    QRectF rect;
    double scaleX = 0;
    double scaleY = 0;
};

class OwnHandInViewTest : public PlaySessionTest {
protected:
    void SetUp() override
    {
        Start();
        if (HasFatalFailure())
            return;
        auto* image = reinterpret_cast<rules::TableSnapshotRecord*>(app->TableDesc().GetTableImage().data());
        image->header.nJokerTile = -1;
        image->header.nJokerTile2 = -1;
    }
    RecordingScene& Scene() { return app->Scene(); }
    CKxGameTableView& View() { return dynamic_cast<CKxGameTableView&>(*app->GetMainFrame()->GetTableView()); }
    CMJGameFrameWnd& Frame() { return dynamic_cast<CMJGameFrameWnd&>(*app->GetMainFrame()); }

    // Thirteen standing tiles and the drawn one: the widest own hand, its
    // last slot (13) leftmost and the drawn tile (slot 0) rightmost.
    void DealFullHand()
    {
        CHands& hands = Scene().Table().Hands();
        // Every slot in its place, then the tiles in them.
        Scene().UnbindAllTiles();
        hands.InitHands();
        const std::int32_t tiles[14] = { 70, 0, 1, 9, 10, 18, 27, 36, 45, 54, 63, 72, 81, 90 };
        for (int i = 0; i < 14; ++i) {
            TileRecord& r = hands.Record(kOwnPosition, i);
            r.nTile = tiles[i];
            r.bPresent = 1;
            r.bInHand = 1;
            r.nFace = kFaceUp;
        }
        Scene().RefreshHand(kOwnPosition);
    }
    // The frame at that size, the pane's frame drawn again.
    void ResizeFrame(QSize size)
    {
        Frame().showNormal();
        Frame().resize(size);
        PumpUntil([] { return false; }, 300);
    }
    // Where the own slot's tile lies in the pane, as the engine maps the world.
    OnScreen Place(int slot)
    {
        const TileRecord& r = Scene().Hand(kOwnPosition, slot);
        const TileBinding* binding = Scene().GetBinding(r.nObject);
        OnScreen place;
        if (r.bPresent == 0 || binding == nullptr || binding->pEntity == nullptr)
            return place;
        const CImageEntity& tile = *binding->pEntity;
        const CGameBase& game = Scene();
        place.scaleX = double(game.GetDeviceWidth()) / game.GetSurfaceWidth();
        place.scaleY = double(game.GetDeviceHeight()) / game.GetSurfaceHeight();
        const double left = tile.GetX() - (tile.GetWidth() + 1) / 2;
        const double top = tile.GetY() - (tile.GetHeight() + 1) / 2;
        place.rect = QRectF(testing_support::WindowPointOf(game, left, top),
            testing_support::WindowPointOf(game, left + tile.GetWidth(), top + tile.GetHeight()));
        return place;
    }
    // The share of the rectangle's pixels that show a tile's pale face.
    static double FaceShare(const QImage& pane, const QRectF& rect)
    {
        const QRect inner = rect.toAlignedRect().adjusted(2, 2, -2, -2);
        int face = 0, all = 0;
        for (int y = inner.top(); y <= inner.bottom(); ++y)
            for (int x = inner.left(); x <= inner.right(); ++x) {
                if (!pane.rect().contains(x, y))
                    continue;
                const QRgb p = pane.pixel(x, y);
                face += qRed(p) > 200 && qGreen(p) > 190 && qBlue(p) > 160 ? 1 : 0;
                ++all;
            }
        return all > 0 ? double(face) / all : 0.0;
    }
    // A standing tile takes the pointer; the lying ones of a meld do not.
    void ExpectWholeInPane(int slot, const char* what, bool pointable = true)
    {
        SCOPED_TRACE(what);
        const OnScreen place = Place(slot);
        ASSERT_FALSE(place.rect.isEmpty()) << "the tile is on the table";
        const QRectF pane(0, 0, View().width(), View().height());
        EXPECT_TRUE(pane.contains(place.rect))
            << "tile at (" << place.rect.left() << ", " << place.rect.top() << ") " << place.rect.width() << " x "
            << place.rect.height() << " in a pane of " << pane.width() << " x " << pane.height();
        EXPECT_NEAR(place.scaleX, place.scaleY, 0.02 * place.scaleX) << "the tiles are not squat";
        const QImage shot = View().grab().toImage();
        EXPECT_GT(FaceShare(shot, place.rect), 0.4) << "the grabbed pane shows the tile there";
        if (!pointable)
            return;
        const QPointF middle = place.rect.center();
        Scene().OnMouseMove(0, static_cast<LONG>(middle.x()), static_cast<LONG>(middle.y()));
        const TileBinding* binding = Scene().GetBinding(Scene().Hand(kOwnPosition, slot).nObject);
        EXPECT_EQ(Scene().GetMouseState().hoveredEntity, binding->pEntity->GetId()) << "the pointer finds the tile";
    }
};

TEST_F(OwnHandInViewTest, TheFirstAndTheDrawnTileLieWholeInThePaneAtTheLeastAndALargeFrame)
{
    DealFullHand();
    const QSize least = Frame().minimumSize().expandedTo(Frame().minimumSizeHint());
    for (const QSize size : { least, QSize(1400, 900) }) {
        SCOPED_TRACE(testing::Message() << size.width() << " x " << size.height());
        ResizeFrame(size);
        ASSERT_GT(View().width(), 0);
        // The right-hand column keeps its panes in sight: on a small screen the table gives way.
        EXPECT_GE(Frame().RightSplitter()->width(), Frame().RightColumnLeastWidth());
        ExpectWholeInPane(1, "the first standing tile");
        ExpectWholeInPane(13, "the last standing tile");
        ExpectWholeInPane(0, "the drawn tile");
    }
}

TEST_F(OwnHandInViewTest, APengLiesWholeInThePane)
{
    DealFullHand();
    // A peng of the 5 thrown by the chair before: the hand's two copies go into the meld.
    CHands& hands = Scene().Table().Hands();
    hands.Record(kOwnPosition, 1).nTile = 4;
    hands.Record(kOwnPosition, 2).nTile = 13;
    hands.Record(kOwnPosition, 0).bPresent = 0;
    Scene().UnbindAllTiles();
    Scene().RefreshHand(kOwnPosition);
    TileRecord& thrown = Scene().Thrown(0);
    thrown.nTile = 22;
    thrown.bPresent = 1;
    thrown.nFace = kFaceUp;
    std::array<std::int32_t, 4> bits {};
    bits[kChair] = 1 | 32;
    Scene().PrepareOwnClaims(kThrower, 22, bits);
    std::string error;
    ASSERT_TRUE(Server().Faults().Parse("reply " + std::to_string(MJ_PENG_EXECUTE) + " 10", error)) << error;
    ASSERT_EQ(Scene().ExecutePeng(), 1);
    std::vector<int> meld;
    for (int slot = 14; slot < 18; ++slot)
        if (Scene().Hand(kOwnPosition, slot).bPresent != 0 && Scene().Hand(kOwnPosition, slot).nMeldKind == kMeldPeng)
            meld.push_back(slot);
    ASSERT_EQ(meld.size(), 3u);
    for (const QSize size : { Frame().minimumSize(), QSize(1400, 900) }) {
        SCOPED_TRACE(testing::Message() << size.width() << " x " << size.height());
        ResizeFrame(size);
        for (const int slot : meld)
            ExpectWholeInPane(slot, "a tile of the peng", false);
    }
}

} // namespace
