/*
 * Runs a button that paints itself: a push button, flat or raised, or a check box, with a picture,
 * caption, sounds, menu or web address. Setters store state and ask for a repaint; paintEvent
 * passes the current state to DrawItem, which builds the button up from background to focus frame.
 * The picture is placed before the caption because placing it cuts down the caption's room. Enter,
 * leave, focus and enable events maintain the hover flag, which is raised in flat mode only. A
 * click arrives through Qt's clicked signal at OnClicked, which acts on it and then emits
 * ClickHandled.
 */
#include "client/ui/SkinButton.h"

#include "client/app/SoundResources.h"
#include "client/ui/IconResource.h"
#include "client/ui/SkinPainter.h"
#include "platform/audio/PlainSound.h"
#include "platform/base/GbkText.h"
#include "platform/base/Paths.h"
#include "platform/base/Process.h"
#include "platform/messages/Messages.h"
#include "platform/ui/Colors.h"
#include "platform/ui/DrawContext.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/UiText.h"

#include <QApplication>
#include <QEnterEvent>
#include <QPainter>
#include <algorithm>
#include <cstring>

using namespace platform::ui;

namespace {

constexpr DWORD kCheckBoxStyleBit = 0x2;
constexpr DWORD kTypeMask = 0x1F;
constexpr DWORD kDefPushButton = 0x1;

void OffsetRect(RECT& rect, int dx, int dy)
{
    rect.left += dx;
    rect.right += dx;
    rect.top += dy;
    rect.bottom += dy;
}

} // namespace

CSkinButton::CSkinButton(QWidget* parent)
    : QAbstractButton(parent)
{
    SetDefaultColors(FALSE);
    setAttribute(Qt::WA_Hover, true);
    setFont(MakeFont("宋体", 9));
    // Connected during construction, so OnClicked runs before slots that others connect to clicked
    // later.
    connect(this, &QAbstractButton::clicked, this, &CSkinButton::OnClicked);
}

CSkinButton::~CSkinButton()
{
    // The button owns its menu: it is destroyed here, or in SetMenu when another one replaces it.
    if (m_menu != 0)
        DestroyMenu(m_menu);
}

void CSkinButton::SubclassStyle(DWORD style)
{
    DWORD type = style & kTypeMask;
    // The bit is tested rather than the whole type, so types 2 and 3 both give a check box. The
    // mode is switched on here but not off again by a later style.
    if (type & kCheckBoxStyleBit)
        m_checkBoxMode = true;
    if (type == kDefPushButton) {
        m_default = true;
        type = 0;
    }
    (void)type; // drawn by the program whatever the type was
    update();
}

// Icons and bitmaps are dropped together, so a button shows one kind at a time and the last setter
// wins.
void CSkinButton::ReleaseImages()
{
    m_icons = {};
    m_bitmaps = {};
}

void CSkinButton::Repaint(BOOL repaint)
{
    if (repaint)
        update();
}

int CSkinButton::SetIcons(const QImage& normalAndActive, const QImage& other)
{
    ReleaseImages();
    // The old pictures are already gone at this point, so a null image leaves the button without
    // any, besides returning an error.
    if (normalAndActive.isNull()) {
        update();
        return kBadIcon;
    }
    m_icons[0].image = normalAndActive.convertToFormat(QImage::Format_ARGB32);
    // Slot 0 is the picture for the active state and slot 1 the one at rest; with slot 1 empty,
    // slot 0 serves both.
    if (!other.isNull())
        m_icons[1].image = other.convertToFormat(QImage::Format_ARGB32);
    update();
    return kOk;
}

QImage CSkinButton::LoadIconResource(UINT id)
{
    // The leading colons pick the free function; without them the method would call itself without
    // end.
    return ::LoadIconResource(id);
}

int CSkinButton::LoadIcons(UINT id, UINT otherId)
{
    const QImage first = LoadIconResource(id);
    // kGrayCopy is a request, not a resource id, so it must be caught before otherId is loaded. An
    // otherId of 0 means no second icon.
    if (otherId == kGrayCopy)
        return SetIconsWithGrayCopy(first);
    return SetIcons(first, otherId == 0 ? QImage() : LoadIconResource(otherId));
}

int CSkinButton::SetIconsWithGrayCopy(const QImage& normalAndActive)
{
    // Null goes straight to SetIcons, which clears the pictures and returns the error.
    if (normalAndActive.isNull())
        return SetIcons(normalAndActive);
    return SetIcons(normalAndActive, MakeGrayIcon(normalAndActive));
}

int CSkinButton::SetBitmaps(const QImage& normalAndActive, const QImage& other, COLORREF transparent)
{
    ReleaseImages();
    if (normalAndActive.isNull()) {
        update();
        return kBadIcon;
    }
    // Bitmaps carry no alpha here; the stored key colour decides at drawing time what shows
    // through.
    m_bitmaps[0] = { normalAndActive.convertToFormat(QImage::Format_RGB32), transparent };
    if (!other.isNull())
        m_bitmaps[1] = { other.convertToFormat(QImage::Format_RGB32), transparent };
    update();
    return kOk;
}

QImage CSkinButton::MakeGrayIcon(const QImage& icon)
{
    QImage grey = icon.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < grey.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(grey.scanLine(y));
        for (int x = 0; x < grey.width(); ++x) {
            const QRgb pixel = line[x];
            if ((pixel & 0x00FFFFFF) == 0)
                continue; // the outline stays black
            // The weights add up to 1000, so white stays 255 and pure red 255 becomes 76.
            const int value = (299 * qRed(pixel) + 587 * qGreen(pixel) + 114 * qBlue(pixel)) / 1000;
            line[x] = qRgba(value, value, value, qAlpha(pixel)); // the icon's own mask
        }
    }
    return grey;
}

int CSkinButton::SetColor(BYTE index, COLORREF color, BOOL repaint)
{
    if (index > kTextFocused)
        return kBadColorIndex;
    m_colors[index] = color;
    Repaint(repaint);
    return kOk;
}

int CSkinButton::GetColor(BYTE index, COLORREF& color) const
{
    if (index > kTextFocused)
        return kBadColorIndex;
    color = m_colors[index];
    return kOk;
}

int CSkinButton::ShiftColor(BYTE index, short shift, BOOL repaint)
{
    if (index > kTextFocused)
        return kBadColorIndex;
    // An out-of-range shift is refused, while one in range is cut to what the channels allow. With
    // red 200, green 100, blue 50, a shift of 100 becomes 55 and gives 255, 155, 105; a shift of
    // -80 becomes -50 and gives 150, 50, 0.
    if (shift < -255 || shift > 255)
        return kBadShift;
    const int red = GetRValue(m_colors[index]);
    const int green = GetGValue(m_colors[index]);
    const int blue = GetBValue(m_colors[index]);
    // One offset for all three channels, so none leaves 0..255 and the hue stays.
    const int offset = shift > 0 ? std::min({ static_cast<int>(shift), 255 - red, 255 - green, 255 - blue })
                                 : std::max({ static_cast<int>(shift), -red, -green, -blue });
    m_colors[index] = RGB(red + offset, green + offset, blue + offset);
    Repaint(repaint);
    return kOk;
}

int CSkinButton::SetDefaultColors(BOOL repaint)
{
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    const COLORREF text = GetSysColor(COLOR_BTNTEXT);
    // The entries are stored by position, so this alternation has to match the order of the colour
    // index constants.
    m_colors = { face, text, face, text, face, text };
    Repaint(repaint);
    return kOk;
}

int CSkinButton::SetChecked(int state, BOOL repaint)
{
    // On a button that is not a check box the call changes nothing and still returns kOk. Any
    // nonzero state is stored as 1.
    if (m_checkBoxMode) {
        m_checkState = state != 0 ? 1 : 0;
        Repaint(repaint);
    }
    return kOk;
}

int CSkinButton::SetPressShift(BYTE style, BOOL repaint)
{
    switch (style) {
    case 0:
        m_pressShift = { 1, 1 };
        break;
    case 1:
        m_pressShift = { 0, 2 };
        break;
    default:
        // An unknown style returns early, keeping the former shift and skipping the repaint.
        return kBadPressStyle;
    }
    Repaint(repaint);
    return kOk;
}

namespace {

// Keeps at most size - 1 bytes of the text, never half a character; empty for null.
template <std::size_t size> void CopyBounded(std::array<char, size>& field, const char* gbkText)
{
    // Clearing the whole field removes a longer earlier text and leaves a zero after the copied
    // bytes, which are at most size - 1.
    field.fill('\0');
    if (gbkText != nullptr) {
        const std::string kept = platform::GbkTruncate(gbkText, size - 1);
        std::memcpy(field.data(), kept.data(), kept.size());
    }
}

} // namespace

int CSkinButton::SetClickTarget(const char* gbkTarget)
{
    CopyBounded(m_clickTarget, gbkTarget);
    return kOk;
}

int CSkinButton::SetSound(const char* gbkFile, int resourceId, unsigned flags, bool onClick)
{
    Sound& sound = onClick ? m_clickSound : m_hoverSound;
    CopyBounded(sound.file, gbkFile);
    // A file name takes precedence over the resource id. An empty name also sets the id to 0, so
    // it silences the button, as does null with id 0.
    sound.resourceId = gbkFile != nullptr ? 0 : resourceId;
    sound.flags = flags;
    return kOk;
}

void CSkinButton::PlayButtonSound(const Sound& sound, unsigned extraFlags)
{
    const unsigned flags = sound.flags | extraFlags;
    if (sound.file[0] != '\0')
        platform::audio::PlaySoundFile(sound.file.data(), flags | platform::audio::SND_FILENAME);
    else if (sound.resourceId != 0)
        PlaySoundResourceEx(sound.resourceId, flags);
}

int CSkinButton::SetTipText(const char* gbkText, BOOL activate)
{
    // Null leaves the present tip alone. Switching the tip off clears it, so switching it on again
    // needs the text once more.
    if (gbkText == nullptr)
        return kOk;
    setToolTip(activate ? ToQString(gbkText) : QString());
    return kOk;
}

int CSkinButton::SetMenu(HMENU menu, HWND owner)
{
    // Handing over the menu already held must not destroy it; then just the owner changes.
    if (m_menu != 0 && m_menu != menu)
        DestroyMenu(m_menu);
    m_menu = menu;
    m_menuOwner = owner;
    return kOk;
}

int CSkinButton::SetAlignment(BYTE alignment, BOOL repaint)
{
    m_alignment = alignment <= kImageRight ? alignment : static_cast<BYTE>(kImageLeft);
    Repaint(repaint);
    return kOk;
}

int CSkinButton::SetFlat(BOOL flat, BOOL repaint)
{
    m_flat = flat != FALSE;
    // EndHover acts in flat mode only, so a hover left set here would stay on.
    if (!m_flat)
        m_hover = false;
    Repaint(repaint);
    return kOk;
}

int CSkinButton::SetTransparent(BOOL transparent)
{
    m_transparent = transparent != FALSE;
    // Dropping the cached background makes the next transparent paint fetch it again.
    m_backgroundCache = QImage();
    update();
    return kOk;
}

int CSkinButton::SetDefaultButton(BOOL isDefault)
{
    m_default = isDefault != FALSE;
    update();
    return kOk;
}

int CSkinButton::ChooseImage(const std::array<Picture, 2>& pictures, bool pressed) const
{
    // A check box picks its picture by its pressed look alone; other buttons also count the
    // pointer being over them.
    const bool active = m_checkBoxMode ? pressed : (pressed || m_hover);
    if (active || pictures[1].image.isNull())
        return 0;
    return 1;
}

// Returns where the picture goes and, through the caption reference, shrinks the room left for the
// text. Without a caption the picture is centred both ways and the caption rectangle stays as it
// was.
RECT CSkinButton::LayoutImage(bool hasCaption, const RECT& item, RECT& caption, bool pressed, int w, int h) const
{
    RECT image {};
    const int itemWidth = item.right - item.left;
    const int itemHeight = item.bottom - item.top;
    const auto centreX = [&] { image.left = item.left + (itemWidth - w) / 2; };
    const auto centreY = [&] { image.top = item.top + (itemHeight - h) / 2; };
    switch (m_alignment) {
    case kImageTop:
        centreX();
        if (hasCaption) {
            image.top = m_marginY;
            caption.top += h;
        } else {
            centreY();
        }
        break;
    case kImageRight:
        if (!hasCaption) {
            centreX();
        } else {
            // The right edge must be worked out first, since it uses the old left edge. For an
            // item from 0 to 100, a margin of 4 and a picture 32 wide, the caption gets 4 to 64
            // and the picture 64 to 96.
            caption.right = caption.right - (caption.left + m_marginX + w);
            caption.left = m_marginX;
            image.left = item.right - m_marginX - w;
        }
        centreY();
        break;
    case kImageLeft:
    default:
        if (hasCaption) {
            // With the same numbers the picture takes 4 to 36 and the caption 36 to 100.
            image.left = item.left + m_marginX;
            caption.left += m_marginX + w;
        } else {
            centreX();
        }
        centreY();
        break;
    }
    image.right = image.left + w;
    image.bottom = image.top + h;
    // The press shift moves the picture but not the caption's rectangle; DrawCaption adds the same
    // shift itself, so both move together. Check boxes stay put.
    if (pressed && !m_checkBoxMode)
        OffsetRect(image, m_pressShift.x, m_pressShift.y);
    return image;
}

int CSkinButton::DrawFace(DrawContext& dc, const RECT& rect)
{
    // An open menu keeps the button looking pressed, although the mouse button is already up.
    const bool pressed = m_checkBoxMode ? (isDown() || m_checkState == 1) : (isDown() || m_menuShown);
    COLORREF colour = m_colors[kBackNormal];
    // Hover and press outrank focus, so the focused colour shows only on a button that is
    // otherwise at rest.
    if (m_hover || pressed)
        colour = m_colors[kBackActive];
    else if (hasFocus())
        colour = m_colors[kBackFocused];
    dc.FillSolidRect(rect, colour);
    return 0;
}

int CSkinButton::DrawFrameBorder(DrawContext&, const RECT&)
{
    return 0;
}

int CSkinButton::DrawIconImage(
    DrawContext& dc, bool hasCaption, const RECT& item, RECT& caption, bool pressed, bool disabled)
{
    const QImage& icon = m_icons[ChooseImage(m_icons, pressed)].image;
    // This call also trims the caller's caption rectangle, so the icon has to be handled before
    // the caption is drawn.
    const RECT place = LayoutImage(hasCaption, item, caption, pressed, icon.width(), icon.height());
    // The disabled effect: the picture's shape embossed in the system's shadow colours.
    dc.DrawImage(place.left, place.top, disabled ? MakeGrayIcon(icon) : icon);
    return 0;
}

int CSkinButton::DrawBitmapImage(
    DrawContext& dc, bool hasCaption, const RECT& item, RECT& caption, bool pressed, bool disabled)
{
    const Picture& picture = m_bitmaps[ChooseImage(m_bitmaps, pressed)];
    const QImage& image = picture.image;
    const RECT place = LayoutImage(hasCaption, item, caption, pressed, image.width(), image.height());
    // Greying would change the key colour too, and it could no longer be matched. The bitmap is
    // therefore laid over white first and the result greyed, which leaves its see-through parts
    // white. With m_showDisabledBitmap off, a disabled button shows the normal bitmap.
    if (disabled && m_showDisabledBitmap) {
        QImage composed = image.copy();
        composed.fill(Qt::white);
        {
            DrawContext work(composed);
            work.ColorKeyBlt(0, 0, image.width(), image.height(), image, 0, 0, picture.transparent);
        }
        dc.DrawImage(place.left, place.top, MakeGrayIcon(composed));
        return 0;
    }
    dc.ColorKeyBlt(place.left, place.top, image.width(), image.height(), image, 0, 0, picture.transparent);
    return 0;
}

int CSkinButton::DrawCaption(
    DrawContext& dc, std::string_view gbkCaption, const RECT&, RECT& caption, bool pressed, bool disabled)
{
    if (pressed && !m_checkBoxMode)
        OffsetRect(caption, m_pressShift.x, m_pressShift.y);
    // This first call just measures the wrapped text within the caption's width. The block is then
    // centred by hand: text 60 wide in a caption of 100 starts 20 from its left.
    RECT measured = caption;
    dc.DrawText(gbkCaption, measured, DT_CALCRECT | DT_WORDBREAK | DT_CENTER);
    const int textWidth = measured.right - measured.left;
    const int textHeight = measured.bottom - measured.top;
    RECT text = caption;
    text.left = caption.left + ((caption.right - caption.left) - textWidth) / 2;
    text.top = caption.top + ((caption.bottom - caption.top) - textHeight) / 2;
    text.right = text.left + textWidth;
    text.bottom = text.top + textHeight;
    dc.SetBkMode(BkMode::Transparent);
    if (disabled) {
        // The light copy goes one pixel down and right and is drawn first, so the darker text on
        // top keeps its full shape and looks engraved.
        RECT shadow = text;
        OffsetRect(shadow, 1, 1);
        dc.SetTextColor(GetSysColor(COLOR_BTNHIGHLIGHT));
        dc.DrawText(gbkCaption, shadow, DT_WORDBREAK | DT_CENTER);
        dc.SetTextColor(GetSysColor(COLOR_BTNSHADOW));
        dc.DrawText(gbkCaption, text, DT_WORDBREAK | DT_CENTER);
        return 0;
    }
    const bool active = m_hover || pressed;
    dc.SetTextColor(m_colors[active ? kTextActive : kTextNormal]);
    dc.SetBkColor(m_colors[active ? kBackActive : kBackNormal]);
    dc.DrawText(gbkCaption, text, DT_WORDBREAK | DT_CENTER);
    return 0;
}

QImage CSkinButton::ParentBackground()
{
    // The cut is kept until SetTransparent or a palette change drops it. While the parent has no
    // composed picture the cache stays null, so each paint asks again and DrawItem falls back on
    // the plain face.
    if (m_backgroundCache.isNull() && parentWidget() != nullptr) {
        // What the parent last composed under the button, else its face.
        const QImage composed = SkinPainter::Process().Background(parentWidget());
        if (!composed.isNull())
            m_backgroundCache = composed.copy(geometry());
    }
    return m_backgroundCache;
}

void CSkinButton::DrawItem(DrawContext& dc, const RECT& itemRect, bool selected, bool focused, bool disabled)
{
    RECT item = itemRect;
    // A checked box is drawn with the pressed look, even when the mouse is not holding it.
    const bool pressed = m_checkBoxMode ? (selected || m_checkState == 1) : (selected || m_menuShown);
    dc.SetBkMode(BkMode::Transparent);
    dc.SelectFont(font());
    if (!m_flat && (focused || m_default)) {
        dc.Draw3dRect(item, RGB(0, 0, 0), RGB(0, 0, 0));
        // The item shrinks by the frame's pixel, so everything after it stays inside the black
        // line.
        item = { item.left + 1, item.top + 1, item.right - 1, item.bottom - 1 };
    }
    const QImage background = m_transparent ? ParentBackground() : QImage();
    // The cached cut starts at the button's own corner, so the item's coordinates serve for source
    // and target alike.
    if (!background.isNull())
        dc.BitBlt(item.left, item.top, item.right - item.left, item.bottom - item.top, background, item.left, item.top);
    else
        DrawFace(dc, item);
    if (pressed) {
        if (!m_flat)
            dc.Draw3dRect(item, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNSHADOW));
        else if (m_drawBorder)
            DrawFrameBorder(dc, item);
    } else if (!m_flat) {
        // Two nested frames, light at the top left and dark at the bottom right, give the raised
        // look; a pressed button gets one frame of a single colour.
        dc.Draw3dRect(item, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_3DDKSHADOW));
        const RECT inner { item.left + 1, item.top + 1, item.right - 1, item.bottom - 1 };
        dc.Draw3dRect(inner, GetSysColor(COLOR_3DLIGHT), GetSysColor(COLOR_BTNSHADOW));
    } else if (m_hover && m_drawBorder) {
        DrawFrameBorder(dc, item);
    }
    const std::string caption = FromQString(text());
    // Starts as the whole item; drawing the picture takes its share away before the caption is
    // placed in the rest.
    RECT captionRect = item;
    if (!m_icons[0].image.isNull())
        DrawIconImage(dc, !caption.empty(), item, captionRect, pressed, disabled);
    if (!m_bitmaps[0].image.isNull()) {
        dc.SetBkColor(RGB(255, 255, 255));
        DrawBitmapImage(dc, !caption.empty(), item, captionRect, pressed, disabled);
    }
    if (!caption.empty())
        DrawCaption(dc, caption, item, captionRect, pressed, disabled);
    if (focused && (!m_flat || m_drawFlatFocus)) {
        QPainter& painter = dc.Painter();
        painter.save();
        QPen pen(ToQColor(m_colors[kTextNormal]), 1, Qt::DotLine);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        // A one-pixel outline covers one more than the width given. For an item 100 wide the width
        // of 93 covers columns 3 to 96, leaving three free on each side.
        painter.drawRect(item.left + 3, item.top + 3, item.right - item.left - 7, item.bottom - item.top - 7);
        painter.restore();
    }
}

void CSkinButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    DrawContext dc(painter);
    DrawItem(dc, RECT { 0, 0, width(), height() }, isDown(), hasFocus(), !isEnabled());
}

void CSkinButton::enterEvent(QEnterEvent* event)
{
    QAbstractButton::enterEvent(event);
    // While the left button is held elsewhere, the pointer passing over shows nothing.
    if (!m_flat || m_hover || (event->buttons() & Qt::LeftButton))
        return;
    // With no active window in this application the hover is ignored, unless m_alwaysTrack is set.
    if (!m_alwaysTrack && QApplication::activeWindow() == nullptr)
        return;
    m_hover = true;
    update();
    // SND_NOSTOP keeps the hover sound from cutting off one already playing; the click sound is
    // played without it.
    PlayButtonSound(m_hoverSound, platform::audio::SND_NOSTOP);
}

void CSkinButton::leaveEvent(QEvent* event)
{
    QAbstractButton::leaveEvent(event);
    EndHover();
}

void CSkinButton::focusOutEvent(QFocusEvent* event)
{
    QAbstractButton::focusOutEvent(event);
    // Hover ends with the focus even if the pointer is still over the button, and comes back at
    // the next enter event.
    EndHover();
}

void CSkinButton::changeEvent(QEvent* event)
{
    QAbstractButton::changeEvent(event);
    if (event->type() == QEvent::EnabledChange && !isEnabled())
        EndHover(); // Qt hands the focus on to the next control itself
    if (event->type() == QEvent::ApplicationPaletteChange || event->type() == QEvent::PaletteChange) {
        // The cached background was taken under the old palette, so it is fetched anew at the next
        // paint.
        m_backgroundCache = QImage();
    }
}

void CSkinButton::EndHover()
{
    if (m_flat && m_hover) {
        m_hover = false;
        update();
    }
}

QSize CSkinButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    // Only the caption is measured: text 60 wide and 12 high gives 76 by 22. Pictures do not
    // count, so a button with one may need an explicit size.
    return QSize(metrics.horizontalAdvance(text()) + 16, metrics.height() + 10);
}

void CSkinButton::OnClicked()
{
    // Focus is set explicitly, so clicks raised from code move it as well.
    setFocus(Qt::MouseFocusReason);
    PlayButtonSound(m_clickSound, 0);
    if (m_checkBoxMode) {
        // The state flips before ClickHandled is emitted, so its listeners read the new value.
        m_checkState = m_checkState ? 0 : 1;
        update();
    } else if (m_menu != 0 && GetSubMenu(m_menu, 0) != 0) {
        // The flag must be set before the repaint, which paints at once rather than later, because
        // TrackPopupMenu does not return until the menu closes.
        m_menuShown = true;
        repaint();
        const QPoint corner = mapToGlobal(QPoint(0, height()));
        const UINT command = TrackPopupMenu(
            GetSubMenu(m_menu, 0), TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON, corner.x(), corner.y(), this);
        m_menuShown = false;
        update();
        // The flags make TrackPopupMenu return the chosen command instead of notifying, so it is
        // passed on here; 0 means nothing was chosen. Posting does not wait for the owner to
        // handle it.
        if (command != 0 && m_menuOwner != 0)
            PostMessage(m_menuOwner, WM_COMMAND, command, 0);
    } else if (m_clickTarget[0] != '\0') {
        // Only a web address goes out, to the desktop's browser; nothing is run as a program.
        platform::OpenWebAddress(m_clickTarget.data());
    }
    // Sent after every kind of click, and for a menu button only once the menu has closed.
    emit ClickHandled();
}
