/*
 * Builds a pop-up grid of picture buttons from the numbered bitmaps of a folder and reports the
 * number of the one clicked. Create does the work once: LoadFaces filters the folder's files,
 * AddFace makes a child button of each and raises m_faceCount, and GetSize derives the window's
 * size from that count. The folder must therefore be set before Create. A click reaches OnCommand,
 * which hides the picker and messages the owner.
 */
#include "client/panes/FacePicker.h"

#include "client/app/FrameMessages.h"
#include "client/ui/FaceBitmap.h"
#include "client/ui/SkinButton.h"
#include "foundation/DailyLog.h"
#include "platform/base/GbkText.h"
#include "platform/base/Paths.h"
#include "platform/base/Profile.h"
#include "platform/messages/Messages.h"

#include <QPainter>

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);

// The number a face file's name begins with; 0 when it begins with none.
int LeadingNumber(const std::string& name)
{
    // Capped after each digit, so a long run of digits cannot overflow; "12b.bmp" gives 12.
    long long number = 0;
    for (std::size_t i = 0; i < name.size() && name[i] >= '0' && name[i] <= '9'; ++i)
        number = std::min<long long>(number * 10 + (name[i] - '0'), INT32_MAX);
    return static_cast<int>(number);
}

} // namespace

CFacePicker::CFacePicker(QWidget* parent)
    : QWidget(parent, Qt::Popup)
    , m_images(kImageSize, kImageSize)
{
    // Qt no longer clears the background, so paintEvent has to fill the whole rectangle.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

CFacePicker::~CFacePicker() = default;

void CFacePicker::Create()
{
    if (m_created)
        return;
    // Set before loading: an empty folder counts as created too and is not read again.
    m_created = true;
    m_faceCount = LoadFaces();
    int width = 0;
    int height = 0;
    GetSize(width, height);
    resize(width, height);
}

void CFacePicker::GetSize(int& width, int& height) const
{
    width = kWidth;
    // Rounds up to whole rows: 23 faces give (23 + 9) / 10 = 3 rows, 72 pixels; no faces give
    // height 0.
    height = kCellSize * ((m_faceCount + kColumns - 1) / kColumns);
}

CSkinButton* CFacePicker::FaceButton(int index) const
{
    return index >= 0 && index < m_faceCount ? m_buttons[static_cast<std::size_t>(index)] : nullptr;
}

int CFacePicker::LoadFaces()
{
    int count = 0;
    for (const platform::DirEntry& entry : platform::ListFolder(m_faceDir, "*.bmp")) {
        if (entry.isDirectory || entry.isReadOnly)
            continue;
        const int number = LeadingNumber(entry.name);
        if (number <= 0)
            continue;
        const QImage bitmap = LoadBitmapFile(m_faceDir + entry.name);
        if (bitmap.isNull())
            continue;
        // Tested only once a further usable bitmap is at hand, so a folder with exactly kMaxFaces
        // of them logs nothing.
        if (count == kMaxFaces) {
            WriteLog(
                "CFacePicker::LoadFaces: more than %d faces in %s, the rest left out", kMaxFaces, m_faceDir.c_str());
            break;
        }
        // The index advances only here, so skipped files leave no holes in the grid.
        AddFace(count++, number, bitmap);
    }
    return count;
}

void CFacePicker::AddFace(int index, int number, const QImage& bitmap)
{
    if (index < 0 || index >= kMaxFaces)
        return;
    // The key is the number without leading zeros: "007.bmp" looks up "7".
    const std::string remark = platform::GbkTruncate(
        platform::ReadProfileString("Remark", std::to_string(number), "", m_faceDir + "face.ini"), kMaxRemarkBytes);
    const int image = m_images.AddMasked(bitmap, kWhite);
    auto* button = new CSkinButton(this); // a child: the picker owns it
    // Index 23 falls in column 3 of row 2, at (72, 48).
    button->setGeometry((index % kColumns) * kCellSize, (index / kColumns) * kCellSize, kCellSize, kCellSize);
    button->setProperty("controlId", number);
    button->SetIcons(m_images.Image(image));
    button->SetTipText(remark.c_str(), TRUE);
    button->SetColor(CSkinButton::kBackActive, kWhite, FALSE);
    button->SetColor(CSkinButton::kBackNormal, kWhite, FALSE);
    button->ShiftColor(CSkinButton::kBackActive, -255, FALSE);
    button->show();
    connect(button, &QAbstractButton::clicked, this, [this, number] { OnCommand(number); });
    m_buttons[static_cast<std::size_t>(index)] = button;
    m_faceCount = std::max(m_faceCount, index + 1);
}

void CFacePicker::OnCommand(int id)
{
    // Only the commands of the table's faces are reported.
    if (id < 1 || id > kMaxFaces)
        return;
    hide();
    if (m_owner != 0)
        SendMessage(m_owner, WM_FACE_CHOSEN, static_cast<WPARAM>(id), 0);
}

void CFacePicker::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
}
