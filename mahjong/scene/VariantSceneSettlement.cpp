// CVariantScene's result panel: the hand's result drawn on the settlement
// plane, and its close, which clears the table for the next hand.
#include "client/ui/SeatLabels.h"
#include "engine/input/ImageButton.h"
#include "engine/scene/CanvasEntity.h"
#include "foundation/DailyLog.h"
#include "mahjong/desc/MJGameDesc.h"
#include "mahjong/desc/VariantTableDesc.h"
#include "mahjong/notices/GameOverFlag.h"
#include "mahjong/scene/SceneContext.h"
#include "mahjong/scene/VariantScene.h"
#include "mahjong/settlement/SettlementLayout.h"
#include "rules/TableRecords.h"

#include <string_view>

using namespace mjscene;

namespace {

constexpr int kFontSize = 12;
constexpr int kFontWeight = 400;
constexpr int kByteWidth = kFontSize / 2;
constexpr LONG kButtonBelowCentre = 105;

// The text as it stands: the renderer reads "<...>" as mark-up, so every '<'
// is drawn on its own (a lone '<' is no tag) and the rest after it.
void DrawPlainText(CCanvasEntity& plane, int x, int y, std::string_view text)
{
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t open = text.find('<', start + 1);
        const std::size_t end = open == std::string_view::npos ? text.size() : open;
        const std::string_view piece = text.substr(start, end - start);
        if (piece.front() == '<') {
            plane.DrawText(x + kByteWidth * static_cast<int>(start), y, "<");
            if (piece.size() > 1)
                plane.DrawText(x + kByteWidth * static_cast<int>(start + 1), y, piece.substr(1));
        } else {
            plane.DrawText(x + kByteWidth * static_cast<int>(start), y, piece);
        }
        start = end;
    }
}

} // namespace

void CVariantScene::ShowSettlement(const rules::GameResultRecord& record)
{
    CEntity* entity = FindEntity(m_settlementPanel);
    if (entity == nullptr || entity->GetKind() != ENTITY_PLANE)
        return;
    auto& plane = static_cast<CCanvasEntity&>(*entity);
    plane.Clear();
    const PictureCell picture = GetPictureByName("结算", 0);
    plane.DrawPicture(0, 0, picture, picture.width, picture.height, 0.0, 1.0, 0xFF00FF);
    plane.SetFont(kFontSize, kFontWeight, "宋体");

    std::array<std::string, 4> names;
    for (int chair = 0; chair < 4; ++chair)
        names[static_cast<std::size_t>(chair)] = Context().GetSeatName(chair);
    const int ownChair = Context().IsLookOn() != 0 ? -1 : Context().GetMyChair();
    for (const mjplay::SettlementText& text : mjplay::LayoutSettlement(record, names, ownChair)) {
        plane.SetTextColor(text.colour);
        DrawPlainText(plane, text.x, text.y, text.text);
    }

    const SIZE size = LayoutSize();
    ShowEntity(&plane, 1);
    MoveEntityTo(&plane, size.cx / 2, size.cy / 2);
    plane.Refresh();
    if (CImageButton* ok = Button(VB_SETTLEMENT_OK)) {
        ok->MoveTo(size.cx / 2, size.cy / 2 + kButtonBelowCentre);
        ShowImageButton(*ok, 1);
    }
    // The line a run waits for before it takes its picture of the table.
    ::WriteLog(
        "CVariantScene::ShowSettlement: the result panel is shown (winner %d)", static_cast<int>(record.nWinner));
}

void CVariantScene::ShowSettlement(NoticeBody result)
{
    // The dispatcher has the table description keep the result whole before
    // the hand's end runs (a short or bad one never gets here): that record is drawn.
    (void)result;
    if (const auto* desc = dynamic_cast<const CVariantTableDesc*>(GetTableDesc()))
        ShowSettlement(desc->GetResult());
}

void CVariantScene::CloseSettlement()
{
    // Nothing without the window around the table; a hand that started
    // meanwhile keeps its table.
    if (Context().HasMainWindow() == 0 || Context().IsGameRunning() != 0 || PlayingFlag() != 0)
        return;
    if (CMJGameDesc* desc = GetTableDesc())
        desc->SetTableState(0);
    ResetTable();
    if (CSeatLabels* labels = Context().GetSeatLabels())
        labels->SetAllDealerMarks(FALSE);

    if (CEntity* centre = FindEntity(CentrePlane()))
        ShowEntity(centre, 0);
    StateBlock().bClockShown = 0;
    DrawClock();
    Table().Stake().Hide(*this);
    HideDice();
    Relayout(kRelayoutAll);
    for (const LONG id : { m_jokerMarkers[0], m_jokerMarkers[1], m_claimedTileArrow }) {
        if (CEntity* hidden = FindEntity(id))
            ShowEntity(hidden, 0);
    }

    if (Context().IsLookOn() != 0)
        return;
    ShowOperationBar(0);
    if (!mjnotice::IsGameOver()) {
        if (CImageButton* start = Button(VB_START))
            ShowImageButton(*start, 1);
    }
}
