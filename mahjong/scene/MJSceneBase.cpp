/*
 * Holds the table's state in fixed arrays and answers questions about it for the layers built on
 * top: which tile counts as a flower or joker, where a chair sits on the screen, where the centre
 * and clock lie. Game facts come from the table description, fetched through the context at each
 * use and possibly null, so the methods fall back to neutral results without it. Echoes of sent
 * requests are filtered by code and logged with running counts. Positions and indexes are
 * range-checked before the arrays are touched, because their accessors throw on a bad index.
 */
#include "mahjong/scene/MJSceneBase.h"

#include "mahjong/desc/MJGameDesc.h"
#include "mahjong/scene/SceneContext.h"
#include "mahjong/table/TileHelpers.h"
#include "platform/base/WireReader.h"
#include "rules/TileRules.h"

#include <algorithm>
#include <cstring>

using namespace mjscene;

namespace {

// The echoes the game keeps: the throw, the catch and the claims it sent.
constexpr std::int32_t kRecordedCodes[] = { 221170, 229080, 229185, 229190, 229195, 229197, 229199 };
// The chair is the body's 12th word.
constexpr std::size_t kChairWordOffset = 11 * 4;

} // namespace

// The context starts as the detached one, so m_context can be dereferenced before SetContext is
// called. The player count of 4 is needed from the start too, since ChairToPosition gives -1 for
// every chair while the count is 0.
CMJSceneBase::CMJSceneBase(CEngineClock* clock)
    : CGameBase(clock)
    , m_context(&DetachedSceneContext())
{
    ClearTableData();
    m_seatMap.SetPlayerCount(4);
    m_seatMap.SetLayoutWordA(4);
    m_seatMap.SetLayoutWordB(1);
}

CMJSceneBase::~CMJSceneBase() = default;

void CMJSceneBase::ClearTableData()
{
    m_wall.fill(TileRecord {});
    for (auto& hand : m_hands)
        hand.fill(TileRecord {});
    for (auto& discards : m_discards)
        discards.fill(TileRecord {});
    for (auto& flowers : m_flowers)
        flowers.fill(TileRecord {});
    m_thrown.fill(TileRecord {});
    m_drag = DragState {};
    // 0 is a valid number for a source, so "no drag" is marked with -1 after the reset.
    m_drag.nSource = -1;
    m_state = TableStateBlock {};
    m_operations.fill(OperationRecord {});
    // Only the stored ids are forgotten here; this does not stop a running timer. The recorded
    // echoes and their counts are left alone as well and have their own reset.
    m_proxyCatchTimer = 0;
    m_proxyThrowTimer = 0;
}

CMJGameDesc* CMJSceneBase::GetTableDesc() const
{
    return m_context->GetTableDesc();
}

bool CMJSceneBase::IsRecordedCode(std::int32_t code)
{
    return std::find(std::begin(kRecordedCodes), std::end(kRecordedCodes), code) != std::end(kRecordedCodes);
}

// Codes outside the kept list go to OnOtherEcho and touch no count. For the rest, the count is
// raised before it is copied, so sequence numbers start at 1 after a clear.
void CMJSceneBase::RecordNotice(std::int32_t code, std::span<const std::uint8_t> body)
{
    if (!IsRecordedCode(code)) {
        OnOtherEcho(code, body);
        return;
    }
    ++m_recordedCount;
    RecordedNotice record;
    // A body too short to name a chair names none (-1), so it never counts as the own.
    CWireReader reader(body.data(), body.size());
    std::int32_t chair = -1;
    // The chair sits at byte 44 and takes 4 bytes, so a body of 47 bytes or fewer leaves it at -1.
    if (!reader.Skip(kChairWordOffset) || !reader.I32(chair))
        chair = -1;
    record.nChair = chair;
    record.nSequence = m_recordedCount;
    record.nCode = code;
    // The smaller of the two sizes is copied: a longer body is cut to the record's room, and a
    // shorter one leaves the rest of the record as it was initialised.
    std::memcpy(record.body.data(), body.data(), std::min(body.size(), record.body.size()));
    if (record.nChair == m_context->GetMyChair())
        ++m_ownRecordedCount;
    m_recorded.push_back(record);
}

void CMJSceneBase::ClearRecordedNotices()
{
    m_recordedCount = 0;
    m_ownRecordedCount = 0;
    m_recorded.clear();
}

// Built on the first call and kept for the rest of the program, so the returned reference stays
// valid and is shared by all tables that do not override this.
const rules::TileRuleCallbacks& CMJSceneBase::GetTileRules() const
{
    static const rules::TileRuleCallbacks standard = rules::DefaultTileRuleCallbacks();
    return standard;
}

// Without a table description there are no jokers to test against, and the answer is 0. The joker
// tests below follow the same rule.
int CMJSceneBase::TestFlower(std::int32_t tile)
{
    const CMJGameDesc* desc = GetTableDesc();
    return desc
        ? GetTileRules().IsFlowerTile(tile, desc->GetFirstJokerTile(), desc->GetSecondJokerTile(), GetRuleOptions())
        : 0;
}

int CMJSceneBase::TestJoker(std::int32_t tile)
{
    const CMJGameDesc* desc = GetTableDesc();
    return desc
        ? GetTileRules().IsJokerTile(tile, desc->GetFirstJokerTile(), desc->GetSecondJokerTile(), GetRuleOptions())
        : 0;
}

int CMJSceneBase::TestJokerSubstitute(std::int32_t tile)
{
    const CMJGameDesc* desc = GetTableDesc();
    return desc ? GetTileRules().IsJokerSubstitute(
               tile, desc->GetFirstJokerTile(), desc->GetSecondJokerTile(), GetRuleOptions())
                : 0;
}

bool CMJSceneBase::GetHandRect(int position, RECT& rect)
{
    // The hands are laid out by the table's layout; until then no hand has a place.
    (void)position;
    rect = RECT {};
    return false;
}

int CMJSceneBase::GetCentreTopOffset() const
{
    return m_context->IsSmallScreen() ? 10 : 30;
}

// The const_cast is there because the world size getters are not const. In a 744 x 710 world with
// the default 212 x 120 centre and an offset of 30, the result is left 266, top 265, right 478,
// bottom 385.
void CMJSceneBase::GetTableCentreRect(RECT& rect) const
{
    const LONG worldWidth = const_cast<CMJSceneBase*>(this)->GetWorldWidth();
    const LONG worldHeight = const_cast<CMJSceneBase*>(this)->GetWorldHeight();
    rect.left = worldWidth / 2 - GetCentreWidth() / 2;
    rect.top = worldHeight / 2 - GetCentreHeight() / 2 - GetCentreTopOffset();
    rect.right = rect.left + GetCentreWidth();
    rect.bottom = rect.top + GetCentreHeight();
}

int CMJSceneBase::LastStandingIndex(int position)
{
    if (position < 0 || position >= kPositions)
        return -1;
    int last = -1;
    // The scan runs to the end because empty or melded places may lie between standing tiles. The
    // second bound matters when an override of GetHandSlots returns more than the array holds, as
    // Hand would then throw.
    for (int slot = 0; slot < GetHandSlots() && slot < kHandPlaces; ++slot) {
        const TileRecord& record = Hand(position, slot);
        if (record.bPresent != 0 && record.bInHand != 0 && record.nMeldKind == kMeldNone)
            last = slot;
    }
    return last;
}

void CMJSceneBase::SortHand(int position, int first, int last)
{
    if (position < 0 || position >= kPositions)
        return;
    const CMJGameDesc* desc = GetTableDesc();
    // Without a description the sort still runs, with a default tile context. The leading :: below
    // picks the free function over this method.
    const TileContext tiles = desc != nullptr ? TileContext::From(*desc, GetRuleOptions()) : TileContext {};
    ::SortHand(m_hands.at(static_cast<std::size_t>(position)), first, last, tiles);
}

// With four players and own chair 1, chair 1 maps to 3, chair 2 to 0, chair 0 to 2 and chair 3 to
// 1. The tests run in order, so with two players the other chair is taken by the first neighbour
// test and gets 0.
int CMJSceneBase::ChairToPosition(int chair) const
{
    const int n = GetPlayerCount();
    if (n <= 0)
        return -1;
    const int own = m_context->GetMyChair();
    if (chair == own)
        return 3;
    if (chair == (own + 1) % n)
        return 0;
    // In C++ -1 % 4 is -1, so n is added before the second modulo: own chair 0 of four gives 3.
    if (chair == ((own - 1) % n + n) % n)
        return 2;
    if (chair == (own + 2) % 4)
        return 1;
    return -1;
}

int CMJSceneBase::GetDealerChair()
{
    const CMJGameDesc* desc = GetTableDesc();
    return desc ? desc->GetDealerChair() : 0;
}

void CMJSceneBase::SetClaimState(std::int32_t state)
{
    if (m_state.nClaimState == state)
        return;
    // The new state is stored before the rebind, so that controls bound now read it. An unchanged
    // state returns above and costs no rebind.
    m_state.nClaimState = state;
    RebindAllControls();
}

// The square is centred vertically on the table centre. For a centre of left 266, top 265 and
// bottom 385 it spans 276 to 341 across and 293 to 358 down, as 65 / 2 rounds down to 32.
void CMJSceneBase::GetClockRect(RECT& rect) const
{
    RECT centre {};
    GetTableCentreRect(centre);
    constexpr LONG kSide = 65;
    rect.left = centre.left + 10;
    rect.top = (centre.top + centre.bottom) / 2 - kSide / 2;
    rect.right = rect.left + kSide;
    rect.bottom = rect.top + kSide;
}

void CMJSceneBase::ResetStateBlock()
{
    // This writes the block directly, past SetClaimState, so no control is rebound by it.
    m_state = TableStateBlock {};
}

std::int32_t CMJSceneBase::PQ_GetPointTo() const
{
    // An odd target is only logged; the caller still receives it unchanged.
    if (m_state.nClockTarget % 2 == 1)
        WriteLog("Error:PQ_GetPointTo():nPointTo%2==1");
    return m_state.nClockTarget;
}

void CMJSceneBase::PlayAppSound(int soundId, unsigned flags)
{
    m_context->PlaySoundRes(soundId, flags);
}

// Standing and lying bindings share one hand record, and a thrown tile ignores the index. The
// pointer leads into this object's own arrays, so it stays valid as long as the object does, but
// ClearTableData empties the record behind it.
TileRecord* CMJSceneBase::FindRecord(std::int32_t kind, std::int32_t position, std::int32_t index)
{
    const bool inPositions = position >= 0 && position < kPositions;
    switch (kind) {
    case kBindWall:
        return index >= 0 && index < kWallPlaces ? &m_wall[static_cast<std::size_t>(index)] : nullptr;
    case kBindStanding:
    case kBindLying:
        return inPositions && index >= 0 && index < kHandPlaces ? &Hand(position, index) : nullptr;
    case kBindFlower:
        return inPositions && index >= 0 && index < kFlowerPlaces ? &Flower(position, index) : nullptr;
    case kBindDiscard:
        return inPositions && index >= 0 && index < kDiscardPlaces ? &Discard(position, index) : nullptr;
    case kBindThrown:
        return inPositions ? &Thrown(position) : nullptr;
    default:
        return nullptr;
    }
}
