// A whole hand played against the test server's computer players with a
// stacked deck: auto-play plays it to its end, and the result panel stands
// centred with its button below.
#include "client/panes/GamePlayerView.h"
#include "client/ui/ColumnListCtrl.h"
#include "engine/input/ImageButton.h"
#include "engine/objects/ObjectManager.h"
#include "engine/resources/ResourceManager.h"
#include "engine/scene/CanvasEntity.h"
#include "engine/scene/GameScreen.h"
#include "mahjong/desc/MJGameDesc.h"
#include "mahjong/hands/Hands.h"
#include "tests/mahjong/play/PlaySession.h"
#include "tests/mahjong/play/StackedDeck.h"
#include "tests/support/EngineWindowPoint.h"
#include "tools/test-server/BotSeats.h"
#include "tools/test-server/PlatformAccounts.h"

#include <QElapsedTimer>
#include <QImage>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace client_e2e;
using namespace play_test;

namespace {

class WholeHandTest : public PlaySessionTest {
protected:
    // The deck in deal order 0-135, this client the banker; the next hand
    // comes that long after a hand's end.
    void StartWithDeck(int nextHandPauseMs = 600000)
    {
        SessionOptions options;
        TableGameSettings& table = options.serverTable;
        table = StackedDeckTable(deck, DealOrderDeck());
        // Auto-play acts on every second tick, and the first throw's time also
        // covers the client's dice and deal (about 5 s, longer on a loaded
        // machine): a shorter throw time would time out first. Auto-play's
        // throws come long before it, so it costs the hand no time.
        table.throwSeconds = 10;
        table.claimSeconds = 1;
        table.dealPauseMs = 1500;
        table.botDelayMs = 50;
        table.nextHandPauseMs = nextHandPauseMs;
        Start(options);
    }
    // The hand the run command plays: its deck and the times it gives the server.
    void StartRunsHand()
    {
        std::filesystem::copy_file(MJ_RUN_DECK, deck.File("test.ini"));
        SessionOptions options;
        TableGameSettings& table = options.serverTable;
        table.botChairs = { 1, 2, 3 };
        table.autoReady = true;
        table.deckFolder = deck.Path();
        table.seed = 7;
        table.throwSeconds = 5;
        table.claimSeconds = 2;
        // The client's own time-out throw comes after the claim window and its catch:
        // the server waits longer, so the client's throw is the one taken (far
        // longer: a loaded machine runs the client's clock late).
        table.throwGraceMs = 30000;
        // The deal runs about 5 s: the first throw waits past it.
        table.dealPauseMs = 8000;
        table.botDelayMs = 300;
        table.nextHandPauseMs = 600000;
        Start(options);
    }
    CVariantScene& Scene() { return app->Scene(); }
    // Each row's user and first text, for a failure's message.
    static std::string RowsOf(const CColumnListCtrl& list)
    {
        std::string rows;
        for (int row = 0; row < list.ItemCount(); ++row)
            rows += std::to_string(list.GetItemData(row)) + " " + list.GetItemText(row, 0) + "\n";
        return rows;
    }
    bool PanelShown()
    {
        const CEntity* panel = Scene().FindEntity(Scene().SettlementPanel());
        return panel != nullptr && panel->IsVisible();
    }

    // Where the own standing tiles stand on the screen, slot by slot (an
    // empty place for a slot without a drawn tile).
    struct Place {
        LONG x = 0, y = 0, width = 0, height = 0;
        bool operator==(const Place&) const = default;
    };
    std::vector<Place> OwnStandingPlaces()
    {
        std::vector<Place> places(CHands::kStandingSlots);
        CHands& hands = Scene().Table().Hands();
        for (int slot = 0; slot < CHands::kStandingSlots; ++slot) {
            const TileRecord& record = hands.Record(mjscene::kOwnPosition, slot);
            const CEntity* entity = record.bPresent != 0 && record.bInHand != 0 && record.nObject != 0
                ? Scene().BindingEntity(record.nObject)
                : nullptr;
            if (entity != nullptr && entity->IsVisible())
                places[static_cast<std::size_t>(slot)]
                    = Place { entity->GetX(), entity->GetY(), entity->GetWidth(), entity->GetHeight() };
        }
        return places;
    }
    static int Drawn(const std::vector<Place>& places)
    {
        return static_cast<int>(
            std::count_if(places.begin(), places.end(), [](const Place& p) { return p.width > 0; }));
    }
    // The own hand once the deal has laid all of it and nothing moves any more.
    std::vector<Place> DealtHand()
    {
        std::vector<Place> last;
        QElapsedTimer still;
        still.start();
        PumpUntil(
            [&] {
                const std::vector<Place> now = OwnStandingPlaces();
                if (Drawn(now) < CHands::kStandingSlots - 1 || now != last)
                    still.restart();
                last = now;
                return still.elapsed() >= 600;
            },
            30000);
        return last;
    }
    bool ServerSaid(const std::string& start)
    {
        const std::vector<std::string> lines = Server().LogLines();
        return std::any_of(
            lines.begin(), lines.end(), [&](const std::string& line) { return line.rfind(start, 0) == 0; });
    }

    // The server's log, for a hand that went wrong.
    std::string ServerLog()
    {
        std::string all;
        for (const std::string& line : Server().LogLines())
            all += line + "\n";
        return all;
    }

    // The table view as the window paints it: the panel's own picture in
    // every part of the screen's centre, the button "确定" over its lower half.
    void ExpectPanelCentredWithItsButtonBelow()
    {
        // A few frames so the window shows what the scene drew.
        PumpUntil([] { return false; }, 300);
        QWidget* view = dynamic_cast<QWidget*>(app->GetMainFrame()->GetTableView());
        ASSERT_NE(view, nullptr);
        const QImage shown = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(shown.isNull());
        auto* panel = dynamic_cast<CCanvasEntity*>(Scene().FindEntity(Scene().SettlementPanel()));
        ASSERT_NE(panel, nullptr);
        const int width = panel->GetWidth();
        const int height = panel->GetHeight();
        const DWORD* pixels = panel->GetPixels();
        const int left = CMJScene::kWorldWidth / 2 - width / 2;
        const int top = CMJScene::kWorldHeight / 2 - (height + 1) / 2;
        const CEntity* face = Scene().Button(mjscene::VB_SETTLEMENT_OK)->GetFace();
        ASSERT_NE(face, nullptr);
        const QRect button(face->GetX() - face->GetWidth() / 2, face->GetY() - face->GetHeight() / 2, face->GetWidth(),
            face->GetHeight());
        EXPECT_GT(button.top(), CMJScene::kWorldHeight / 2);
        EXPECT_LE(button.bottom(), top + height);

        // Mean colour of a part of the panel (panel coordinates), as the panel
        // holds it and as the window shows it; the keyed corners left out.
        struct Means {
            double own[3] {};
            double shown[3] {};
            int count = 0;
        };
        auto means = [&](QRect part, bool skipButton) {
            Means m;
            for (int y = part.top(); y <= part.bottom(); y += 2)
                for (int x = part.left(); x <= part.right(); x += 2) {
                    const DWORD own = pixels[y * width + x];
                    if ((own >> 24) < 0x80 || (skipButton && button.adjusted(-2, -2, 2, 2).contains(left + x, top + y)))
                        continue;
                    const QPointF place = testing_support::WindowPointOf(Scene(), left + x + 0.5, top + y + 0.5);
                    const QRgb at = shown.pixel(std::min(shown.width() - 1, static_cast<int>(place.x())),
                        std::min(shown.height() - 1, static_cast<int>(place.y())));
                    const int ownRgb[3] = { static_cast<int>((own >> 16) & 0xFF), static_cast<int>((own >> 8) & 0xFF),
                        static_cast<int>(own & 0xFF) };
                    const int shownRgb[3] = { qRed(at), qGreen(at), qBlue(at) };
                    for (int c = 0; c < 3; ++c) {
                        m.own[c] += ownRgb[c];
                        m.shown[c] += shownRgb[c];
                    }
                    ++m.count;
                }
            for (int c = 0; c < 3 && m.count > 0; ++c) {
                m.own[c] /= m.count;
                m.shown[c] /= m.count;
            }
            return m;
        };
        // A grid of parts over the panel: each shows the panel's own colours,
        // the table through it only faintly (the cloth is far from them).
        constexpr int kColumns = 4;
        constexpr int kRows = 4;
        for (int row = 0; row < kRows; ++row)
            for (int column = 0; column < kColumns; ++column) {
                const QRect part(column * width / kColumns, row * height / kRows, width / kColumns, height / kRows);
                const Means m = means(part, true);
                if (m.count < 50)
                    continue;
                for (int c = 0; c < 3; ++c)
                    EXPECT_NEAR(m.shown[c], m.own[c], 24.0) << "part " << column << "," << row << " channel " << c;
            }
        // The button's face over the panel's lower half is not the panel.
        const Means under = means(button.translated(-left, -top).intersected(QRect(0, 0, width, height)), false);
        ASSERT_GT(under.count, 20);
        double apart = 0;
        for (int c = 0; c < 3; ++c)
            apart = std::max(apart, std::abs(under.shown[c] - under.own[c]));
        EXPECT_GT(apart, 24.0) << "the button is not drawn over the panel";
    }

    // What the engine holds, counted: whatever a hand makes and does not
    // give back by the next one's deal grows one of these. (Its running
    // animations are not among them: how many run at a moment is timing.)
    struct Holdings {
        LONG entities = 0, controls = 0, objects = 0, events = 0, pendingDestroys = 0;
        int resources = 0, palettes = 0, samples = 0;
        std::vector<std::size_t> layerItems;
        bool operator==(const Holdings&) const = default;
    };
    Holdings Held()
    {
        CObjectManager& objects = Scene().GetObjectManager();
        Holdings held { objects.EntityCount(), objects.ControlCount(), objects.ObjectCount(), objects.EventCount(),
            Scene().PendingDestroyCount(), Scene().GetResourceManager().GetResourceCount(),
            Scene().GetResourceManager().GetPaletteCount(), Scene().GetResourceManager().GetSampleCount(), {} };
        for (int layer = 0; layer < kLayerCount; ++layer)
            held.layerItems.push_back(Scene().GetScreen().Layer(layer)->ItemCount());
        return held;
    }
    static std::string Described(const Holdings& held)
    {
        std::string text = "entities " + std::to_string(held.entities) + ", controls " + std::to_string(held.controls)
            + ", objects " + std::to_string(held.objects) + ", events " + std::to_string(held.events) + ", pending destroys " + std::to_string(held.pendingDestroys)
            + ", resources " + std::to_string(held.resources) + ", palettes " + std::to_string(held.palettes)
            + ", samples " + std::to_string(held.samples) + ", layer items";
        for (std::size_t items : held.layerItems)
            text += " " + std::to_string(items);
        return text;
    }

    testing_support::TempDir deck;
};

TEST_F(WholeHandTest, AutoPlaySwitchedOnByTheToolbarPlaysTheHandToTheResultPanel)
{
    StartWithDeck();
    // On from the first own turn: every own throw is auto-play's, before the
    // server's own time-out could throw another tile, so the hand runs the same way each time.
    ASSERT_TRUE(PumpUntil(
        [&] { return Scene().GetTableDesc() != nullptr && Scene().GetTableDesc()->IsPlaying() != 0; }, 30000));
    EventData none;
    Scene().OnButtonEvent(mjscene::EV_BTN_AUTOPLAY, none, 0);
    ASSERT_EQ(Scene().AutoPlayState(), 3u);
    const CEntity* banner = Scene().FindEntity(Scene().AutoPlayBanner());
    ASSERT_NE(banner, nullptr);
    EXPECT_TRUE(banner->IsVisible());
    ASSERT_TRUE(PumpUntil([&] { return PanelShown(); }, 90000)) << "the hand never reached its end\n" << ServerLog();
    EXPECT_FALSE(banner->IsVisible());

    const CEntity* panel = Scene().FindEntity(Scene().SettlementPanel());
    EXPECT_EQ(panel->GetX(), CMJScene::kWorldWidth / 2);
    EXPECT_EQ(panel->GetY(), CMJScene::kWorldHeight / 2);
    const CImageButton* ok = Scene().Button(mjscene::VB_SETTLEMENT_OK);
    ASSERT_NE(ok, nullptr);
    EXPECT_NE(ok->IsVisible(), 0);
    EXPECT_EQ(ok->GetFace()->GetX(), CMJScene::kWorldWidth / 2);
    EXPECT_EQ(ok->GetFace()->GetY(), CMJScene::kWorldHeight / 2 + 105);
    EXPECT_EQ(Scene().AutoPlayState(), 0u) << "the hand's end switched auto-play off";

    // What the server saw of this client was legal, and auto-play threw too.
    const std::vector<std::string> lines = Server().LogLines();
    int ownThrows = 0;
    bool ended = false;
    std::string all;
    for (const std::string& line : lines) {
        all += line + "\n";
        ownThrows += line.rfind("chair 0 threw", 0) == 0 ? 1 : 0;
        ended = ended || line.rfind("hand 1 ended", 0) == 0;
        EXPECT_EQ(line.find("refused"), std::string::npos) << line;
    }
    EXPECT_TRUE(ended) << all;
    EXPECT_GT(ownThrows, 1) << all;
    EXPECT_EQ(all.find("chair 0 ran out of time"), std::string::npos) << all;
}

TEST_F(WholeHandTest, ThePlayerListKeepsEveryPlayersSilverAndLevelThroughTheHand)
{
    StartWithDeck();
    auto* players = dynamic_cast<CGamePlayerView*>(app->GetMainFrame()->GetPlayerView());
    ASSERT_NE(players, nullptr);
    CColumnListCtrl& list = players->List();
    const auto cell = [&](std::int32_t user, const char* gbkTitle) {
        const int row = list.FindItemByData(user);
        return row < 0 ? std::string("(no row)") : list.GetItemText(row, list.FindColumn(gbkTitle));
    };
    struct Player {
        std::int32_t user;
        int chair;
    };
    const Player seated[] = { { kUser, kChair }, { BotUserId(1), 1 }, { BotUserId(2), 2 }, { BotUserId(3), 3 } };
    // Everyone seated: the computer players by the server's seat notices,
    // which come before the deal.
    ASSERT_TRUE(PumpUntil(
        [&] {
            return std::all_of(std::begin(seated), std::end(seated),
                [&](const Player& p) { return list.FindItemByData(p.user) >= 0; });
        },
        30000))
        << RowsOf(list) << ServerLog();
    // At the table: the figures the hall shows for each account.
    for (const Player& p : seated) {
        SCOPED_TRACE(p.user);
        const PlatformAccount account = AccountOf(p.user);
        EXPECT_EQ(cell(p.user, "银子"), std::to_string(account.nSilver));
        EXPECT_EQ(cell(p.user, "级别"), account.levelName);
        EXPECT_EQ(cell(p.user, "积分"), std::to_string(account.nScore));
    }
    ASSERT_TRUE(PumpUntil(
        [&] { return Scene().GetTableDesc() != nullptr && Scene().GetTableDesc()->IsPlaying() != 0; }, 30000));
    EventData none;
    Scene().OnButtonEvent(mjscene::EV_BTN_AUTOPLAY, none, 0);
    ASSERT_TRUE(PumpUntil([&] { return PanelShown(); }, 90000)) << "the hand never reached its end\n" << ServerLog();
    const rules::GameResultRecord& result = app->TableDesc().GetResult();
    // The score notice follows the hand's end.
    PumpUntil(
        [&] { return cell(kUser, "积分") == std::to_string(AccountOf(kUser).nScore + result.nScoreDeltas[kChair]); });
    int moved = 0;
    int silverMoved = 0;
    for (const Player& p : seated) {
        SCOPED_TRACE(p.user);
        const PlatformAccount account = AccountOf(p.user);
        const int silver = std::max(0, account.nSilver + result.nDepositDeltas[p.chair]);
        const int score = account.nScore + result.nScoreDeltas[p.chair];
        moved += result.nScoreDeltas[p.chair] != 0 ? 1 : 0;
        silverMoved += result.nDepositDeltas[p.chair] != 0 ? 1 : 0;
        EXPECT_EQ(cell(p.user, "银子"), std::to_string(silver)) << "the silver the hall gave, moved by the hand";
        EXPECT_EQ(cell(p.user, "级别"), account.levelName) << "the level stays";
        EXPECT_EQ(cell(p.user, "积分"), std::to_string(score));
        const PlayerRecord* record = app->FindPlayer(p.user);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->nSilver, silver) << "the details show what the list shows";
        EXPECT_EQ(record->nLevelCode, account.nLevelCode);
    }
    EXPECT_GT(moved, 0) << "the won hand moved the scores";
    EXPECT_GT(silverMoved, 0) << "and silver changed hands";
}

TEST_F(WholeHandTest, AHandDealtUnderTheOpenResultPanelLaysTheOwnHandAsTheFirstDeal)
{
    StartWithDeck(3000);
    const std::vector<Place> first = DealtHand();
    ASSERT_EQ(Drawn(first), CHands::kStandingSlots) << "the banker's deal\n" << ServerLog();
    EventData none;
    Scene().OnButtonEvent(mjscene::EV_BTN_AUTOPLAY, none, 0);
    ASSERT_TRUE(PumpUntil([&] { return PanelShown(); }, 90000)) << "the hand never reached its end\n" << ServerLog();

    // Nobody presses "确定": the server deals the next hand under the panel.
    ASSERT_TRUE(PumpUntil([&] { return ServerSaid("hand 2 started"); }, 30000)) << ServerLog();
    const std::vector<Place> second = DealtHand();
    EXPECT_TRUE(PanelShown()) << "the panel stays up until its button is pressed";
    ASSERT_GE(Drawn(second), CHands::kStandingSlots - 1) << ServerLog();
    for (int slot = 0; slot < CHands::kStandingSlots; ++slot) {
        const Place& a = first[static_cast<std::size_t>(slot)];
        const Place& b = second[static_cast<std::size_t>(slot)];
        if (b.width == 0)
            continue;
        EXPECT_EQ(b.x, a.x) << "slot " << slot;
        EXPECT_EQ(b.y, a.y) << "slot " << slot;
        EXPECT_EQ(b.width, a.width) << "slot " << slot;
        EXPECT_EQ(b.height, a.height) << "slot " << slot;
    }

    // Its button then closes the panel and leaves the new hand where it lies.
    Scene().OnOtherEvent(mjscene::EV_SETTLEMENT_OK, none, 0);
    EXPECT_FALSE(PanelShown());
    EXPECT_EQ(OwnStandingPlaces(), second);
}

TEST_F(WholeHandTest, ThreeOwnTimeOutsSwitchAutoPlayOnWhichPlaysTheHandToTheResultPanel)
{
    StartRunsHand();
    ASSERT_TRUE(PumpUntil([&] { return Scene().AutoPlayState() >= 3 || PanelShown(); }, 120000))
        << "auto-play never took over\n"
        << ServerLog();
    ASSERT_FALSE(PanelShown()) << "the hand ended before three time-outs\n" << ServerLog();
    const CEntity* banner = Scene().FindEntity(Scene().AutoPlayBanner());
    ASSERT_NE(banner, nullptr);
    EXPECT_TRUE(banner->IsVisible());
    // Three time-outs, each the client's own throw of the tile it drew.
    const std::vector<std::string> before = Server().LogLines();
    EXPECT_EQ(std::count_if(before.begin(), before.end(),
                  [](const std::string& line) { return line.rfind("chair 0 threw", 0) == 0; }),
        3)
        << ServerLog();

    ASSERT_TRUE(PumpUntil([&] { return PanelShown(); }, 120000)) << "the hand never reached its end\n" << ServerLog();
    EXPECT_FALSE(banner->IsVisible()) << "the hand's end switched auto-play off";
    EXPECT_EQ(Scene().AutoPlayState(), 0u);

    // Every own throw and claim the server saw was its own and legal.
    int ownSteps = 0;
    bool ended = false;
    for (const std::string& line : Server().LogLines()) {
        ended = ended || line.rfind("hand 1 ended", 0) == 0;
        EXPECT_EQ(line.find("refused"), std::string::npos) << line;
        EXPECT_EQ(line.find("chair 0 ran out of time"), std::string::npos) << line;
        ownSteps += line.rfind("chair 0 ", 0) == 0 ? 1 : 0;
    }
    EXPECT_TRUE(ended) << ServerLog();
    EXPECT_GT(ownSteps, 6) << ServerLog();
    ExpectPanelCentredWithItsButtonBelow();
}

// A long session's memory stays flat only if a hand leaves nothing behind:
// once the next hand is dealt, the engine holds what it held at the deal
// before (the first hand aside, which makes the result panel for good).
TEST_F(WholeHandTest, EachDealFindsTheEngineHoldingWhatItHeldAtTheDealBefore)
{
    StartWithDeck(3000);
    EventData none;
    std::vector<Holdings> atDeals;
    for (int hand = 1; hand <= 3; ++hand) {
        const std::string started = "hand " + std::to_string(hand) + " started";
        ASSERT_TRUE(PumpUntil([&] { return ServerSaid(started); }, 60000)) << ServerLog();
        ASSERT_GE(Drawn(DealtHand()), CHands::kStandingSlots - 1) << "hand " << hand << "'s deal\n" << ServerLog();
        atDeals.push_back(Held());
        Scene().OnButtonEvent(mjscene::EV_BTN_AUTOPLAY, none, 0);
        ASSERT_TRUE(PumpUntil([&] { return PanelShown(); }, 120000))
            << "hand " << hand << " never reached its end\n" << ServerLog();
        // The player reads the result and closes it, as a player does.
        Scene().OnOtherEvent(mjscene::EV_SETTLEMENT_OK, none, 0);
    }
    // The first hand makes what every hand after it reuses (the result panel).
    EXPECT_EQ(atDeals[2], atDeals[1]) << "first deal:  " << Described(atDeals[0]) << "\nsecond deal: "
                                      << Described(atDeals[1]) << "\nthird deal:  " << Described(atDeals[2]);
}

} // namespace
