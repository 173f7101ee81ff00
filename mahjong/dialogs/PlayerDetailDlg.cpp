/*
 * Shows one player's record in a pop-up. Fill copies the record, loads the portrait from that copy
 * and writes the texts; OnPaint draws the portrait from the image list. The refresh command takes
 * the user id from the same copy and posts a request to the hall without waiting, so the texts
 * change only when Fill is called again. Closing merely hides the window, and the copied record
 * stays.
 */
#include "mahjong/dialogs/PlayerDetailDlg.h"

#include "client/app/GameApp.h"
#include "client/hall/HallRecordTypes.h"
#include "client/panes/PopupParts.h"
#include "client/ui/AppTextHelpers.h"
#include "client/ui/SkinButton.h"
#include "client/ui/SkinLibrary.h"
#include "foundation/DailyLog.h"
#include "platform/base/GbkText.h"
#include "platform/hall/HallLink.h"
#include "platform/ui/DrawContext.h"
#include "resources/DialogIds.h"
#include "resources/Dialogs.h"
#include "resources/SoundIds.h"

#include <cstdio>

namespace {

const platform::ui::DialogTemplate& DetailTemplate()
{
    return *resources::FindDialogTemplate(CPlayerDetailDlg::kTemplateId);
}

template <std::size_t N> std::string FieldText(const char (&field)[N])
{
    // N is deduced from the array, so the size of the whole field goes along as the limit for the
    // conversion.
    return platform::GbkFromField(field, N);
}

std::string Decimal(long long value)
{
    return std::to_string(value);
}

} // namespace

CPlayerDetailDlg::CPlayerDetailDlg(CGameApp* app, QWidget* parent)
    : platform::ui::Dialog(DetailTemplate(), parent)
    , m_app(app)
{
}

CPlayerDetailDlg::~CPlayerDetailDlg() = default;

void CPlayerDetailDlg::OnInitDialog()
{
    skinppSetDialogEraseBkgnd(this, 1);
    for (const int id : { resources::IDC_DETAIL_CLOSE, resources::IDC_DETAIL_REFRESH })
        if (popup_parts::SubclassLink(this, id) == nullptr)
            WriteLog("CPlayerDetailDlg: the template has no link %d", id);
}

std::string CPlayerDetailDlg::RateText(long long part, long long games, const char* none)
{
    // Without games the division has no meaning, so the caller's own text is returned. Otherwise 1
    // of 3 games gives "33.33%".
    if (games <= 0)
        return none;
    char text[32];
    std::snprintf(text, sizeof text, "%.2f%%", static_cast<double>(part) / static_cast<double>(games) * 100.0);
    return text;
}

void CPlayerDetailDlg::LoadPortrait()
{
    // A fresh list drops the previous player's picture, so whichever image is added below gets
    // index 0, the index that OnPaint and Portrait use.
    m_portrait = platform::ui::ImageList(kPortraitSide, kPortraitSide);
    // The record's own portrait number names the file, inside the hall's portrait folder.
    const QImage picture = popup_parts::LoadPortraitFile(m_record.nPortraitId, QImage());
    if (!picture.isNull())
        m_portrait.AddMasked(picture, kPortraitMask);
    else
        m_portrait.Add(CSkinButton::LoadIconResource(kNoPortraitIcon));
}

void CPlayerDetailDlg::Fill(const PlayerRecord& record)
{
    // The copy comes first because LoadPortrait takes the portrait number from m_record.
    m_record = record;
    LoadPortrait();
    const PlayerRecord& r = m_record;
    // The first operand is widened so that the whole sum is done in long long. Draws count as
    // games: 6 wins, 3 losses and 1 draw make a win rate of 60.00%.
    const long long games = static_cast<long long>(r.nWins) + r.nLosses + r.nDraws;
    using namespace resources;
    SetControlText(IDC_DETAIL_NAME, FieldText(r.szUserName));
    SetControlText(IDC_DETAIL_NICKNAME, FieldText(r.szNickName));
    SetControlText(IDC_DETAIL_WEALTH, GetWealthTitle(r.nSilver));
    SetControlText(IDC_DETAIL_SILVER, Decimal(r.nSilver) + "两");
    SetControlText(IDC_DETAIL_LEVEL, FieldText(r.szLevelName));
    SetControlText(IDC_DETAIL_SCORE, Decimal(r.nScore));
    SetControlText(IDC_DETAIL_EXPERIENCE, Decimal(r.nExperience));
    SetControlText(IDC_DETAIL_BREAK_RATE, RateText(r.nBreakCount, games, "0.00%"));
    SetControlText(IDC_DETAIL_NET_SPEED, Decimal(r.nNetSpeed));
    SetControlText(IDC_DETAIL_WINS, Decimal(r.nWins));
    SetControlText(IDC_DETAIL_LOSSES, Decimal(r.nLosses));
    SetControlText(IDC_DETAIL_DRAWS, Decimal(r.nDraws));
    SetControlText(IDC_DETAIL_WIN_RATE, RateText(r.nWins, games, "100%"));
    SetControlText(IDC_DETAIL_FRIEND, r.nFriend ? "是" : "");
    SetControlText(IDC_DETAIL_UNWELCOME, r.nUnwelcome ? "是" : "");
    SetControlText(IDC_DETAIL_WATCHING, FieldText(r.szWatching));
}

void CPlayerDetailDlg::OnPaint(platform::ui::DrawContext& dc)
{
    dc.FillSolidRect(ClientRect(), 0xFFFFFF);
    // The list is empty until the first Fill, and then only the white background is painted.
    if (m_portrait.Count() > 0)
        m_portrait.Draw(dc, 0, kPortraitX, kPortraitY);
}

void CPlayerDetailDlg::OnCommand(int id)
{
    CGameApp* app = m_app;
    switch (id) {
    case resources::IDC_DETAIL_CLOSE:
        releaseMouse();
        // Closing works without an application, only silently; the refresh below does nothing
        // without one.
        if (app != nullptr)
            app->PlaySoundRes(resources::IDW_CLICK, resources::kSoundAsync);
        hide();
        break;
    case platform::ui::IDCANCEL:
        // Esc hides the dialog without the click sound, and the base handler does not see it.
        hide();
        break;
    case resources::IDC_DETAIL_REFRESH:
        releaseMouse();
        if (app == nullptr)
            break;
        app->PlaySoundRes(resources::IDW_CLICK, resources::kSoundAsync);
        if (app->IsHallWindowAlive()) {
            const HWND frame = app->GetMainWindowHandle();
            app->HallLink()->PostMessage(
                app->GetHallWindow(), frame, WM_HALL_PLAYER_INFO, frame, static_cast<LPARAM>(m_record.nUserId));
        }
        break;
    default:
        platform::ui::Dialog::OnCommand(id);
        break;
    }
}
