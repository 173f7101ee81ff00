/*
 * Gives the wall, hands, discards, flowers and melds one view of the table, backed by a CMJScene.
 * The tile records stay in the scene: the parts work on them through spans, so a change made on
 * either side is seen by the other. Requests for bindings, controls, sounds and buttons are passed
 * straight on to the scene, while seats, layout and chi candidates are derived from its current
 * state when asked for. The scene must therefore outlive this object.
 */
#include "mahjong/scene/SceneTable.h"

#include "mahjong/desc/MJGameDesc.h"
#include "mahjong/scene/MJScene.h"
#include "mahjong/scene/SceneContext.h"

#include <algorithm>

namespace {

// The same number as kChiButton, since each claim's operation record is numbered like its button.
constexpr int kChiOperation = 3;

// Each span starts at a hand's record 0 and runs over kRecordsPerHand records, so the scene must
// keep a hand's records next to each other in memory.
CHands::HandRecords HandsOf(CMJScene& scene)
{
    CHands::HandRecords hands {
        std::span<TileRecord, CHands::kRecordsPerHand>(&scene.Hand(0, 0), CHands::kRecordsPerHand),
        std::span<TileRecord, CHands::kRecordsPerHand>(&scene.Hand(1, 0), CHands::kRecordsPerHand),
        std::span<TileRecord, CHands::kRecordsPerHand>(&scene.Hand(2, 0), CHands::kRecordsPerHand),
        std::span<TileRecord, CHands::kRecordsPerHand>(&scene.Hand(3, 0), CHands::kRecordsPerHand),
    };
    return hands;
}

// The same for discards and flowers. Place has to return a reference into the scene, because the
// address of its result becomes the start of the span.
template <typename Records, int kPlaces, typename Place> Records PlacesOf(Place place)
{
    Records records {
        std::span<TileRecord, kPlaces>(&place(0), kPlaces),
        std::span<TileRecord, kPlaces>(&place(1), kPlaces),
        std::span<TileRecord, kPlaces>(&place(2), kPlaces),
        std::span<TileRecord, kPlaces>(&place(3), kPlaces),
    };
    return records;
}

} // namespace

// The parts are handed references to one another: discards to the wall, flowers to the discards,
// melds to the hands. Members are built in the order of their declaration, so the class must
// declare each part after the one it uses. The lambdas spell out TileRecord& because a deduced
// return type would yield a copy.
CSceneTable::CSceneTable(CMJScene& scene)
    : m_scene(scene)
    , m_wall(*this, std::span<TileRecord, CWall::kRecords>(&scene.Wall(0), CWall::kRecords))
    , m_hands(*this, HandsOf(scene), scene.Drag())
    , m_discards(*this, m_wall,
          PlacesOf<CDiscards::Records, CDiscards::kPlaces>([&](int p) -> TileRecord& { return scene.Discard(p, 0); }),
          std::span<TileRecord, CDiscards::kPositions>(&scene.Thrown(0), CDiscards::kPositions))
    , m_flowers(*this, m_discards,
          PlacesOf<CFlowers::Records, CFlowers::kPlaces>([&](int p) -> TileRecord& { return scene.Flower(p, 0); }))
    , m_melds(*this, m_hands)
{
}

CGameBase& CSceneTable::TableGame()
{
    return m_scene;
}

// Callers always get a usable reference: without a description from the scene they share one
// default-constructed object, which lives until the program ends.
const CMJGameDesc& CSceneTable::TableDesc() const
{
    static const CMJGameDesc kNoDescription;
    const CMJGameDesc* desc = m_scene.GetTableDesc();
    return desc != nullptr ? *desc : kNoDescription;
}

// Built anew on each call, so a changed chair or player count takes effect at once.
CSeatPositions CSceneTable::Seats() const
{
    return CSeatPositions(m_scene.Context().GetMyChair(), m_scene.GetPlayerCount());
}

// The layout is cached in m_layout and rebuilt only when an input it depends on has changed. The
// returned reference is to that one cache, so a later call can change what an earlier caller still
// holds.
const CTableLayout& CSceneTable::Layout() const
{
    const bool compact = m_scene.Context().IsSmallScreen() != 0;
    if (m_scene.LaysOutInViewPixels()) {
        // The classic table is laid out in its view's own pixels.
        LONG width = m_scene.SeatMap().GetViewWidth();
        LONG height = m_scene.SeatMap().GetViewHeight();
        // A view without a usable size, such as 0 by 0, is laid out at the world's size.
        if (width <= 0 || height <= 0) {
            width = CTableLayout::kWorldWidth;
            height = CTableLayout::kWorldHeight;
        }
        if (!m_layout.IsClassic() || m_layout.IsCompact() != compact || m_layout.Width() != width
            || m_layout.Height() != height)
            m_layout = CTableLayout::ForClassicView(width, height, compact);
        return m_layout;
    }
    // The toolbar height comes from the loaded bar picture; a missing picture or one of height 0
    // gives the default height.
    const ImageRecord* bar = m_scene.GetImageRecordPtr(m_scene.ImageId(mjscene::IMG_SYSBAR_LEFT + 1));
    const LONG toolbar = bar != nullptr && bar->height > 0 ? bar->height : kDefaultToolbarHeight;
    if (m_layout.IsClassic() || m_layout.IsCompact() != compact || m_layout.ToolbarHeight() != toolbar)
        m_layout = CTableLayout(compact, toolbar);
    return m_layout;
}

bool CSceneTable::IsLookerOn() const
{
    return m_scene.Context().IsLookOn() != 0;
}

std::uint32_t CSceneTable::RuleOptions() const
{
    return m_scene.GetRuleOptions();
}

// Capped at the number of records the wall's span holds, so that a larger count can't lead past
// its end.
int CSceneTable::TileCount() const
{
    return std::min(m_scene.GetTileCount(), CWall::kRecords);
}

void CSceneTable::ValidateBindings()
{
    m_scene.ValidateBindings();
}

int CSceneTable::FindFreeEntity()
{
    return m_scene.FindFreeEntity();
}

TileBinding* CSceneTable::GetBinding(int index)
{
    return m_scene.GetBinding(index);
}

int CSceneTable::FindFreeControl()
{
    return m_scene.FindFreeControl();
}

CEngineControl* CSceneTable::GetTileControl(int index)
{
    return m_scene.GetTileControl(index);
}

void CSceneTable::BindTileControl(int binding)
{
    m_scene.BindTileControl(binding);
}

void CSceneTable::RebindAllControls()
{
    m_scene.RebindAllControls();
}

void CSceneTable::PlayAppSound(int soundId, int flags)
{
    m_scene.PlayAppSound(soundId, static_cast<unsigned>(flags));
}

void CSceneTable::SetAllOperationButtons(int on)
{
    m_scene.SetAllOperationButtons(on);
}

// A view into the scene's chi record, not a copy, so it shows later changes to that record. The
// count is clamped first: -1 gives an empty span, and anything above kCandidates gives kCandidates
// entries.
std::span<const std::int32_t> CSceneTable::ChiCandidates() const
{
    const OperationRecord& chi = m_scene.Operation(kChiOperation);
    const std::size_t count = static_cast<std::size_t>(std::clamp(chi.nCount, 0, mjscene::kCandidates));
    return std::span<const std::int32_t>(chi.nCandidates.data(), count);
}

// Asked for the table layer, the one the pooled tile entities are created on.
POINT CSceneTable::CursorInView() const
{
    return m_scene.GetMousePosIn(mjscene::kLayerTable);
}
