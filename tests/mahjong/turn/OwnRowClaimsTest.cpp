// The own row through the claims that change it most, against the test
// server's own claim logic and a stacked deck: a 杠 on a discard, a concealed
// 杠 and an added 杠, each with the replacement the server draws, and a 吃
// choice left to lapse into the catch. At every moment the test pumps, the
// engine shows each held own tile with its own picture (the caught tile in
// flight by the flying tile) and no own standing picture of a tile that is no
// longer held; at rest the row's pixels and click targets agree with its
// records and with the hand the server holds for the chair. And the clock
// shows the countdown the catch started right after the tick that resolved
// into it.
#include "client/app/GameFrameWnd.h"
#include "client/ui/SkinButton.h"
#include "engine/resources/ResourceManager.h"
#include "engine/scene/ImageEntity.h"
#include "mahjong/classic/MJGameTableView.h"
#include "mahjong/protocol/MJNoticeCodes.h"
#include "resources/DialogIds.h"
#include "rules/TableRecords.h"
#include "tests/mahjong/classic/ClassicRig.h"
#include "tests/mahjong/e2e/ClassicRowProbe.h"
#include "tests/mahjong/e2e/OwnRowProbe.h"
#include "tests/mahjong/turn/PlayedClaims.h"
#include "tools/test-server/ServerTable.h"

#include <QWindow>
#include <memory>
#include <string>

using namespace played_claims;

namespace {

class OwnRowClaimsTest : public PlayedClaims {
protected:
    void Play(const PlayedDeck& deck, Timing timing = {})
    {
        PlayedClaims::Play(deck, timing);
        if (HasFatalFailure())
            return;
        probe = MakeProbe();
        ASSERT_NE(probe, nullptr);
        eachPump = [this] { Look(); };
    }
    // ---- what the display under test answers ----
    virtual std::unique_ptr<own_row::RowView> MakeProbe()
    {
        return std::make_unique<own_row::EngineRowView>(
            Scene(), session->ProgramFolder() + "/skins/" + Scene().SkinName());
    }

    std::vector<std::int32_t> ServerHand()
    {
        std::vector<std::int32_t> ids;
        Server().Game().Inspect([&](CServerTable& table) {
            int tiles[32];
            const int n = table.GetHandTiles(kChair, tiles, 32);
            ids.assign(tiles, tiles + std::max(n, 0));
        });
        return ids;
    }

    // What the engine shows of the own row at this moment, from its bindings,
    // told in words; empty when every held tile shows its own picture and no
    // standing picture is left of a tile no longer held.
    virtual std::string ShownNow()
    {
        CVariantScene& scene = Scene();
        CHands& hands = scene.Table().Hands();
        const LONG width = scene.Table().Layout().Metrics().nLargeWidth;
        const CEntity* flying = scene.FindEntity(scene.SpareTileEntity());
        std::string problems;
        for (int slot = 0; slot < CHands::kHandSlots; ++slot) {
            const TileRecord& r = hands.Record(kOwnPosition, slot);
            if (r.bPresent == 0)
                continue;
            const std::string what = "slot " + std::to_string(slot) + " holds " + std::to_string(r.nTile);
            if (r.nObject == 0) {
                // A caught tile shows on the flying tile until it lands.
                if (!(slot == 0 && flying != nullptr && flying->IsVisible()))
                    problems += what + " without a picture; ";
                continue;
            }
            const TileBinding& binding = scene.Binding(r.nObject);
            const auto* entity = dynamic_cast<const CImageEntity*>(binding.pEntity);
            if (entity == nullptr || !entity->IsVisible()) {
                problems += what + " and its picture is hidden; ";
                continue;
            }
            if (r.bInHand == 0)
                continue; // a meld's tile: its picture is the lying one
            const bool joker = IsJoker(r.nTile, scene.Table().Tiles());
            const std::int32_t image = scene.GetResourceManager().FindImageId(joker ? "财神正面大图" : "正面大图");
            const ImageState* state = entity->State();
            if (state == nullptr || state->imageId != image || state->sourceX != ImageOfTile(r.nTile) * width)
                problems += what + " and shows another picture; ";
        }
        for (int i = 1; i < kBindings; ++i) {
            const TileBinding& binding = scene.Binding(i);
            if (binding.nKind != kBindStanding || binding.nPosition != kOwnPosition || binding.pEntity == nullptr
                || !binding.pEntity->IsVisible())
                continue;
            const TileRecord* r = scene.RecordOf(binding);
            if (r == nullptr || r->bPresent == 0 || r->bInHand == 0 || r->nObject != i)
                problems += "a standing picture of " + std::to_string(binding.nTile) + " stays shown; ";
        }
        return problems;
    }
    // Whether the hand's end leaves the hands laid down (the classic table clears itself at once).
    virtual bool LaysHandsDown() { return true; }
    // The clock's digits against the countdown, in words; empty when they agree.
    virtual std::string ClockNow()
    {
        CVariantScene& scene = Scene();
        const TableStateBlock& state = scene.StateBlock();
        if (state.bClockShown == 0)
            return {};
        const std::int32_t seconds = std::clamp(state.nCountdown, 0, 99);
        const std::int32_t want[2] = { seconds / 10, seconds % 10 };
        for (int i = 0; i < 2; ++i) {
            const auto* digit = dynamic_cast<const CImageEntity*>(scene.FindEntity(scene.ClockDigit(i)));
            const ImageState* shown = digit != nullptr ? digit->State() : nullptr;
            if (shown == nullptr || shown->sourceX != want[i] * shown->width)
                return "the clock shows " + std::string(i == 0 ? "a tens digit " : "a units digit ")
                    + std::to_string(shown != nullptr && shown->width > 0 ? shown->sourceX / shown->width : -1)
                    + " for a countdown of " + std::to_string(state.nCountdown);
        }
        return {};
    }
    // One look at this moment; the first fault seen is kept.
    void Look()
    {
        if (const std::string now = ShownNow(); !now.empty() && fault.empty())
            fault = now;
        if (!watchClock)
            return;
        const std::string now = ClockNow();
        if (!now.empty() && clockFault.empty())
            clockFault = now + " (" + Moment() + ")";
    }
    // The table's turn at this moment, for a fault to be told with.
    std::string Moment()
    {
        const TableStateBlock& state = Scene().StateBlock();
        return "clock at " + std::to_string(state.nClockTarget) + ", claim state " + std::to_string(state.nClaimState)
            + ", drawn tile " + std::to_string(Scene().Hand(kOwnPosition, 0).bPresent) + ", the discard before "
            + std::to_string(Scene().Thrown(0).bPresent) + ", catches sent " + std::to_string(Server().CountRequests(MJ_CATCH));
    }
    // Pumps until the condition holds, looking at every pumped moment.
    bool WatchUntil(const std::function<bool()>& done, DWORD ms = 10000)
    {
        return PumpUntil(
            [&] {
                Look();
                return done();
            },
            ms);
    }
    // The drawn-tile slot holds a tile of the shape, and the row shows it.
    virtual bool ReplacementShown(std::string_view one)
    {
        const TileRecord& drawn = Scene().Hand(kOwnPosition, 0);
        return drawn.bPresent != 0 && drawn.nObject != 0 && Shape(drawn.nTile) == ShapeOf(one);
    }
    // At rest, nothing seen amiss so far, and the row's pixels and click
    // targets true to its records and to the server's hand.
    void ExpectRowAgrees(const std::string& step)
    {
        EXPECT_EQ(fault, "") << "seen at a pumped moment up to " << step;
        fault.clear();
        const CEntity* flying = Scene().FindEntity(Scene().SpareTileEntity());
        WatchUntil([&] { return flying == nullptr || !flying->IsVisible(); }, 5000);
        std::string problem;
        WatchUntil(
            [&] {
                problem = own_row::Disagreement(*probe, Scene(), ServerHand(), true);
                return problem.empty();
            },
            5000);
        EXPECT_EQ(problem, "") << step << "\n" << ServerLog();
        EXPECT_EQ(fault, "") << "seen at a pumped moment at rest after " << step;
        fault.clear();
    }

    // ---- the flows, on either display ----
    void AGangOnADiscardLeavesTheRowTheServersWithItsReplacementAndNothingMore()
    {
        PlayedDeck deck;
        deck.own = "222z 11z 888m 888s 9p 3z 4s";
        deck.tails = "6p";
        Play(deck);
        if (HasFatalFailure())
            return;
        ThrowByClick("3z");
        ExpectRowAgrees("the first throw");
        ASSERT_TRUE(ThrownThere(2, "2z")) << ServerLog();
        ASSERT_TRUE(WatchUntil([&] { return Lit(VB_GANG); }, 5000));
        ClickButton(VB_GANG);
        ASSERT_TRUE(WatchUntil([&] { return ReplacementShown("6p"); })) << ServerLog();
        EXPECT_EQ(Laid(CMelds::kGang), Shapes({ "2z", "2z", "2z", "2z" }));
        ExpectRowAgrees("the gang and its replacement");
        ThrowByClick("6p");
        ExpectRowAgrees("the replacement thrown");
    }

    void AConcealedGangLeavesTheRowTheServersWithItsReplacementAndNothingMore()
    {
        PlayedDeck deck;
        deck.own = "1111z 22z 888m 888s 9p 3z";
        deck.tails = "6p";
        Play(deck);
        if (HasFatalFailure())
            return;
        ExpectRowAgrees("the deal");
        ASSERT_TRUE(WatchUntil([&] { return Lit(VB_GANG); }, 5000)) << "the dealt hand offers the concealed gang";
        ClickButton(VB_GANG);
        ASSERT_TRUE(WatchUntil([&] { return Scene().GetClaimState() == CLAIM_GANG; }, 5000));
        ExpectRowAgrees("the gang's selection");
        ClickOwnSlot(OwnSlotOf("1z"));
        ASSERT_TRUE(WatchUntil([&] { return ReplacementShown("6p"); })) << ServerLog();
        EXPECT_EQ(Laid(CMelds::kGang), Shapes({ "1z", "1z", "1z", "1z" }));
        ExpectRowAgrees("the gang and its replacement");
        ThrowByClick("3z");
        ExpectRowAgrees("a throw after the gang");
    }

    void AnAddedGangLeavesTheRowTheServersWithItsReplacementAndNothingMore()
    {
        PlayedDeck deck;
        deck.own = "22m 888s 888p 99s 3s 4s 7s 1z";
        deck.one = "13456789m 13579p";
        deck.three = "12345679p 13579s";
        deck.heads = "2m 3z 4z 1z 2m";
        deck.tails = "6p";
        Play(deck);
        if (HasFatalFailure())
            return;
        ThrowByClick("1z");
        ASSERT_TRUE(ThrownThere(2, "2m", 60000)) << ServerLog();
        ASSERT_TRUE(WatchUntil([&] { return Lit(VB_PENG); }, 5000));
        ClickButton(VB_PENG);
        ASSERT_TRUE(WatchUntil([&] { return Laid(CMelds::kPeng).size() == 3; })) << ServerLog();
        ExpectRowAgrees("the peng");
        ThrowByClick("4s");
        ASSERT_TRUE(WatchUntil([&] { return OwnTurn() && ReplacementShown("2m"); }, 90000)) << ServerLog();
        ExpectRowAgrees("the catch of the fourth");
        ASSERT_TRUE(WatchUntil([&] { return Lit(VB_GANG); }, 5000)) << "the catch offers the added gang";
        ClickButton(VB_GANG);
        ASSERT_TRUE(WatchUntil([&] { return Scene().GetClaimState() == CLAIM_GANG; }, 5000));
        ClickOwnSlot(0);
        ASSERT_TRUE(WatchUntil([&] { return ReplacementShown("6p"); })) << ServerLog();
        EXPECT_EQ(Laid(CMelds::kGang), Shapes({ "2m", "2m", "2m", "2m" }));
        EXPECT_EQ(Server().CountRequests(MJ_GANG_EXECUTE_C), 1) << "taken at once";
        ExpectRowAgrees("the gang and its replacement");
        ThrowByClick("6p");
        ExpectRowAgrees("the replacement thrown");
    }

    void AChiChoiceLeftToLapseKeepsEveryTilesPictureThroughTheCatchAndTheClockShowsItsCountdown()
    {
        PlayedDeck deck;
        deck.own = "34p 67p 888m 888s 11z 9p 4z";
        deck.heads = "2z 3z 5p 6s"; // the chair before this one draws and throws 5p
        Play(deck, Timing { 20, 8, 50, {} }); // time to look at the selection in the window
        if (HasFatalFailure())
            return;
        ThrowByClick("4z");
        ASSERT_TRUE(ThrownThere(0, "5p")) << ServerLog();
        ASSERT_TRUE(WatchUntil([&] { return Lit(VB_CHI); }, 5000));
        ClickButton(VB_CHI);
        ASSERT_TRUE(WatchUntil([&] { return Scene().GetClaimState() == CLAIM_CHI; }, 5000));
        ASSERT_EQ(Scene().Hand(kOwnPosition, OwnSlotOf("8m")).bLocked, 1) << "the selection dims all but the candidates";
        ExpectRowAgrees("the chi's selection");

        // The choice lapses at the next tick, which resolves into the catch.
        Scene().StateBlock().nCountdown = 1;
        Scene().DrawClock();
        watchClock = true;
        ASSERT_TRUE(WatchUntil([&] { return ReplacementShown("6s"); }, 20000)) << "the catch never landed\n"
                                                                             << ServerLog();
        EXPECT_EQ(Scene().GetClaimState(), CLAIM_NONE);
        EXPECT_TRUE(Laid(CMelds::kChi).empty());
        EXPECT_EQ(Server().CountRequests(MJ_CHI_EXECUTE), 0);
        EXPECT_EQ(clockFault, "") << "right after the tick that resolved into the catch";
        watchClock = false;
        ExpectRowAgrees("the lapsed chi and the catch");
        ThrowByClick("6s");
        ExpectRowAgrees("the caught tile thrown");
    }

    // The hand ends drawn with the server's final hand for this chair three
    // tiles short of the row the client stands, as after a row the client had
    // got wrong: no large picture of the old row is left at a standing place,
    // and where the hands stay laid down the laid hand is the server's list.
    void AHandEndLaysDownTheServersTilesAndLeavesNoOldStandingTileDrawn()
    {
        PlayedDeck deck;
        deck.own = "222z 11z 888m 888s 9p 3z 4s";
        Play(deck);
        if (HasFatalFailure())
            return;
        ExpectRowAgrees("the deal");
        std::vector<std::int32_t> held = ServerHand();
        ASSERT_EQ(held.size(), 14U);
        held.resize(held.size() - 3);
        rules::GameResultRecord result {};
        result.nChairCount = 4;
        result.nChairCount2 = 4;
        result.nWinner = -1;
        result.nLoserChair = -1;
        result.nWinTile = -1;
        for (auto& hand : result.nHands)
            std::fill(std::begin(hand), std::end(hand), -1);
        Server().Game().Inspect([&](CServerTable& table) {
            for (int chair = 0; chair < 4; ++chair)
                if (chair != kChair)
                    table.GetHandTiles(chair, result.nHands[chair], 32);
        });
        std::copy(held.begin(), held.end(), result.nHands[kChair]);
        std::vector<std::uint8_t> body(sizeof result);
        ASSERT_TRUE(rules::WriteRecord(result, body.data(), body.size()));
        ASSERT_EQ(Server().PushNotice(MJ_HAND_END, body), 1);
        ASSERT_TRUE(WatchUntil([&] { return Scene().PlayingFlag() == 0; })) << "the hand never ended";
        // What each standing place shows once the end is drawn: nothing.
        std::string left;
        WatchUntil(
            [&] {
                probe->Capture();
                left.clear();
                for (int slot = 0; slot < CHands::kStandingSlots; ++slot)
                    if (const own_row::Face shown = probe->FaceShownAt(slot, Scene().Hand(kOwnPosition, slot));
                        shown.cell >= 0)
                        left += "slot " + std::to_string(slot) + " shows " + own_row::Describe(shown) + "; ";
                return left.empty();
            },
            5000);
        EXPECT_EQ(left, "") << "the standing places after the hand's end";
        if (!LaysHandsDown())
            return;
        std::vector<std::int32_t> laid, standing;
        for (int slot = 0; slot < CHands::kStandingSlots; ++slot) {
            const TileRecord& r = Scene().Hand(kOwnPosition, slot);
            if (r.bPresent != 0 && r.nMeldKind == kMeldNone)
                (r.bInHand != 0 ? standing : laid).push_back(r.nTile);
        }
        std::sort(laid.begin(), laid.end());
        std::sort(held.begin(), held.end());
        EXPECT_EQ(laid, held) << "the laid hand is the server's";
        EXPECT_TRUE(standing.empty()) << "still standing: " << own_row::Ids(standing);
    }

    std::unique_ptr<own_row::RowView> probe;
    std::string fault;
    bool watchClock = false;
    std::string clockFault;
};

// The same on the classic table (display mode 1): the row read back from the
// pixels of the classic view's window and its own-hand mouse's hit test, the
// clock's digits from the same pixels. Its painter draws from the records,
// with no pictures bound to them: what it shows is looked at at rest.
class ClassicOwnRowClaimsTest : public OwnRowClaimsTest {
protected:
    std::unique_ptr<PlayApp> MakeApp() override
    {
        auto made = std::make_unique<PlayApp>();
        made->Scene().DeclareDisplayMode(CMJSceneBase::kClassicDisplayMode);
        return made;
    }
    CMJGameTableView* ClassicView()
    {
        CGameFrameWnd* frame = app ? app->GetMainFrame() : nullptr;
        return frame ? dynamic_cast<CMJGameTableView*>(frame->GetTableView()) : nullptr;
    }
    // The frame widened until its table view holds the whole own row.
    std::unique_ptr<own_row::RowView> MakeProbe() override
    {
        CMJGameTableView* view = ClassicView();
        CClassicTable* table = Scene().ClassicTable();
        if (view == nullptr || table == nullptr)
            return nullptr;
        QWidget* frame = app->GetMainFrame();
        EXPECT_TRUE(PumpUntil([&] { return frame->windowHandle() && frame->windowHandle()->isExposed(); }));
        frame->resize(1024, 768);
        EXPECT_TRUE(PumpUntil([&] {
            const RECT hand = table->Geometry().GetHandRect(kOwnPosition);
            return hand.left >= 0 && hand.right <= view->width() && hand.bottom <= view->height();
        })) << "the table view never held the own row";
        return std::make_unique<own_row::ClassicRowView>(Scene(), *table, *view);
    }
    std::string ShownNow() override { return {}; }
    bool LaysHandsDown() override { return false; }
    bool ReplacementShown(std::string_view one) override
    {
        const TileRecord& drawn = Scene().Hand(kOwnPosition, 0);
        return drawn.bPresent != 0 && Shape(drawn.nTile) == ShapeOf(one);
    }
    std::string ClockNow() override
    {
        const TableStateBlock& state = Scene().StateBlock();
        CClassicTable* table = Scene().ClassicTable();
        if (state.bClockShown == 0 || state.bClockStarted == 0 || table == nullptr || probe == nullptr)
            return {};
        auto& classic = static_cast<own_row::ClassicRowView&>(*probe);
        classic.Capture();
        const RECT clock = table->Geometry().GetClockRect();
        const int seconds = std::clamp<int>(state.nCountdown, 0, 99);
        const LONG x = clock.left + state.nDigitsX, y = clock.top + state.nDigitsY;
        if (classic_testing::Mismatches(
                classic.Shown(), x, y, ClassicPicture::kClockDigit, seconds / 10, classic_testing::kAnyGround)
                != 0
            || classic_testing::Mismatches(
                   classic.Shown(), x + 9, y, ClassicPicture::kClockDigit, seconds % 10, classic_testing::kAnyGround)
                != 0)
            return "the clock does not show the countdown of " + std::to_string(state.nCountdown);
        return {};
    }

    // ---- the mouse, on the classic view ----
    static int ControlOf(VariantButton which)
    {
        switch (which) {
        case VB_PENG:
            return resources::IDC_CLASSIC_PENG;
        case VB_CHI:
        case VB_CHI_CANCEL:
            return resources::IDC_CLASSIC_CHI;
        default:
            return resources::IDC_CLASSIC_GANG;
        }
    }
    bool Lit(VariantButton which) override
    {
        const CMJGameTableView* view = ClassicView();
        const CSkinButton* button = view ? view->OperationButton(ControlOf(which)) : nullptr;
        return button != nullptr && button->isVisible() && button->isEnabled();
    }
    void ClickButton(VariantButton which) override
    {
        CSkinButton* button = ClassicView()->OperationButton(ControlOf(which));
        ASSERT_NE(button, nullptr);
        testing_support::SendLeftClick(*button, button->rect().center());
        Wait(60);
    }
    // The pointer comes onto the tile, which lifts it, and clicks.
    void ClickOwnSlot(int slot) override
    {
        ASSERT_GE(slot, 0);
        const POINT at = probe->CentreOf(slot);
        testing_support::SendLeftClick(
            *ClassicView(), QPoint(static_cast<int>(at.x), static_cast<int>(at.y)), [this] { Wait(30); });
        Wait(60);
    }
};

TEST_F(OwnRowClaimsTest, AGangOnADiscardLeavesTheRowTheServersWithItsReplacementAndNothingMore)
{
    AGangOnADiscardLeavesTheRowTheServersWithItsReplacementAndNothingMore();
}

TEST_F(OwnRowClaimsTest, AConcealedGangLeavesTheRowTheServersWithItsReplacementAndNothingMore)
{
    AConcealedGangLeavesTheRowTheServersWithItsReplacementAndNothingMore();
}

TEST_F(OwnRowClaimsTest, AnAddedGangLeavesTheRowTheServersWithItsReplacementAndNothingMore)
{
    AnAddedGangLeavesTheRowTheServersWithItsReplacementAndNothingMore();
}

TEST_F(OwnRowClaimsTest, AChiChoiceLeftToLapseKeepsEveryTilesPictureThroughTheCatchAndTheClockShowsItsCountdown)
{
    AChiChoiceLeftToLapseKeepsEveryTilesPictureThroughTheCatchAndTheClockShowsItsCountdown();
}

TEST_F(OwnRowClaimsTest, AHandEndLaysDownTheServersTilesAndLeavesNoOldStandingTileDrawn)
{
    AHandEndLaysDownTheServersTilesAndLeavesNoOldStandingTileDrawn();
}

TEST_F(ClassicOwnRowClaimsTest, AHandEndLaysDownTheServersTilesAndLeavesNoOldStandingTileDrawn)
{
    AHandEndLaysDownTheServersTilesAndLeavesNoOldStandingTileDrawn();
}

TEST_F(ClassicOwnRowClaimsTest, AGangOnADiscardLeavesTheRowTheServersWithItsReplacementAndNothingMore)
{
    AGangOnADiscardLeavesTheRowTheServersWithItsReplacementAndNothingMore();
}

TEST_F(ClassicOwnRowClaimsTest, AConcealedGangLeavesTheRowTheServersWithItsReplacementAndNothingMore)
{
    AConcealedGangLeavesTheRowTheServersWithItsReplacementAndNothingMore();
}

TEST_F(ClassicOwnRowClaimsTest, AnAddedGangLeavesTheRowTheServersWithItsReplacementAndNothingMore)
{
    AnAddedGangLeavesTheRowTheServersWithItsReplacementAndNothingMore();
}

TEST_F(ClassicOwnRowClaimsTest, AChiChoiceLeftToLapseKeepsEveryTilesPictureThroughTheCatchAndTheClockShowsItsCountdown)
{
    AChiChoiceLeftToLapseKeepsEveryTilesPictureThroughTheCatchAndTheClockShowsItsCountdown();
}

} // namespace
