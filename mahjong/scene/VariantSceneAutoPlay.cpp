// CVariantScene's auto-play: its weights, the toggle with its banner, chat
// line and table-wide mouse handlers, the step the clock runs, and the
// choice of the tile to throw.
#include "engine/input/ImageButton.h"
#include "engine/scene/ImageEntity.h"
#include "mahjong/autoplay/DiscardChoice.h"
#include "mahjong/desc/MJGameDesc.h"
#include "mahjong/notices/ChatColours.h"
#include "mahjong/scene/SceneContext.h"
#include "mahjong/scene/VariantScene.h"
#include "mahjong/table/TileHelpers.h"

#include <algorithm>
#include <cstdio>

using namespace mjscene;

namespace {

// Plays the own turn without the player: it switches auto-play on and off, answers offers on the
// clock's ticks and picks the tile to throw. The auto-play state counts time-out throws below this
// value and means on from it upwards, while the banner's visibility, where there is a banner,
// decides which way a toggle goes. AutoPlayStep takes offers through the same click handlers the
// player's buttons use, and otherwise throws what ChooseDiscard returns. The choice rests on the
// weights LoadAIWeights has read; until then they are all zero.
constexpr int kAutoPlayOn = 3;

// The format must hold exactly two %d, the tag's colour first and the text's second. A line longer
// than 255 bytes is cut off.
std::string SystemLine(const char* format)
{
    char text[256];
    std::snprintf(text, sizeof text, format, mjnotice::kSystemTagColour, mjnotice::kSystemTextColour);
    return text;
}

} // namespace

void CVariantScene::LoadAIWeights()
{
    const mjplay::AIWeights weights = mjplay::ReadAIWeights(Context().GetGameIniPath());
    // The copy has no bounds check: the weights read must not outnumber the kAutoPlayWeights
    // entries of m_weights.
    std::copy(weights.begin(), weights.end(), m_weights.begin());
}

void CVariantScene::ToggleAutoPlay()
{
    if (Context().IsLookOn() != 0)
        return;
    auto* banner = static_cast<CImageEntity*>(FindEntity(m_autoPlayBanner));
    // The banner is asked before the state because CountTimeOutThrow raises the state to 3 before
    // it calls here. With the banner still hidden, that call must switch on, though the state
    // already reads as on.
    const bool switchOn = banner != nullptr ? !banner->IsVisible() : AutoPlayState() < kAutoPlayOn;
    CImageButton* button = Button(VB_AUTOPLAY);
    if (switchOn) {
        if (banner != nullptr) {
            ShowEntity(banner, 1);
            if (banner->GetKind() == ENTITY_IMAGE)
                ApplyFrameAnimation(banner, 0, -1, 0, 0, 0, EventData(), 0);
        }
        Context().AppendChatText(SystemLine("<c=%d>[系统]<c=%d>游戏已进入系统托管状态，点击鼠标左键解除!\r\n"));
        SetAutoPlayState(kAutoPlayOn);
        // Any click on the table switches it off again, the toolbar button's included.
        SetMouseHandler(kInputClick, EV_AUTOPLAY_CLICK, 0);
        SetMouseHandler(kInputRightDown, EV_AUTOPLAY_RIGHT, 0);
        // The button's own entry is emptied while the table-wide handler listens; with both in
        // place one click could toggle twice.
        if (button != nullptr)
            button->SetClickEntry(HandlerEntry {});
    } else {
        if (banner != nullptr) {
            ShowEntity(banner, 0);
            StopEntityApplies(banner->GetId(), 0, 0);
        }
        Context().AppendChatText(SystemLine("<c=%d>[系统]<c=%d>系统托管终止!\r\n"));
        SetAutoPlayState(0);
        SetMouseHandler(kInputClick, 0, 0);
        SetMouseHandler(kInputRightDown, 0, 0);
        // The button gets its entry back, as the table-wide handlers are gone and it could not
        // start auto-play again without it.
        if (button != nullptr)
            button->SetClickEntry(HandlerEntry { EV_BTN_AUTOPLAY, EventData(), 0 });
    }
}

// From 0, the throws count 1, 2, 3, and the third toggles auto-play on. While it is on, the state
// goes from 3 to 4 and the toggle, finding the banner visible, switches it off and returns the
// state to 0.
void CVariantScene::CountTimeOutThrow()
{
    SetAutoPlayState(AutoPlayState() + 1);
    if (AutoPlayState() >= static_cast<std::uint32_t>(kAutoPlayOn))
        ToggleAutoPlay();
}

// A running auto-play keeps its state. Otherwise a leftover count, say 2, would let the first
// time-out of the new game switch it on.
void CVariantScene::ResetAutoPlayForStart()
{
    nAutoPlayTick = 0;
    const CEntity* banner = FindEntity(m_autoPlayBanner);
    if (banner == nullptr || !banner->IsVisible())
        SetAutoPlayState(0);
}

// Uses the same test as ToggleAutoPlay, so the toggle called here can only switch off.
void CVariantScene::StopAutoPlay()
{
    const CEntity* banner = FindEntity(m_autoPlayBanner);
    if (banner != nullptr ? banner->IsVisible() : AutoPlayState() >= static_cast<std::uint32_t>(kAutoPlayOn))
        ToggleAutoPlay();
}

// One step makes at most one decision, in a fixed order: hu, gang on a claim, peng, gang in the
// own turn, pass, then a throw. A chi is not taken; its offer ends in the pass.
void CVariantScene::AutoPlayStep()
{
    if (Context().IsLookOn() != 0)
        return;
    // An offer is a shown operation button that is enabled.
    auto enabled = [this](VariantButton which) {
        const CImageButton* button = Button(which);
        return button != nullptr && button->IsVisible() != 0 && button->IsEnabled() != 0;
    };
    // Acts only in the own turn or while a claim can be passed.
    if (PQ_GetPointTo() != kOwnClockTarget && !enabled(VB_PASS))
        return;
    // With an interval of 2 the first call stops here at tick 1; the second reaches 2, resets the
    // tick and acts.
    if (++nAutoPlayTick < nAutoPlayInterval)
        return;
    nAutoPlayTick = 0;

    if (enabled(VB_HU)) {
        OnHuClicked();
        return;
    }
    // Pass beside gang means a claim, settled by one click. Gang without pass goes on to the
    // search for its tile below.
    if (enabled(VB_GANG) && enabled(VB_PASS)) {
        OnGangClicked();
        return;
    }
    if (enabled(VB_PENG)) {
        OnPengClicked();
        return;
    }
    const bool drawnTile = Hand(kOwnPosition, 0).bPresent != 0;
    if (enabled(VB_GANG) && drawnTile) {
        // Select mode locks every tile that cannot make the gang: the last
        // one left open is the gang's tile.
        OnGangClicked();
        int gangSlot = -1;
        for (int slot = 0; slot <= LastStandingIndex(kOwnPosition); ++slot) {
            const TileRecord& record = Hand(kOwnPosition, slot);
            if (record.bPresent != 0 && record.bInHand != 0 && record.bLocked == 0)
                gangSlot = slot;
        }
        if (gangSlot < 0)
            return;
        const std::int32_t tile = Hand(kOwnPosition, gangSlot).nTile;
        const CMJGameDesc* desc = GetTableDesc();
        const TileContext context = desc != nullptr ? TileContext::From(*desc, GetRuleOptions()) : TileContext {};
        const int shape = ShapeOfTile(tile, context);
        const TileRecord* copy = nullptr;
        // Looks for another tile of the same shape through all hand slots, melded ones included,
        // because where that copy lies decides the gang: unmelded means a concealed gang, in a
        // peng an added one.
        for (int slot = 0; slot < GetHandSlots() && copy == nullptr; ++slot) {
            const TileRecord& other = Hand(kOwnPosition, slot);
            if (other.bPresent != 0 && other.nTile != tile && ShapeOfTile(other.nTile, context) == shape)
                copy = &other;
        }
        if (copy == nullptr)
            return;
        if (copy->nMeldKind == kMeldNone && IsConcealedGangRefused(tile))
            OnGangClicked(); // the selection closed again: the turn goes on without the gang
        else if (copy->nMeldKind == kMeldNone)
            ExecuteGangB(tile);
        else if (copy->nMeldKind == kMeldPeng)
            ExecuteGangC(tile);
    }
    if (enabled(VB_PASS)) {
        OnPassClicked();
        return;
    }
    // Nothing to throw without a drawn tile. This also ends the step when a gang above has left
    // the slot empty.
    if (Hand(kOwnPosition, 0).bPresent == 0)
        return;
    const int myChair = Context().GetMyChair();
    // While another chair has a joker run, the drawn tile goes straight out and no choice is made.
    for (int chair = 0; chair < 4; ++chair) {
        if (chair != myChair && nJokerRun[static_cast<std::size_t>(chair)] > 0) {
            ThrowTile(0);
            return;
        }
    }
    const int k = ChooseDiscard();
    // A flower is exchanged for a replacement, not thrown. The index is used unchecked, so the
    // choice must name a valid slot.
    if (TestFlower(Hand(kOwnPosition, k).nTile) != 0)
        ReplaceFlower(k);
    else
        ThrowTile(k);
}

int CVariantScene::ChooseDiscard()
{
    const CMJGameDesc* desc = GetTableDesc();
    const TileContext context = desc != nullptr ? TileContext::From(*desc, GetRuleOptions()) : TileContext {};
    mjplay::DiscardTable table;
    for (int position = 0; position < kPositions; ++position) {
        const auto p = static_cast<std::size_t>(position);
        // The spans look straight at the scene's records without copying, so each position's
        // records must lie in one unbroken row of the stated length.
        table.hands[p] = std::span<const TileRecord>(&Hand(position, 0), kHandPlaces);
        table.discards[p] = std::span<const TileRecord>(&Discard(position, 0), kDiscardPlaces);
    }
    mjplay::AIWeights weights {};
    std::copy(m_weights.begin(), m_weights.end(), weights.begin());
    return mjplay::ChooseDiscard(weights, table, kOwnPosition, GetHandSize(), context);
}

// Only null pointers are caught. Each array is copied at its full fixed length, so a shorter one
// would be read past its end.
int CVariantScene::ScoreDiscard(
    const std::int32_t* ids, const std::int32_t* remaining, const std::int32_t* exposed, int k)
{
    if (ids == nullptr || remaining == nullptr || exposed == nullptr)
        return 0;
    const CMJGameDesc* desc = GetTableDesc();
    const TileContext context = desc != nullptr ? TileContext::From(*desc, GetRuleOptions()) : TileContext {};
    mjplay::AIWeights weights {};
    std::copy(m_weights.begin(), m_weights.end(), weights.begin());
    mjplay::CandidateList candidates {};
    mjplay::ShapeCounts unseen {};
    mjplay::SuitCounts suits {};
    std::copy_n(ids, candidates.size(), candidates.begin());
    std::copy_n(remaining, unseen.size(), unseen.begin());
    std::copy_n(exposed, suits.size(), suits.begin());
    return mjplay::ScoreDiscard(weights, candidates, unseen, suits, k, context);
}
