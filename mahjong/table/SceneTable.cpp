/*
 * Connects the wall and the hands to the game scene by answering their host calls from it. The
 * tile records stay in the scene: the wall and hands receive spans over its storage and this
 * object as their host, so the scene must outlive it. Most methods forward directly; the others
 * supply a fallback, clamp a count or refresh the cached layout.
 */
#include "mahjong/table/SceneTable.h"

#include "mahjong/game/MJGameDesc.h"
#include "mahjong/game/MJScene.h"
#include "mahjong/game/SceneContext.h"

#include <algorithm>

namespace {

constexpr int kChiOperation = 3;

// Each span starts at a hand's first record and runs on for kRecordsPerHand, which relies on the
// scene keeping one hand's records contiguous.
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

} // namespace

CSceneTable::CSceneTable(CMJScene& scene)
    : m_scene(scene)
    , m_wall(*this, std::span<TileRecord, CWall::kRecords>(&scene.Wall(0), CWall::kRecords))
    , m_hands(*this, HandsOf(scene), scene.Drag())
{
}

CGameBase& CSceneTable::TableGame()
{
    return m_scene;
}

const CMJGameDesc& CSceneTable::TableDesc() const
{
    // Stands in while the scene has no description, so callers get a valid reference either way.
    static const CMJGameDesc kNoDescription;
    const CMJGameDesc* desc = m_scene.GetTableDesc();
    return desc != nullptr ? *desc : kNoDescription;
}

CSeatPositions CSceneTable::Seats() const
{
    // Built anew on each call, so a change of own chair or player count shows at the next call; a
    // copy held by a caller does not follow it.
    return CSeatPositions(m_scene.Context().GetMyChair(), m_scene.GetPlayerCount());
}

const CTableLayout& CSceneTable::Layout() const
{
    const bool compact = m_scene.Context().IsSmallScreen() != 0;
    const ImageRecord* bar = m_scene.GetImageRecordPtr(m_scene.ImageId(mjscene::IMG_SYSBAR_LEFT + 1));
    // The toolbar's height comes from its picture; the default serves while the picture has no
    // record or no positive height.
    const LONG toolbar = bar != nullptr && bar->height > 0 ? bar->height : kDefaultToolbarHeight;
    // The layout is rebuilt only when the screen size class or toolbar height differs. Callers get
    // a reference to the one cached object, so its contents can change under them at a later call.
    if (m_layout.IsCompact() != compact || m_layout.ToolbarHeight() != toolbar)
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

int CSceneTable::TileCount() const
{
    // The wall's span has kRecords entries, so a larger tile count from the scene is cut to stay
    // inside it.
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

std::span<const std::int32_t> CSceneTable::ChiCandidates() const
{
    const OperationRecord& chi = m_scene.Operation(kChiOperation);
    // Keeps the span within the candidate array: a count of -1 gives an empty span and 40 gives 32
    // entries. The span views the operation record itself, so later changes to that record show
    // through it.
    const std::size_t count = static_cast<std::size_t>(std::clamp(chi.nCount, 0, mjscene::kCandidates));
    return std::span<const std::int32_t>(chi.nCandidates.data(), count);
}

POINT CSceneTable::CursorInView() const
{
    return m_scene.GetMousePos();
}
