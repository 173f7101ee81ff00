// Table images and final hands that do not hold together, sent by the test
// game server (its fault script and its pushed notices) to the client in the
// test's own process, through the real connection, dispatcher and game
// object: a table-state reply that is short or names what is no tile or
// count fails its try and the next one's table is laid; an enter image of
// that kind is not laid and leaves the joker marker empty; a hand end whose
// final hands hold an id that is no tile is dropped whole, before the table
// changes.
#include "client/net/GameRequestCodes.h"
#include "engine/scene/ImageEntity.h"
#include "mahjong/desc/VariantTableDesc.h"
#include "mahjong/protocol/MJNoticeCodes.h"
#include "mahjong/table/TileHelpers.h"
#include "rules/TableRecords.h"
#include "tests/mahjong/notices/SeededTable.h"
#include "tests/mahjong/play/PlaySession.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <vector>

using namespace client_e2e;
using namespace mjscene;

namespace {

// The image of a running hand as a server makes it for chair 0: the rule
// engine's table, dealt from a seed.
rules::TableSnapshotRecord PlayingImage()
{
    platform::RandomSource random(5);
    rules::CVariantTable table;
    EXPECT_EQ(notice_testing::DealSeededHand(table, random), -1);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(table.GetSnapshotSize()));
    table.FillSnapshot(bytes.data(), static_cast<int>(bytes.size()), 0, 0);
    rules::TableSnapshotRecord image {};
    EXPECT_TRUE(rules::ReadRecord(bytes.data(), bytes.size(), image));
    return image;
}

// The server's answer to a request of that code: the first bytes of the image as its words.
FaultRule ReplyWith(int request, int replyCode, const rules::TableSnapshotRecord& image, std::size_t bytes)
{
    FaultRule rule;
    rule.kind = FaultKind::Reply;
    rule.code = request;
    rule.replyCode = replyCode;
    rule.words.resize(bytes / 4);
    std::memcpy(rule.words.data(), &image, rule.words.size() * 4);
    return rule;
}

int Occurrences(const std::string& text, const std::string& part)
{
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

// One bad image: how it is spoilt, how much of it is sent, and what the log says of it.
struct ImageRow {
    const char* what;
    std::function<void(rules::TableSnapshotRecord&)> spoil;
    std::size_t bytes;
    const char* logged; // none: the image is good
};

// Test names and traces say what the row is.
void PrintTo(const ImageRow& row, std::ostream* out)
{
    *out << row.what;
}

constexpr std::size_t kWhole = sizeof(rules::TableSnapshotRecord);

const std::vector<ImageRow>& ImageRows()
{
    static const std::vector<ImageRow> rows {
        { "the whole image", {}, kWhole, nullptr },
        { "a 100-byte image", {}, 100, "a table image of 100 bytes (6692 needed) is refused" },
        { "an image a word short", {}, kWhole - 4, "a table image of 6688 bytes (6692 needed) is refused" },
        { "an indicator that is no tile", [](rules::TableSnapshotRecord& r) { r.header.nIndicatorTile = 999; }, kWhole,
            "the table image is refused: joker tile 999" },
        { "a joker that is no tile", [](rules::TableSnapshotRecord& r) { r.header.nJokerTile = 999; }, kWhole,
            "the table image is refused: joker tile 999" },
        { "the joker's place past the wall", [](rules::TableSnapshotRecord& r) { r.header.nJokerPos = 140; }, kWhole,
            "the table image is refused: joker place 140" },
        { "a die of seven", [](rules::TableSnapshotRecord& r) { r.header.nDice[0] = 7; }, kWhole,
            "the table image is refused: die 7" },
        { "a discard count past its room", [](rules::TableSnapshotRecord& r) { r.lists.nDiscardCounts[1] = 37; },
            kWhole, "the table image is refused: discard count 37" },
        { "an own tile that is no tile", [](rules::TableSnapshotRecord& r) { r.nHand[0] = 999; }, kWhole,
            "the table image is refused: hand tile 999" },
    };
    return rows;
}

rules::TableSnapshotRecord Spoilt(const ImageRow& row)
{
    rules::TableSnapshotRecord image = PlayingImage();
    if (row.spoil)
        row.spoil(image);
    return image;
}

class RefusedRecordsTest : public play_test::PlaySessionTest {
protected:
    play_test::RecordingScene& Scene() { return app->Scene(); }
    CVariantTableDesc& Desc() { return app->TableDesc(); }
    std::string Log() const { return session->ClientLog(); }
    // The joker marker's face, when it shows one: its picture's place in the strip.
    std::optional<int> JokerShown()
    {
        auto* face = dynamic_cast<CImageEntity*>(Scene().FindEntity(Scene().JokerMarker(1)));
        if (face == nullptr || !face->IsVisible() || face->State() == nullptr || face->State()->width <= 0)
            return std::nullopt;
        return static_cast<int>(face->State()->sourceX / face->State()->width);
    }
};

} // namespace

TEST_F(RefusedRecordsTest, ATableStateReplyThatDoesNotHoldTogetherFailsItsTryAndTheNextOneIsLaid)
{
    Start();
    if (HasFatalFailure())
        return;
    for (const ImageRow& row : ImageRows()) {
        SCOPED_TRACE(row.what);
        const bool good = row.logged == nullptr;
        const int asked = Server().CountRequests(GAME_RESYNC);
        const int pauses = app->resyncPauses;
        const int restores = Scene().restores;
        const std::string before = Log();
        // What the failed try left in the table image, seen in its pause.
        const std::span<std::uint8_t> image = Desc().GetTableImage();
        const std::vector<std::uint8_t> kept(image.begin(), image.end());
        bool keptAtThePause = false;
        app->onResyncPause = [&] { keptAtThePause = std::equal(kept.begin(), kept.end(), image.begin()); };
        Server().Faults().Add(ReplyWith(GAME_RESYNC, REPLY_OK, Spoilt(row), row.bytes));
        app->Resync();
        app->onResyncPause = nullptr;
        const std::string after = Log();
        EXPECT_EQ(Server().CountRequests(GAME_RESYNC) - asked, good ? 1 : 2);
        EXPECT_EQ(app->resyncPauses - pauses, good ? 0 : 1) << "a refused image counts as a failed try";
        EXPECT_EQ(Scene().restores - restores, 1) << "one table laid in the end";
        const std::string attempt = good ? "resynchronised (attempt 1)" : "resynchronised (attempt 2)";
        EXPECT_EQ(Occurrences(after, attempt) - Occurrences(before, attempt), 1) << after.substr(before.size());
        if (!good) {
            EXPECT_EQ(Occurrences(after, row.logged) - Occurrences(before, row.logged), 1)
                << after.substr(before.size());
            EXPECT_TRUE(keptAtThePause) << "the refused image did not replace the kept one";
            // The server's own table came at the second try: nobody plays at it.
            EXPECT_EQ(Desc().IsPlaying(), 0);
            EXPECT_EQ(Scene().PlayingFlag(), 1) << "the rebuild ran on the server's table";
        } else {
            EXPECT_EQ(Desc().IsPlaying(), 1) << "the whole image was laid";
        }
    }
}

TEST_F(RefusedRecordsTest, AHandEndWhoseFinalHandsHoldAnIdThatIsNoTileIsDroppedBeforeTheTableChanges)
{
    Start();
    if (HasFatalFailure())
        return;
    // No winner; chair c ends with the 13 ids 13 c to 13 c + 12.
    std::vector<std::uint8_t> good(CVariantTableDesc::kResultFixedSize, 0);
    const auto put = [](std::vector<std::uint8_t>& body, std::size_t offset, std::int32_t value) {
        std::memcpy(body.data() + offset, &value, 4);
    };
    put(good, 680, -1);
    for (std::size_t chair = 0; chair < 4; ++chair)
        for (std::size_t k = 0; k < 32; ++k)
            put(good, 848 + 128 * chair + 4 * k, k < 13 ? static_cast<std::int32_t>(13 * chair + k) : -1);
    struct Row {
        const char* what;
        std::size_t chair;
        std::size_t entry;
        std::int32_t id;
        bool taken;
    };
    const Row rows[] = {
        { "an id past the tiles", 1, 4, 999, false },
        { "the first id past the tiles", 0, 0, 152, false },
        { "a back", 3, 12, kNoTileId, false },
        { "a negative id", 2, 7, -5, false },
        { "an id past the hand's end, never read", 2, 20, 999, true },
    };
    const auto ownHands = [&] {
        std::vector<TileRecord> records;
        for (int position = 0; position < 4; ++position)
            for (int slot = 0; slot < CHands::kHandSlots; ++slot)
                records.push_back(Scene().Hand(position, slot));
        return records;
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        std::vector<std::uint8_t> body = good;
        put(body, 848 + 128 * row.chair + 4 * row.entry, row.id);
        const std::vector<TileRecord> before = ownHands();
        ASSERT_EQ(Server().PushNotice(MJ_HAND_END, body), 1);
        if (!row.taken) {
            const std::string line = "notice 211080 of 1684 bytes dropped: final hand tile " + std::to_string(row.id)
                + " of chair " + std::to_string(row.chair);
            ASSERT_TRUE(PumpUntil([&] { return Log().find(line) != std::string::npos; })) << Log();
            const std::vector<TileRecord> after = ownHands();
            EXPECT_EQ(std::memcmp(before.data(), after.data(), before.size() * sizeof(TileRecord)), 0)
                << "no hand laid";
            EXPECT_NE(Desc().GetResult().nHands[row.chair][row.entry], row.id) << "nor the result kept";
            continue;
        }
        // Every hand laid face up with its own ids.
        for (int chair = 0; chair < 4; ++chair) {
            const int position = Scene().ChairToPosition(chair);
            std::vector<std::int32_t> laid;
            ASSERT_TRUE(PumpUntil([&] {
                laid.clear();
                for (int slot = 1; slot < CHands::kHandSlots; ++slot)
                    if (const TileRecord& r = Scene().Hand(position, slot); r.bPresent != 0 && r.bInHand == 0)
                        laid.push_back(r.nTile);
                return laid.size() == 13;
            })) << "chair "
                << chair;
            std::sort(laid.begin(), laid.end());
            std::vector<std::int32_t> sent;
            for (std::int32_t k = 0; k < 13; ++k)
                sent.push_back(13 * chair + k);
            EXPECT_EQ(laid, sent) << "chair " << chair;
        }
    }
}

namespace {

// A looker-on enters a table whose enter reply carries the row's image.
class RefusedEnterImageTest : public RefusedRecordsTest, public testing::WithParamInterface<ImageRow> { };

} // namespace

TEST_P(RefusedEnterImageTest, ALookerOnsEnterImageIsLaidOnlyWhenItHoldsTogether)
{
    const ImageRow& row = GetParam();
    const rules::TableSnapshotRecord image = Spoilt(row);
    SessionOptions options;
    options.lookOn = true;
    Start(options,
        [&](CGameTestServer& server) { server.Faults().Add(ReplyWith(GAME_ENTER, REPLY_ENTERED, image, row.bytes)); });
    if (HasFatalFailure())
        return;
    if (row.logged == nullptr) {
        EXPECT_TRUE(PumpUntil([&] { return Scene().PlayingFlag() == 1; })) << "the running hand is laid";
        ASSERT_GE(image.header.nJokerTile, 0);
        EXPECT_EQ(JokerShown(), ImageOfTile(image.header.nJokerTile)) << "the hand's joker in the marker";
        return;
    }
    EXPECT_TRUE(PumpUntil([&] { return Log().find(row.logged) != std::string::npos; })) << Log();
    EXPECT_EQ(Scene().PlayingFlag(), 0) << "nothing laid";
    EXPECT_EQ(JokerShown(), std::nullopt) << "no joker in the marker";
    for (int slot = 0; slot < CHands::kStandingSlots; ++slot)
        EXPECT_EQ(Scene().Hand(kOwnPosition, slot).bPresent, 0) << slot;
}

// The whole image; one refused as it is stored (too short), one as the game
// starts on it (a tile that is none).
INSTANTIATE_TEST_SUITE_P(EnterImages, RefusedEnterImageTest,
    testing::Values(ImageRows()[0], ImageRows()[1], ImageRows()[4]), [](const testing::TestParamInfo<ImageRow>& info) {
        std::string name;
        for (const char* c = info.param.what; *c != '\0'; ++c)
            if (std::isalnum(static_cast<unsigned char>(*c)))
                name += *c;
        return name;
    });
