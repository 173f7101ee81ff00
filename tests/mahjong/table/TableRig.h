// A table on the real engine for the table's tests: the engine's main object
// on a fake clock (the main object's own test game), the variant's table
// description, and the game object's side of the table host: a pool of 336
// tile entities and 31 tile controls whose bindings are released when their
// records change, and records of what the hands asked of the game object.
#pragma once

#include "engine/objects/GameBase.h"
#include "engine/resources/ResourceManager.h"
#include "engine/scene/ImageEntity.h"
#include "mahjong/desc/VariantTableDesc.h"
#include "mahjong/discards/Discards.h"
#include "mahjong/flowers/Flowers.h"
#include "mahjong/hands/Hands.h"
#include "mahjong/melds/Melds.h"
#include "mahjong/table/StakeDisplay.h"
#include "mahjong/table/TableHost.h"
#include "mahjong/wall/Wall.h"
#include "rules/TileRules.h"
#include "rules/VariantTable.h"
#include "tests/engine/GameBaseSupport.h"

#include <array>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace table_testing {

// The variant's tile rules, installed once as the game object installs them.
inline void InstallVariantTileRules()
{
    // The function-local static is constructed on the first call only, so every TestTable and
    // every test can call this freely; the object then lasts until the program ends.
    static const rules::CVariantTable table;
    (void)table;
}

inline std::string SkinFile(const std::string& folder, const std::string& file)
{
    // With "Classic" and "mj_side0.bmp" the result is the run folder followed by
    // /skins/Classic/mj_side0.bmp.
    return std::string(MJ_RUN_FOLDER) + "/skins/" + folder + "/" + file;
}

// Stands in for the game object behind wall, hands, discards, flowers and melds, which all receive
// it as their host. A binding and its record point at each other: kind, position and index lead
// from the binding to the record, and the record's nObject holds the binding's index.
// ValidateBindings frees entries where the two no longer agree. Tests that draw call LoadSkin
// first, because the pool has neither entities nor controls before it.
class TestTable : public CTableHost {
public:
    // Index 0 means "none" in nObject and in the result of FindFreeEntity, so the usable entries
    // are 1 to 336.
    static constexpr int kBindings = 337;
    static constexpr int kControls = 32;
    static constexpr LONG kToolbarHeight = 36;

    explicit TestTable(bool compact = false)
        : layout(compact, kToolbarHeight)
    {
        // The -1 values below are needed because 0 is a real tile id; a zeroed header would name
        // tile 0 as indicator and joker.
        InstallVariantTileRules();
        image.header.nIndicatorTile = -1;
        image.header.nJokerTile = image.header.nJokerTile2 = -1;
        Keep();
    }

    // ---- CTableHost ----
    CGameBase& TableGame() override { return rig.game; }
    const CMJGameDesc& TableDesc() const override { return desc; }
    // Built anew on each call, so a test may change ownChair or players at any time. With the
    // defaults, chair 0 of four, the own hand is position 3.
    CSeatPositions Seats() const override { return CSeatPositions(ownChair, players); }
    const CTableLayout& Layout() const override { return layout; }
    bool IsLookerOn() const override { return lookerOn; }
    std::uint32_t RuleOptions() const override { return rules::kVariantRuleOptions; }

    void ValidateBindings() override
    {
        for (int i = 1; i < kBindings; ++i) {
            TileBinding& b = bindings[static_cast<std::size_t>(i)];
            if (b.nKind == kBindFree)
                continue;
            TileRecord* r = RecordOf(b);
            // The null test must come first, as the rest reads the record. A standing binding
            // needs a record in hand and outside a meld, a lying one the reverse. The remaining
            // tests compare the values kept at binding time: if a record bound as tile 40 now
            // holds 41, the entry is freed rather than updated, ready for a fresh binding.
            const bool stale = r == nullptr || r->bPresent == 0
                || (b.nKind == kBindStanding && (r->nMeldKind != 0 || r->bInHand == 0))
                || (b.nKind == kBindLying && r->bInHand != 0 && r->nMeldKind == 0) || b.nFace != r->nFace
                || b.nSide != r->nSide || b.nTile != r->nTile || b.bLocked != r->bLocked || b.nPosition != r->nPosition
                || b.bRaised != r->bRaised || r->nObject != i;
            if (stale)
                Unbind(r, i);
        }
    }
    int FindFreeEntity() override
    {
        // The entry is only found, not reserved: until the caller sets its nKind, a second call
        // returns the same index.
        for (int i = 1; i < kBindings; ++i)
            if (bindings[static_cast<std::size_t>(i)].nKind == kBindFree
                && bindings[static_cast<std::size_t>(i)].pEntity)
                return i;
        rig.game.WriteLog("实体请求错误，已无空闲实体!");
        return 0;
    }
    TileBinding* GetBinding(int index) override
    {
        return index >= 0 && index < kBindings ? &bindings[static_cast<std::size_t>(index)] : nullptr;
    }
    int FindFreeControl() override
    {
        for (int i = 1; i < kControls; ++i) {
            CEngineControl* c = controls[static_cast<std::size_t>(i)];
            if (c != nullptr && !controlInUse[static_cast<std::size_t>(i)]) {
                // Unlike an entity, a control is reserved at once. Unbind gives it back through
                // the binding's nControl, so the caller has to store the index there.
                controlInUse[static_cast<std::size_t>(i)] = true;
                return i;
            }
        }
        return 0;
    }
    CEngineControl* GetTileControl(int index) override
    {
        return index > 0 && index < kControls ? controls[static_cast<std::size_t>(index)] : nullptr;
    }
    void BindTileControl(int binding) override { boundControls.push_back(binding); }
    void RebindAllControls() override { ++rebinds; }
    void PlayAppSound(int soundId, int flags) override { sounds.emplace_back(soundId, flags); }
    void SetAllOperationButtons(int on) override { operationButtons.push_back(on); }
    // The span views the vector itself, so a test that resizes chi invalidates spans taken
    // earlier.
    std::span<const std::int32_t> ChiCandidates() const override { return chi; }
    POINT CursorInView() const override { return cursor; }
    void ReleaseMouseCapture() override { ++captureReleases; }

    // ---- The table image ----
    void Keep() { std::memcpy(desc.GetTableImage().data(), &image, sizeof image); }

    // ---- The skin and the pool, as the game object loads and builds them ----
    void LoadSkin(const std::string& style = "Classic")
    {
        const bool compact = layout.IsCompact();
        // Both sizes of the large strip are registered under one name, so the lookup by name below
        // works for either layout.
        const std::pair<const char*, const char*> files[] = {
            { "mj_smallback0.bmp", "牌墙背面0" },
            { "mj_smallback1.bmp", "牌墙背面1" },
            { "mj_small0.bmp", "牌墙正面0" },
            { "mj_small1.bmp", "牌墙正面1" },
            { "mj_back0.bmp", "背面0" },
            { "mj_back1.bmp", "背面1" },
            { compact ? "mj_large800.bmp" : "mj_large1024.bmp", "正面大图" },
            { "mj_middle0.bmp", "正面中图0" },
            { "mj_middle1.bmp", "正面中图1" },
            { "mj_middle2.bmp", "正面中图2" },
            { "mj_middle3.bmp", "正面中图3" },
            { "mj_side0.bmp", "侧面0" },
            { "mj_side1.bmp", "侧面1" },
            { "mj_side2.bmp", "侧面2" },
            { compact ? "joker_large800.bmp" : "joker_large1024.bmp", "财神正面大图" },
            { "joker_middle0.bmp", "财神正面中图0" },
            { "joker_middle1.bmp", "财神正面中图1" },
            { "joker_middle2.bmp", "财神正面中图2" },
            { "joker_middle3.bmp", "财神正面中图3" },
        };
        for (const auto& [file, name] : files)
            rig.game.LoadImage(SkinFile(style, file), true, name, 0xFF00FF, 0);
        rig.game.LoadImage(SkinFile("Common", "数字1.pps"), true, "数字1", 0xFF00FF, 0);
        rig.game.LoadImage(SkinFile("Common", "两.pps"), true, "两", 0xFF00FF, 0);
        const std::int32_t large = rig.game.GetResourceManager().FindImageId("正面大图");
        const TileMetrics& m = layout.Metrics();
        for (TileBinding& b : bindings) {
            b = TileBinding {};
            // The entity waits outside the view at -100, -100. The source offset is the picture
            // number times the tile width: at width 54, picture 3 starts at pixel 162.
            b.pEntity = rig.game.CreateImageEntity(2, -100, -100, large, ImageOfTile(kNoTileId) * m.nLargeWidth, 0,
                m.nLargeWidth, m.nLargeHeight, "麻将", 0xFF00FF);
            b.nTile = -1;
        }
        // Control 0 stays null, matching its meaning of "no control".
        for (int i = 1; i < kControls; ++i)
            controls[static_cast<std::size_t>(i)] = rig.game.CreateControl();
    }

    // Runs the engine's passes for that long, 10 ms each.
    void Run(DWORD ms)
    {
        // Part steps round up: 100 ms makes ten passes, 15 ms makes two, 0 makes none.
        for (DWORD t = 0; t < ms; t += 10)
            rig.Pass(10);
    }
    // The reference is to the engine's own surface; a test that needs the picture after the table
    // is gone must copy it, as WallFrame does by returning a value.
    const PixelSurface& Frame() const { return *rig.game.GetPresentedSurface(); }

    int BoundCount() const
    {
        int n = 0;
        for (const TileBinding& b : bindings)
            n += b.nKind != kBindFree ? 1 : 0;
        return n;
    }

    // Declared first, so the engine is built before the members that use it and destroyed after
    // them.
    engine_testing::GameRig rig;
    // The test's working copy; edits reach desc only through Keep.
    rules::TableSnapshotRecord image {};
    CVariantTableDesc desc;
    CTableLayout layout;
    int ownChair = 0;
    int players = 4;
    bool lookerOn = false;
    std::array<TileBinding, kBindings> bindings {};
    std::array<CEngineControl*, kControls> controls {};
    std::array<bool, kControls> controlInUse {};
    std::vector<int> boundControls;
    int rebinds = 0;
    std::vector<std::pair<int, int>> sounds;
    std::vector<int> operationButtons;
    std::vector<std::int32_t> chi;
    POINT cursor {};
    int captureReleases = 0;
    // The game object's records.
    std::array<TileRecord, CWall::kRecords> wallRecords {};
    std::array<std::array<TileRecord, CHands::kRecordsPerHand>, CHands::kPositions> handRecords {};
    DragState drag { 0, 0, -1, 0, 0, 0, 0, 0, 0 };
    // Declaration order matters from here: each part takes references to records and parts that
    // must already exist, so the records precede their owner, wall precedes discards, discards
    // precedes flowers, and hands precedes melds.
    CWall wall { *this, wallRecords };
    CHands hands { *this, { handRecords[0], handRecords[1], handRecords[2], handRecords[3] }, drag };
    std::array<std::array<TileRecord, CDiscards::kPlaces>, CDiscards::kPositions> discardRecords {};
    std::array<TileRecord, CDiscards::kPositions> thrownRecords {};
    std::array<std::array<TileRecord, CFlowers::kPlaces>, CFlowers::kPositions> flowerRecords {};
    CDiscards discards { *this, wall, { discardRecords[0], discardRecords[1], discardRecords[2], discardRecords[3] },
        thrownRecords };
    CFlowers flowers { *this, discards, { flowerRecords[0], flowerRecords[1], flowerRecords[2], flowerRecords[3] } };
    CMelds melds { *this, hands };

private:
    TileRecord* RecordOf(const TileBinding& b)
    {
        // A wall index out of range, like an unknown kind at the end, yields null, which
        // ValidateBindings treats as stale.
        if (b.nKind == kBindWall)
            return b.nIndex >= 0 && b.nIndex < CWall::kRecords ? &wall.Record(b.nIndex) : nullptr;
        if (b.nKind == kBindStanding || b.nKind == kBindLying)
            return &hands.Record(b.nPosition, b.nIndex);
        if (b.nKind == kBindDiscard)
            return &discards.Discard(b.nPosition, b.nIndex);
        if (b.nKind == kBindThrown)
            return &discards.Thrown(b.nPosition);
        if (b.nKind == kBindFlower)
            return &flowers.Flower(b.nPosition, b.nIndex);
        return nullptr;
    }
    void Unbind(TileRecord* r, int i)
    {
        TileBinding& b = bindings[static_cast<std::size_t>(i)];
        // The record may already belong to another entry. If entry 5 is stale while the record
        // points at 12, clearing nObject would cut off the valid binding.
        if (r != nullptr && r->nObject == i)
            r->nObject = 0;
        b.nKind = kBindFree;
        b.nTile = kNoTileId;
        // The entity is kept for reuse, so the dimming of a locked tile must not pass to the next
        // tile shown with it.
        b.pEntity->SetBrightness(1.0);
        b.pEntity->SetBackColor(0xFF00FF);
        rig.game.ShowEntity(b.pEntity, 0);
        if (b.nControl != 0) {
            // The control is unbound and marked free before nControl is cleared, since both steps
            // find it by that index.
            rig.game.UnbindControl(controls[static_cast<std::size_t>(b.nControl)]->GetId());
            controlInUse[static_cast<std::size_t>(b.nControl)] = false;
            b.nControl = 0;
        }
    }
};

} // namespace table_testing
