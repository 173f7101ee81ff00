// The own row on the classic table (display mode 1), read back from the
// pixels of the classic table view's window and the classic own-hand
// mouse's hit test while whole hands are played with the mouse on that view:
// the pointer lifts the tile it moves onto and the click throws it, the
// operation buttons are the view's own controls. And a looker-on shown the
// hand on the classic table.
#include "client/app/GameFrameWnd.h"
#include "client/ui/SkinButton.h"
#include "mahjong/classic/MJGameTableView.h"
#include "resources/DialogIds.h"
#include "tests/mahjong/e2e/ClassicRowProbe.h"
#include "tests/mahjong/e2e/OwnRowPlaying.h"
#include "tests/support/MouseClick.h"

#include <QWindow>
#include <gtest/gtest.h>

using namespace mjscene;

namespace {

class ClassicOwnRowPlaying : public own_row::RowPlaying {
protected:
    std::unique_ptr<play_test::PlayApp> MakeApp() override
    {
        auto counting = std::make_unique<own_row::CountingApp>();
        counting->Scene().DeclareDisplayMode(CMJSceneBase::kClassicDisplayMode);
        return counting;
    }
    std::unique_ptr<own_row::RowView> MakeProbe() override
    {
        CMJGameTableView* view = ClassicView();
        CClassicTable* table = Scene().ClassicTable();
        EXPECT_NE(view, nullptr) << "no classic table view";
        EXPECT_NE(table, nullptr) << "no classic table";
        if (view == nullptr || table == nullptr)
            return nullptr;
        return std::make_unique<own_row::ClassicRowView>(Scene(), *table, *view);
    }

    // The main frame's table view, when it is the classic one.
    CMJGameTableView* ClassicView()
    {
        CGameFrameWnd* frame = app ? app->GetMainFrame() : nullptr;
        return frame ? dynamic_cast<CMJGameTableView*>(frame->GetTableView()) : nullptr;
    }
    CMJGameTableView& View() { return *ClassicView(); }

    // The classic table is drawn at its own pixels, not stretched to its
    // view: the frame is widened until its table view takes the whole width
    // the table description gives it, which holds the whole own row (the
    // frame on the test's screen of 800 leaves the row's ends outside).
    void PrepareTable() override
    {
        ASSERT_NE(ClassicView(), nullptr) << "no classic table view";
        // Shown with no window manager, the frame lays itself over the work
        // area when its window is first exposed: the size is set after that.
        QWidget* frame = app->GetMainFrame();
        ASSERT_TRUE(client_e2e::PumpUntil([&] { return frame->windowHandle() && frame->windowHandle()->isExposed(); }))
            << "the frame's window was never shown";
        frame->resize(1024, 768);
        const auto fits = [&] {
            const RECT hand = Scene().Table().Layout().GetHandRect(kOwnPosition);
            return hand.left >= 0 && hand.right <= View().width() && hand.bottom <= View().height();
        };
        ASSERT_TRUE(client_e2e::PumpUntil(fits)) << "the table view never held the own row";
    }

    // The classic table has no sweep and no flying tile; only the joker's
    // picture stands in for a drawn joker until its timer.
    bool RowAtRest() override
    {
        for (int slot = 0; slot < CHands::kStandingSlots; ++slot)
            if (Hands().Record(kOwnPosition, slot).nSort == 1)
                return false;
        return true;
    }
    bool CurrentTileShown() override { return true; }
    // The view paints what the records hold at once, into the window the probe reads.
    void DrawNow() override { View().repaint(); }
    bool RowSliding() override { return false; }
    bool SlotMoving(int slot) override { return Hands().Record(kOwnPosition, slot).nSort == 1; }

    static int ControlOf(VariantButton which)
    {
        switch (which) {
        case VB_PENG:
            return resources::IDC_CLASSIC_PENG;
        case VB_GANG:
            return resources::IDC_CLASSIC_GANG;
        case VB_PASS:
            return resources::IDC_CLASSIC_PASS;
        default:
            return resources::IDC_CLASSIC_CHI;
        }
    }
    bool Lit(VariantButton which) override
    {
        const CSkinButton* button = View().OperationButton(ControlOf(which));
        return button != nullptr && button->isVisible() && button->isEnabled();
    }
    void ClickButton(VariantButton which) override
    {
        CSkinButton* button = View().OperationButton(ControlOf(which));
        ASSERT_NE(button, nullptr);
        testing_support::SendLeftClick(*button, button->rect().center());
    }
    // The pointer comes onto the point, which lifts the tile there, and clicks.
    void ClickAt(POINT at) override
    {
        testing_support::SendLeftClick(
            View(), QPoint(static_cast<int>(at.x), static_cast<int>(at.y)), [] { testing_support::PumpFor(30); });
    }
};

class ClassicOwnRowPlayTest : public ClassicOwnRowPlaying, public testing::WithParamInterface<std::uint64_t> { };

TEST_P(ClassicOwnRowPlayTest, EveryNoticeLeavesTheRowShowingAndThrowingWhatItAndTheServerHold)
{
    PlaySeatedHand(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Seeds, ClassicOwnRowPlayTest, testing::Values(7U, 11U, 23U, 42U, 99U));

TEST_F(ClassicOwnRowPlaying, ALookerOnShownTheHandSeesTheRowTheServerHoldsAfterEveryNotice)
{
    WatchAShownHand();
}

// Stacked hands, 杠 pressed whenever offered: after each gang's
// replacement, each 吃 choice (lapsed, refused or made) and a request whose
// reply never came, the row shows and throws what the server holds, at
// every moment, and the server refused nothing nor had to play for it.
TEST_F(ClassicOwnRowPlaying, GangsAndAKilledThrowReplyLeaveTheRowAsTheServerHoldsIt)
{
    PlayGangsHand();
}

TEST_F(ClassicOwnRowPlaying, ChiChoicesAndAKilledCatchReplyLeaveTheRowAsTheServerHoldsIt)
{
    PlayChiHand();
}

} // namespace
