// Hand ends and score updates whose words stand at the ends of the 32-bit
// range, sent by the test server to the real client: the player list and the
// seat records hold each old score plus its change at the bounds, the results
// column's totals too, and the result panel draws the record's figures as
// they stand. The sanitizer build runs this suite with undefined behaviour
// fatal, so an overflowing sum ends the run.
#include "client/net/NotifyCodes.h"
#include "client/ui/ColumnListCtrl.h"
#include "engine/scene/CanvasEntity.h"
#include "mahjong/app/MainFrame.h"
#include "mahjong/app/VariantApp.h"
#include "mahjong/protocol/MJNoticeCodes.h"
#include "mahjong/scene/VariantScene.h"
#include "mahjong/settlement/SettlementLayout.h"
#include "mahjong/views/AdvertBetView.h"
#include "mahjong/views/MJGamePlayerView.h"
#include "rules/TableRecords.h"
#include "tests/client/e2e/support/ClientSession.h"
#include "tests/support/GbkPrint.h"
#include "tests/support/SharedAssetTree.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using namespace client_e2e;
using testing_support::Gbk;

namespace {

constexpr int kChairs = 4;
constexpr std::int32_t kWinner = 2;
constexpr std::int32_t kPaying = 1;
constexpr LONG kPanelWidth = 400;
constexpr LONG kPanelHeight = 257;
constexpr int kTextHeight = 14;

// One chair of the hand-end record: its words and what the client makes of
// them. Each row keeps its two figures short enough together that the
// panel's score and silver texts do not overlap.
struct ChairFigures {
    const char* what;
    std::int32_t oldScore;
    std::int32_t scoreDelta;
    std::int32_t oldSilver;
    std::int32_t silverDelta;
    std::int32_t score; // in the list and the seat record
    std::int32_t silver;
    std::int32_t total; // the results column after two such hands
};

const ChairFigures kFigures[kChairs] = {
    { "a score one past the top, silver from both ends", INT_MAX, 1, INT_MIN, INT_MAX, INT_MAX, -1, 2 },
    { "a score one below the bottom, silver one past the top", INT_MIN, -1, INT_MAX, 1, INT_MIN, INT_MAX, -2 },
    { "the largest gain on nothing, plain silver", 0, INT_MAX, 7000, 300, INT_MAX, 7300, INT_MAX },
    { "the largest loss on the top score, silver below the bottom", INT_MAX, INT_MIN, INT_MIN, -5, -1, INT_MIN,
        INT_MIN },
};

std::vector<std::uint8_t> HandEndRecord()
{
    rules::GameResultRecord result {};
    result.nChairCount = kChairs;
    result.nChairCount2 = kChairs;
    result.nBanker = 0;
    for (int chair = 0; chair < kChairs; ++chair) {
        const ChairFigures& f = kFigures[chair];
        result.nOldScores[chair] = f.oldScore;
        result.nScoreDeltas[chair] = f.scoreDelta;
        result.nOldDeposits[chair] = f.oldSilver;
        result.nDepositDeltas[chair] = f.silverDelta;
    }
    result.nWinFlags[kWinner] = 1;
    result.nWinner = kWinner;
    result.nLoserChair = kPaying;
    result.nWinTile = 5;
    result.nWinnerCount = 1;
    std::vector<std::uint8_t> body(sizeof result);
    EXPECT_TRUE(rules::WriteRecord(result, body.data(), body.size()));
    return body;
}

// GAME_SCORES: the item count, then 52-byte items with the user id at 16,
// the score at 24 and the silver at 28.
std::vector<std::uint8_t> ScoresRecord(const std::vector<std::array<std::int32_t, 3>>& items)
{
    constexpr std::size_t kItem = 52;
    std::vector<std::uint8_t> body(4 + kItem * items.size(), 0);
    auto put = [&body](std::size_t at, std::int32_t value) { std::memcpy(body.data() + at, &value, 4); };
    put(0, static_cast<std::int32_t>(items.size()));
    for (std::size_t i = 0; i < items.size(); ++i) {
        put(4 + kItem * i + 16, items[i][0]);
        put(4 + kItem * i + 24, items[i][1]);
        put(4 + kItem * i + 28, items[i][2]);
    }
    return body;
}

std::string Number(std::int32_t value)
{
    return std::to_string(value);
}

class BoundFiguresTest : public testing::Test {
protected:
    void SetUp() override
    {
        session = std::make_unique<ClientSession>();
        testing_support::LinkSharedAssetTree(MJ_ASSETS_FOLDER, session->ProgramFolder());
        app = std::make_unique<CVariantApp>();
        ASSERT_TRUE(app->InitInstance(session->CommandLine())) << Gbk(session->ClientLog());
        frame = dynamic_cast<CMainFrame*>(app->GetMainFrame());
        ASSERT_NE(frame, nullptr);
        ASSERT_TRUE(PumpUntil([this] { return frame->isVisible() && List().ItemCount() == kChairs; }))
            << Gbk(session->ClientLog());
        game = app->GetGame();
        ASSERT_NE(game, nullptr);
    }
    void TearDown() override
    {
        if (app)
            app->ExitInstance();
        app.reset();
        session.reset();
    }
    CColumnListCtrl& List() { return dynamic_cast<CMJGamePlayerView*>(frame->GetPlayerView())->List(); }
    std::string Cell(std::int32_t userId, const char* gbkTitle)
    {
        return List().GetItemText(List().FindItemByData(userId), List().FindColumn(gbkTitle));
    }
    CCanvasEntity* Panel()
    {
        CEntity* entity = game->FindEntity(game->SettlementPanel());
        return entity != nullptr && entity->GetKind() == ENTITY_PLANE ? static_cast<CCanvasEntity*>(entity) : nullptr;
    }
    // The panel's picture with the one text drawn on it as the panel draws
    // it (none: the picture alone).
    std::vector<DWORD> PictureWith(const mjplay::SettlementText* text)
    {
        CCanvasEntity* plane = game->CreatePlane(4, -5000, -5000, kPanelWidth, kPanelHeight, 0xFF00FF, "");
        EXPECT_NE(plane, nullptr);
        if (plane == nullptr)
            return {};
        plane->Clear();
        const PictureCell picture = game->GetPictureByName("结算", 0);
        plane->DrawPicture(0, 0, picture, picture.width, picture.height, 0.0, 1.0, 0xFF00FF);
        if (text != nullptr) {
            plane->SetFont(12, 400, "宋体");
            plane->SetTextColor(text->colour);
            plane->DrawText(text->x, text->y, text->text);
        }
        const DWORD* pixels = plane->GetPixels();
        return std::vector<DWORD>(pixels, pixels + kPanelWidth * kPanelHeight);
    }
    // Whether the panel shows the text at its place: the pixels of its box
    // are those of the text drawn alone, and the text left ink there.
    void ExpectShown(const mjplay::SettlementText& text)
    {
        SCOPED_TRACE(
            platform::GbkToUtf8(text.text) + " at (" + std::to_string(text.x) + ", " + std::to_string(text.y) + ")");
        const std::vector<DWORD> bare = PictureWith(nullptr);
        const std::vector<DWORD> alone = PictureWith(&text);
        ASSERT_EQ(alone.size(), static_cast<std::size_t>(kPanelWidth * kPanelHeight));
        const DWORD* shown = Panel()->GetPixels();
        const int right = std::min<int>(text.x + 6 * static_cast<int>(text.text.size()) + 1, kPanelWidth);
        int differing = 0;
        int inked = 0;
        for (int y = text.y; y < text.y + kTextHeight; ++y)
            for (int x = std::max(text.x, 0); x < right; ++x) {
                const auto i = static_cast<std::size_t>(y * kPanelWidth + x);
                differing += shown[i] != alone[i] ? 1 : 0;
                inked += alone[i] != bare[i] ? 1 : 0;
            }
        EXPECT_EQ(differing, 0);
        EXPECT_GT(inked, 0);
    }

    std::unique_ptr<ClientSession> session;
    std::unique_ptr<CVariantApp> app;
    CMainFrame* frame = nullptr;
    CVariantScene* game = nullptr;
};

TEST_F(BoundFiguresTest, HandEndsAtTheBoundsHoldTheSumsThereAndThePanelShowsTheRecordsFigures)
{
    // Two hands of the same record: the results column adds their changes.
    auto& image = *reinterpret_cast<rules::TableSnapshotRecord*>(app->TableDesc().GetTableImage().data());
    for (const std::int32_t hand : { 1, 2 }) {
        image.header.nBoutCount = hand;
        ASSERT_EQ(session->Server().PushNotice(MJ_HAND_END, HandEndRecord()), 1);
        ASSERT_TRUE(PumpUntil([this] {
            const CCanvasEntity* panel = Panel();
            return panel != nullptr && panel->IsVisible() && frame->GetAdvertView() != nullptr;
        })) << Gbk(session->ClientLog());
        ASSERT_TRUE(PumpUntil([this, hand] {
            return static_cast<std::int32_t>(frame->GetAdvertView()->Hands().size()) == hand;
        })) << Gbk(session->ClientLog());
    }

    const CAdvertBetView& results = *frame->GetAdvertView();
    for (int chair = 0; chair < kChairs; ++chair) {
        const ChairFigures& f = kFigures[chair];
        SCOPED_TRACE(std::string("chair ") + std::to_string(chair) + ": " + f.what);
        const PlayerRecord* seat = app->Seats().Seat(chair);
        ASSERT_NE(seat, nullptr);
        EXPECT_EQ(seat->nScore, f.score);
        EXPECT_EQ(seat->nSilver, f.silver);
        EXPECT_EQ(Cell(seat->nUserId, "积分"), Number(f.score));
        EXPECT_EQ(Cell(seat->nUserId, "银子"), Number(f.silver));
        EXPECT_EQ(results.Totals()[static_cast<std::size_t>(chair)], f.total);
    }

    // The panel's figures are the record's changes themselves, placed by
    // their lengths, and the winner's line carries his.
    const int own = kChair;
    auto colour = [own](int chair) { return chair == own ? mjplay::kSettlementHighlight : mjplay::kSettlementWhite; };
    for (int chair = 0; chair < kChairs; ++chair) {
        const ChairFigures& f = kFigures[chair];
        SCOPED_TRACE(std::string("chair ") + std::to_string(chair) + ": " + f.what);
        const std::string score = Number(f.scoreDelta) + "积分";
        const std::string silver = Number(f.silverDelta) + "银两";
        const int y = 130 + 19 * chair;
        ExpectShown({ 3 * (90 - static_cast<int>(score.size())), y, colour(chair), score });
        ExpectShown({ 3 * (115 - static_cast<int>(silver.size())), y, colour(chair), silver });
    }
    const std::string winnerLine = app->Seats().GetSeatName(kWinner) + " 赢" + Number(INT_MAX) + "分，300两";
    ExpectShown({ 18, 63, mjplay::kSettlementHighlight, winnerLine });
}

TEST_F(BoundFiguresTest, AScoreUpdateAtTheBoundsShowsItsFiguresAsTheyStand)
{
    const std::int32_t first = app->Seats().Seat(1)->nUserId;
    const std::int32_t second = app->Seats().Seat(2)->nUserId;
    ASSERT_EQ(session->Server().PushNotice(
                  GAME_SCORES, ScoresRecord({ { first, INT_MIN, INT_MAX }, { second, INT_MAX, INT_MIN } })),
        1);
    ASSERT_TRUE(PumpUntil([&] { return Cell(second, "积分") == Number(INT_MAX); })) << Gbk(session->ClientLog());
    EXPECT_EQ(Cell(second, "银子"), Number(INT_MIN));
    EXPECT_EQ(Cell(first, "积分"), Number(INT_MIN));
    EXPECT_EQ(Cell(first, "银子"), Number(INT_MAX));
    EXPECT_EQ(app->Seats().Seat(1)->nScore, INT_MIN);
    EXPECT_EQ(app->Seats().Seat(2)->nSilver, INT_MIN);
}

} // namespace
