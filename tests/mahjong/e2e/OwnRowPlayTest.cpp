// The own row on the engine table, read back from the frame the engine drew
// and its hit test while whole hands are played with the mouse on the
// offscreen table view; and a looker-on shown the hand, whose row follows
// the catches and throws the server makes for the chair he watches.
#include "engine/input/ImageButton.h"
#include "tests/mahjong/e2e/OwnRowPlaying.h"
#include "tests/support/EngineWindowPoint.h"
#include "tests/support/MouseClick.h"

#include <gtest/gtest.h>

using namespace mjscene;

namespace {

class OwnRowPlaying : public own_row::RowPlaying {
protected:
    std::unique_ptr<own_row::RowView> MakeProbe() override
    {
        return std::make_unique<own_row::EngineRowView>(
            Scene(), session->ProgramFolder() + "/skins/" + Scene().SkinName());
    }

    // The sweep and the flying tile pass over the row.
    bool RowAtRest() override
    {
        const CEntity* flying = Scene().FindEntity(Scene().SpareTileEntity());
        return Scene().IsChannelBusy(Scene().HandSpriteChain()) == 0 && (flying == nullptr || !flying->IsVisible());
    }
    bool CurrentTileShown() override { return Hands().Record(kOwnPosition, 0).nObject != 0; }
    void DrawNow() override { Scene().Draw(); }
    // The sort's sweep passes over the row from the moment it is shown.
    bool RowSliding() override
    {
        const CEntity* sweep = Scene().FindEntity(Scene().HandSprite());
        return Scene().IsChannelBusy(Scene().HandSpriteChain()) != 0
            || (sweep != nullptr && sweep->IsVisible() && sweep->GetBrightness() > 0.0);
    }
    // The caught tile flies to the drawn-tile slot; a drawn joker's picture stands in for it a while.
    bool SlotMoving(int slot) override
    {
        const CEntity* flying = Scene().FindEntity(Scene().SpareTileEntity());
        return (slot == 0 && flying != nullptr && flying->IsVisible()) || Hands().Record(kOwnPosition, slot).nSort == 1;
    }

    bool Lit(VariantButton which) override
    {
        const CImageButton* button = Scene().Button(which);
        return button != nullptr && button->IsVisible() != 0 && button->IsEnabled() != 0;
    }

    // ---- the mouse, on the table view ----
    CKxGameTableView& View() { return *dynamic_cast<CKxGameTableView*>(app->GetMainFrame()->GetTableView()); }
    void ClickAt(POINT logical) override
    {
        const QPointF shown = testing_support::WindowPointOf(Scene(), logical.x + 0.5, logical.y + 0.5);
        const QPoint at(static_cast<int>(shown.x()), static_cast<int>(shown.y()));
        CKxGameTableView& view = View();
        pointer = view.mapToGlobal(at);
        view.SetCursorReader([this] { return pointer; });
        testing_support::SendLeftClick(view, at, [] { testing_support::PumpFor(30); });
    }
    void ClickButton(VariantButton which) override
    {
        const CEntity* face = Scene().Button(which)->GetFace();
        ASSERT_NE(face, nullptr);
        ClickAt(POINT { face->GetX(), face->GetY() });
    }

    QPoint pointer;
};

class OwnRowPlayTest : public OwnRowPlaying, public testing::WithParamInterface<std::uint64_t> { };

TEST_P(OwnRowPlayTest, EveryNoticeLeavesTheRowShowingAndThrowingWhatItAndTheServerHold)
{
    PlaySeatedHand(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Seeds, OwnRowPlayTest, testing::Values(7U, 11U, 23U, 42U, 99U));

// A looker-on let in by the watched player (a scripted client that plays
// nothing, so the table throws for it when its short clock runs out): his
// row follows the catches and throws the server makes for that chair.
TEST_F(OwnRowPlaying, ALookerOnShownTheHandSeesTheRowTheServerHoldsAfterEveryNotice)
{
    WatchAShownHand();
}

// Stacked hands, 杠 pressed whenever offered: after each gang's
// replacement, each 吃 choice (lapsed, refused or made) and a request whose
// reply never came, the row shows and throws what the server holds, at
// every moment, and the server refused nothing nor had to play for it.
TEST_F(OwnRowPlaying, GangsAndAKilledThrowReplyLeaveTheRowAsTheServerHoldsIt)
{
    PlayGangsHand();
}

TEST_F(OwnRowPlaying, ChiChoicesAndAKilledCatchReplyLeaveTheRowAsTheServerHoldsIt)
{
    PlayChiHand();
}

} // namespace
