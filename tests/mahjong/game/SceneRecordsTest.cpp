// The game object's records without the engine running: the layers'
// constants, the recorded echoes, the record a binding names, the seat
// marks' packing, the screenshot's name and the style names kept.
#include "mahjong/display/DisplayChoice.h"
#include "mahjong/scene/VariantScene.h"
#include "tests/mahjong/game/support/SceneTestSupport.h"

#include <cstring>
#include <gtest/gtest.h>
#include <vector>

using namespace mjscene;
using scene_testing::SceneTestContext;

// Checks the scene object's plain records and helper functions by calling them directly, without
// starting the engine. The scenes are built on the stack from a table display list, and only the
// notice test also gives its scene a context, because counting the own notices depends on the
// player's chair. That test feeds one scene a series of notices and compares running totals after
// each, so the order of its rows matters. The remaining tests compare constants, record addresses
// or the results of free functions, mostly from tables of input and expected output.
TEST(SceneLayers, EachLayerAnswersItsOwnConstants)
{
    CMJSceneBase base;
    CMJScene engineLayer;
    CVariantScene variant { mjdisplay::TableDisplays() };
    EXPECT_EQ(base.GetDisplayMode(), 1);
    EXPECT_EQ(engineLayer.GetDisplayMode(), 2);
    EXPECT_EQ(variant.GetDisplayMode(), 2);
    // Both lower layers are read through base pointers and must give the same defaults, which the
    // variant then replaces with its own values.
    for (const CMJSceneBase* lower : std::vector<const CMJSceneBase*> { &base, &engineLayer }) {
        EXPECT_EQ(lower->GetTileCount(), 152);
        EXPECT_EQ(lower->GetFlowerSlots(), 0);
        EXPECT_EQ(lower->GetRuleOptions(), 0u);
    }
    EXPECT_EQ(variant.GetTileCount(), 136);
    EXPECT_EQ(variant.GetFlowerSlots(), 8);
    EXPECT_EQ(variant.GetRuleOptions(), 0x800A2203u);
    EXPECT_EQ(variant.GetHandSlots(), 18);
    EXPECT_EQ(variant.GetHandSize(), 14);
    EXPECT_EQ(variant.HasJokerEffects(), 1);
    EXPECT_EQ(engineLayer.ShowsWindMarkers(), 1);
    EXPECT_EQ(variant.ShowsWindMarkers(), 0);
    EXPECT_EQ(variant.SeatMap().GetPlayerCount(), 4);
    EXPECT_EQ(variant.SeatMap().GetLayoutWordA(), 4);
    EXPECT_EQ(variant.SeatMap().GetLayoutWordB(), 1);
    // The claim memory starts with no drawn tile.
    EXPECT_EQ(variant.LastDrawnTile(), -1);
}

namespace {

// A body of n bytes whose 12th word is the chair and whose bytes count up.
std::vector<std::uint8_t> BodyWithChair(std::size_t n, std::int32_t chair)
{
    std::vector<std::uint8_t> body(n);
    for (std::size_t i = 0; i < n; ++i)
        body[i] = static_cast<std::uint8_t>(i);
    // 48 is the smallest size that holds the whole chair word, bytes 44 to 47. A shorter body
    // keeps only its counting bytes and ignores the chair argument.
    if (n >= 48)
        std::memcpy(body.data() + 44, &chair, 4);
    return body;
}

} // namespace

TEST(RecordNotice, KeepsTheThrowsCatchesAndClaimsItSentAndCountsTheOwn)
{
    SceneTestContext context;
    // Rows naming chair 2 are the candidates for the own count.
    context.myChair = 2;
    CVariantScene scene { mjdisplay::TableDisplays() };
    scene.SetContext(context);
    struct Case {
        std::int32_t code;
        std::size_t bodySize;
        std::int32_t chair;
        bool recorded;
        bool own;
    };
    const Case cases[] = {
        { 221170, 100, 2, true, true }, { 229080, 96, 1, true, false }, { 229185, 64, 2, true, true },
        { 229190, 64, 3, true, false }, { 229195, 48, 2, true, true }, { 229197, 48, 0, true, false },
        { 229199, 48, 2, true, true }, { 221160, 100, 2, false, false }, // not an echo the game keeps
        { 229160, 48, 2, false, false }, { 229185, 20, 2, true, false }, // too short to name a chair: never the own
    };
    int recorded = 0, own = 0;
    for (const Case& c : cases) {
        const auto body = BodyWithChair(c.bodySize, c.chair);
        scene.RecordNotice(c.code, body);
        // The totals carry over from row to row, so a notice that is not kept must leave both
        // counts exactly as the row before left them.
        recorded += c.recorded ? 1 : 0;
        own += c.own ? 1 : 0;
        EXPECT_EQ(scene.RecordedCount(), recorded) << c.code;
        EXPECT_EQ(scene.OwnRecordedCount(), own) << c.code;
        if (c.recorded) {
            const RecordedNotice& last = scene.RecordedNotices().back();
            EXPECT_EQ(last.nCode, c.code);
            EXPECT_EQ(last.nSequence, recorded);
            // The 20-byte row passes chair 2, yet its record must hold -1, which is why it raises
            // the recorded count but not the own count.
            EXPECT_EQ(last.nChair, c.bodySize >= 48 ? c.chair : -1);
            // The first 64 bytes of the body, zero beyond a shorter one.
            for (std::size_t i = 0; i < RecordedNotice::kBodyBytes; ++i)
                ASSERT_EQ(last.body[i], i < c.bodySize ? body[i] : 0) << c.code << " byte " << i;
        }
    }
    // Eight of the ten rows are kept, including the one too short to name a chair; four of them
    // are the own.
    EXPECT_EQ(scene.RecordedNotices().size(), 8u);
    // The next hand's start empties them.
    scene.ClearRecordedNotices();
    EXPECT_EQ(scene.RecordedCount(), 0);
    EXPECT_EQ(scene.OwnRecordedCount(), 0);
    EXPECT_TRUE(scene.RecordedNotices().empty());
    // Numbering restarts with the clearing: the next notice gets sequence 1, not 9.
    scene.RecordNotice(221170, BodyWithChair(100, 2));
    EXPECT_EQ(scene.RecordedNotices().back().nSequence, 1);
}

TEST(SceneRecords, ABindingFindsTheRecordOfItsKindOrNone)
{
    CVariantScene scene { mjdisplay::TableDisplays() };
    // Addresses are compared, so the lookup must return the scene's own record and not a copy. 167
    // is the last wall place; 168 is refused below.
    EXPECT_EQ(scene.FindRecord(kBindWall, 0, 167), &scene.Wall(167));
    EXPECT_EQ(scene.FindRecord(kBindStanding, 2, 5), &scene.Hand(2, 5));
    // Standing and lying tiles share the same hand records; only the binding kind differs.
    EXPECT_EQ(scene.FindRecord(kBindLying, 3, 17), &scene.Hand(3, 17));
    EXPECT_EQ(scene.FindRecord(kBindFlower, 1, 35), &scene.Flower(1, 35));
    EXPECT_EQ(scene.FindRecord(kBindDiscard, 0, 0), &scene.Discard(0, 0));
    // A thrown tile is found by its position alone, so the out-of-range index 99 does no harm
    // here, while position -1 finds nothing.
    EXPECT_EQ(scene.FindRecord(kBindThrown, 3, 99), &scene.Thrown(3));
    // Kinds 0 and 7 name no record, nor do places outside the arrays.
    for (const std::int32_t kind : { 0, 7 })
        EXPECT_EQ(scene.FindRecord(kind, 0, 0), nullptr) << kind;
    EXPECT_EQ(scene.FindRecord(kBindWall, 0, 168), nullptr);
    EXPECT_EQ(scene.FindRecord(kBindWall, 0, -1), nullptr);
    EXPECT_EQ(scene.FindRecord(kBindStanding, 4, 0), nullptr);
    EXPECT_EQ(scene.FindRecord(kBindDiscard, 0, 36), nullptr);
    EXPECT_EQ(scene.FindRecord(kBindThrown, -1, 0), nullptr);
}

TEST(SeatMarks, KeepAbovePacksTheMarksAboveTheThresholdToTheFront)
{
    struct Case {
        std::vector<std::int32_t> values;
        std::int32_t threshold;
        std::vector<std::int32_t> packed;
        int kept;
    };
    // The comparison is strict and the places left over are filled with the threshold, not with
    // zero. With threshold 2, { -4, 7, 2, 9 } keeps 7 and 9 in their order, drops the 2 that only
    // equals it, and ends as { 7, 9, 2, 2 }.
    const Case cases[] = {
        { { 0, 3, 0, 5 }, 0, { 3, 5, 0, 0 }, 2 },
        { { 0, 0, 0 }, 0, { 0, 0, 0 }, 0 },
        { { 1, 2, 3 }, 0, { 1, 2, 3 }, 3 },
        { { -4, 7, 2, 9 }, 2, { 7, 9, 2, 2 }, 2 },
    };
    for (const Case& c : cases) {
        // The packing overwrites its input, so each row works on a copy.
        std::vector<std::int32_t> values = c.values;
        EXPECT_EQ(KeepAbove(values.data(), static_cast<int>(values.size()), c.threshold), c.kept);
        EXPECT_EQ(values, c.packed);
    }
    // A null array is accepted even with a count of 4, and keeps nothing.
    EXPECT_EQ(KeepAbove(nullptr, 4, 0), 0);
}

TEST(Screenshot, TheNameTellsTheGameTheUserTheDateAndTheTimeWithoutLeadingZeros)
{
    // The month loses its leading zero but the day keeps two digits: 3 * 100 + 2 gives 302 after
    // the year. The time reads as one number, 9 * 10000 + 5 * 100 + 3 = 90503, so midnight shrinks
    // to a single 0.
    EXPECT_EQ(ScreenshotFileName("Korvo", 123, 2024, 3, 2, 9, 5, 3), "Korvo_123_2024302_90503.jpg");
    EXPECT_EQ(ScreenshotFileName("Korvo", 7, 2025, 12, 31, 23, 59, 59), "Korvo_7_20251231_235959.jpg");
    EXPECT_EQ(ScreenshotFileName("Korvo", 7, 2025, 1, 1, 0, 0, 0), "Korvo_7_2025101_0.jpg");
}

TEST(SkinStyles, OnlyAPlainFolderNameIsKeptAsAStyle)
{
    // Empty names, dot names and names with a slash, backslash or colon all fall back to Classic,
    // while a name outside ASCII is kept unchanged.
    const std::pair<std::string, std::string> cases[] = {
        { "Jade", "Jade" },
        { "Classic", "Classic" },
        { "翡翠", "翡翠" },
        { "", "Classic" },
        { "..", "Classic" },
        { ".", "Classic" },
        { "..\\..\\etc", "Classic" },
        { "a/b", "Classic" },
        { "C:", "Classic" },
    };
    for (const auto& [name, kept] : cases)
        EXPECT_EQ(SafeStyleName(name), kept) << name;
}
