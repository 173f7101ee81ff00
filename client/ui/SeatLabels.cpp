/*
 * Keeps, lays out and draws the name plates around the table and assigns each player a voice
 * folder. CopySeatInfo fills the plates from the seat records and then runs PickVoices; RefreshAll
 * resets the flags and sends each shown plate through RedrawPlate, which paints it here or leaves
 * it to the game. The plates are indexed by screen position, so chair numbers go through
 * ChairToPosition first. Seats, program folder and voice lists come from what was set on the
 * object, else from the running application.
 */
#include "client/ui/SeatLabels.h"

#include "client/app/GameApp.h"
#include "client/app/MainFramePanes.h"
#include "client/records/SeatTables.h"
#include "client/ui/GameTableView.h"
#include "client/ui/SkinLibrary.h"
#include "platform/ui/DrawContext.h"
#include "platform/ui/Fonts.h"

#include <cstdio>
#include <cstring>

namespace {

// Copies a text into a fixed field, cut short rather than overrun.
template <std::size_t N> void CopyField(char (&field)[N], const std::string& text)
{
    std::snprintf(field, N, "%s", text.c_str());
}

} // namespace

CSeatLabels::CSeatLabels(SeatMapHost* host)
    : CSeatMap(host)
{
    // A virtual call in a constructor runs this class's version, even if a derived class overrides
    // CreateFonts.
    CreateFonts();
}

CSeatLabels::~CSeatLabels() = default;

std::int32_t CSeatLabels::VoiceKindOf(const PlayerRecord& record)
{
    // The hall keeps the seat's voice kind in the word after the nickname.
    return record.nHallWord68;
}

int CSeatLabels::TextAngle(int position)
{
    return position == 0 ? 90 : position == 2 ? -90 : 0;
}

void CSeatLabels::CreateFonts()
{
    const QFont base = platform::ui::MakeFont("宋体", 9);
    for (int position = 0; position < kPositions; ++position) {
        QFont normal = base;
        // The pixel size replaces the size given to MakeFont, so the text keeps its height
        // whatever the screen's dots per inch.
        normal.setPixelSize(kNormalFontPixels);
        normal.setBold(false);
        QFont bold = base;
        bold.setPixelSize(kBoldFontPixels);
        bold.setBold(true);
        m_normalFonts[static_cast<std::size_t>(position)] = normal;
        m_boldFonts[static_cast<std::size_t>(position)] = bold;
    }
}

bool CSeatLabels::IsShownPosition(int position) const
{
    // With three players position 1 stays without a plate; any other count shows all the
    // positions.
    return position >= 0 && position < kPositions && !(position == 1 && GetPlayerCount() == 3);
}

void CSeatLabels::DrawAll(platform::ui::DrawContext& dc)
{
    for (int position = 0; position < kPositions; ++position)
        if (IsShownPosition(position))
            DrawPlate(dc, position);
}

void CSeatLabels::LoadDealerMark()
{
    const SkinBitmap mark = skinppGetBitmapRes("MJ_ZHUANG");
    // Without the bitmap the mark becomes a null image, which makes DrawPlate leave the mark out.
    m_dealerMark = mark ? *mark : QImage();
}

const CSeatTables* CSeatLabels::Seats() const
{
    if (m_seats)
        return m_seats;
    const CGameApp* app = CGameApp::Current();
    return app ? &app->Seats() : nullptr;
}

std::string CSeatLabels::ProgramFolder() const
{
    if (!m_programFolder.empty())
        return m_programFolder;
    const CGameApp* app = CGameApp::Current();
    return app ? app->GetExeDir() : std::string();
}

int CSeatLabels::ListVoices(std::vector<std::string>& first, std::vector<std::string>& second) const
{
    if (m_voiceLister)
        return m_voiceLister(first, second);
    // The -1 tells of no application; PickVoices ignores the result and goes by whether the lists
    // are empty.
    CGameApp* app = CGameApp::Current();
    return app ? app->ListVoiceFolders(first, second) : -1;
}

void CSeatLabels::CopySeatInfo()
{
    const CSeatTables* seats = Seats();
    if (seats == nullptr)
        return;
    for (int position : { 3, 0, 1, 2 }) {
        if (!IsShownPosition(position))
            continue;
        // A seat without a record is skipped, so its plate keeps what it held before.
        const PlayerRecord* record = seats->Seat(PositionToChair(position));
        if (record == nullptr)
            continue;
        SeatPlate& plate = Plate(position);
        plate.nChair = record->nChair;
        plate.nUserId = record->nUserId;
        plate.nVoiceKind = VoiceKindOf(*record);
        CopyField(plate.szName, record->szUserName);
    }
    // This has to come after the loop, because the choice depends on the voice kinds just copied.
    PickVoices();
}

void CSeatLabels::PickVoices()
{
    std::vector<std::string> lists[2];
    ListVoices(lists[0], lists[1]);
    // With no voices at all the plates keep their earlier folders.
    if (lists[0].empty() && lists[1].empty())
        return;
    const std::string base = ProgramFolder() + "sound\\";
    // The first folder of each list is remembered before any are taken out, to serve players left
    // over once the list runs empty.
    const std::string fallbacks[2]
        = { lists[0].empty() ? std::string() : lists[0].front(), lists[1].empty() ? std::string() : lists[1].front() };
    for (int chair = 0; chair < GetPlayerCount(); ++chair) {
        const int position = ChairToPosition(chair);
        if (position < 0 || position >= kPositions)
            continue;
        SeatPlate& plate = Plate(position);
        // The kind is used as an index into the two lists, so other values must not get past here.
        if (plate.nVoiceKind != 0 && plate.nVoiceKind != 1)
            continue;
        std::vector<std::string>& list = lists[plate.nVoiceKind];
        std::string folder = fallbacks[plate.nVoiceKind];
        if (!list.empty()) {
            // A folder is removed once picked, so players of one kind get different voices while
            // the list lasts. With two folders and three such players, the first two take one each
            // and the third gets the remembered first folder again.
            const std::size_t index = m_random->Below(static_cast<std::uint32_t>(list.size()));
            folder = list[index];
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
        }
        CopyField(plate.szVoiceFolder, base + folder + "\\");
    }
}

bool CSeatLabels::GetPlateRect(int position, RECT& rect)
{
    // Cleared first, so a caller that gets false holds an empty rectangle.
    rect = RECT {};
    CSeatPlateGame* game = GetDesc();
    RECT hand {};
    if (game == nullptr || position < 0 || position >= kPositions || !game->GetHandRect(position, hand))
        return false;
    const int a = game->GetPlateLength();
    const int b = game->GetPlateThickness();
    const int handWidth = hand.right - hand.left;
    const int handHeight = hand.bottom - hand.top;
    // The plate touches one edge of the hand, centred along it: right, bottom, left and top for
    // positions 0 to 3. For position 0 with length 250 and a hand from top 100 to bottom 500, the
    // plate runs from 175 to 425.
    switch (position) {
    case 0:
        rect.left = hand.right;
        rect.right = hand.right + b;
        rect.top = hand.top + (handHeight - a) / 2;
        rect.bottom = rect.top + a;
        break;
    case 1:
        rect.left = hand.left + (handWidth - a) / 2;
        rect.right = rect.left + a;
        rect.top = hand.bottom;
        rect.bottom = hand.bottom + b;
        break;
    case 2:
        rect.right = hand.left;
        rect.left = hand.left - b;
        rect.top = hand.top + (handHeight - a) / 2;
        rect.bottom = rect.top + a;
        break;
    default:
        rect.left = hand.left + (handWidth - a) / 2;
        rect.right = rect.left + a;
        rect.bottom = hand.top;
        rect.top = hand.top - b;
        break;
    }
    return true;
}

void CSeatLabels::DrawPlate(platform::ui::DrawContext& dc, int position)
{
    if (!m_paintsOnView || position < 0 || position >= kPositions)
        return;
    CSeatPlateGame* game = GetDesc();
    RECT rect {};
    if (game == nullptr || !GetPlateRect(position, rect))
        return;
    SeatPlate& plate = Plate(position);
    CopyField(plate.szShownText, plate.szName);
    const QFont previous = dc.SelectFont(NormalFont(position));
    const SIZE extent = dc.GetTextExtent(plate.szShownText);
    const int a = game->GetPlateLength();
    const int b = game->GetPlateThickness();
    // The mark is a square of side b. Its room counts as part of the text's length, so name and
    // mark are centred together.
    const int d = plate.bDealer ? b : 0;
    const int cx = extent.cx;
    const int cy = extent.cy;
    switch (position) {
    // Turned by 90 degrees, the text's height extends left of its origin, so the origin lies at
    // the right side of the text. With a 250, b 24, cx 48, cy 16 and the mark shown, the text
    // starts 20 right and 113 down, and the mark 83 down.
    case 0: // reading downward
        plate.nMarkX = rect.left;
        plate.nTextX = rect.left + (b + cy) / 2;
        plate.nTextY = rect.top + (a - cx - d) / 2 + d;
        plate.nMarkY = plate.nTextY - d - kMarkGap;
        break;
    // Here the text runs up from its origin and its height extends to the right. With the same
    // numbers the origin is 4 right and 137 down, and the mark sits below it at 143, again before
    // the first letter.
    case 2: // reading upward
        plate.nMarkX = rect.left;
        plate.nTextX = rect.left + (b - cy) / 2;
        plate.nTextY = rect.top + (cx + d + a) / 2 - d;
        plate.nMarkY = plate.nTextY + kMarkGap;
        break;
    default:
        plate.nTextX = rect.left + (a - cx - d) / 2 + d;
        plate.nTextY = rect.top + (b - cy) / 2;
        plate.nMarkX = plate.nTextX - d - kMarkGap;
        plate.nMarkY = rect.top;
        break;
    }
    dc.SetBkMode(platform::ui::BkMode::Transparent);
    dc.SetTextColor(plate.bHighlight ? kHighlightColor : kNormalColor);
    QPainter& painter = dc.Painter();
    painter.save();
    // Moving the origin before turning makes the text pivot on its own start. The restore below is
    // needed because the mark is drawn unturned.
    painter.translate(plate.nTextX, plate.nTextY);
    painter.rotate(TextAngle(position));
    dc.TextOut(0, 0, plate.szShownText);
    painter.restore();
    dc.SelectFont(previous);
    // Each position has its own picture in the strip: with b 24, position 2 reads from x 48.
    if (plate.bDealer && !m_dealerMark.isNull())
        dc.ColorKeyBlt(plate.nMarkX, plate.nMarkY, b, b, m_dealerMark, b * position, 0, kMarkKeyColor);
}

void CSeatLabels::SetAllHighlights(BOOL value)
{
    for (SeatPlate& plate : m_plates)
        plate.bHighlight = value;
}

void CSeatLabels::SetAllDealerMarks(BOOL value)
{
    for (SeatPlate& plate : m_plates)
        plate.bDealer = value;
}

void CSeatLabels::SetDealerMark(int chair, BOOL value)
{
    const int position = ChairToPosition(chair);
    if (position >= 0 && position < kPositions)
        Plate(position).bDealer = value;
}

void CSeatLabels::RedrawPlate(int position)
{
    if (position < 0 || position >= kPositions)
        return;
    if (!m_paintsOnView) {
        if (CSeatPlateGame* game = GetDesc())
            game->DrawSeatPlate(position);
        return;
    }
    CGameTableView* view = GetMainTableView();
    RECT rect {};
    if (view == nullptr || !GetPlateRect(position, rect))
        return;
    // The plate over the table's background, off-screen, then onto the view at the same place.
    QImage picture(std::max(1, GetViewWidth()), std::max(1, GetViewHeight()), QImage::Format_RGB32);
    // The picture is as large as the view, so the plate's coordinates hold in both without
    // shifting.
    picture.fill(Qt::black);
    {
        // The inner block ends the drawing context before the picture is handed to the view.
        platform::ui::DrawContext dc(picture);
        view->DrawBackground(dc, rect);
        DrawPlate(dc, position);
    }
    view->BlitToView(rect, picture);
}

void CSeatLabels::RefreshAll()
{
    // All marks are cleared before the dealer's is set, so the previous dealer loses his;
    // redrawing comes last because it reads both flags.
    SetAllDealerMarks(FALSE);
    SetAllHighlights(TRUE);
    if (CSeatPlateGame* game = GetDesc())
        SetDealerMark(game->GetDealerChair(), TRUE);
    for (int position = 0; position < kPositions; ++position)
        if (IsShownPosition(position))
            RedrawPlate(position);
}

void CSeatLabels::HighlightChair(int chair)
{
    const int position = ChairToPosition(chair);
    if (position < 0 || position >= kPositions)
        return;
    // Only this plate's flag changes; the others stay highlighted until SetAllHighlights clears
    // them.
    Plate(position).bHighlight = TRUE;
    RedrawPlate(position);
}
