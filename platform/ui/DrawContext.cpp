/*
 * Translates GDI-style drawing calls into QPainter calls. Text colour, background mode, font, pen
 * colour and current position live in the context and reach the painter only when something is
 * drawn, so measuring and drawing text use the same font. Fills, frames, text backgrounds and
 * axis-parallel lines all end in FillSolidRect, which ignores empty rectangles. The picture copies
 * change the painter's composition mode for their own drawing and put it back, while origin and
 * clip changes stay in force on the painter.
 */
#include "platform/ui/DrawContext.h"

#include "platform/ui/Colors.h"
#include "platform/ui/UiText.h"

#include <QFontMetrics>
#include <algorithm>
#include <limits>
#include <utility>

namespace platform::ui {

namespace {

// QRect takes a width and a height, so the excluded right and bottom edges carry over: left 0 and
// right 10 cover pixels 0 to 9.
QRect ToQRect(const RECT& r)
{
    return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

// Rounds towards minus infinity for a positive b, where plain division rounds towards zero: -5 by
// 16 gives -((5 + 15) / 16) = -1, not 0.
int FloorDiv(int a, int b)
{
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

// The part of a source rectangle that lies inside the picture, and the matching
// shift of the destination.
struct ClippedCopy {
    QRect source;
    QPoint destination;
};

// Whatever is cut from the left or top of the source moves the destination by the same amount:
// with x 10 and sx -3 the copy starts at source column 0 and lands at 13. When nothing overlaps
// the source is empty, and callers must test that before using the destination.
ClippedCopy ClipToSource(int x, int y, int cx, int cy, const QImage& source, int sx, int sy)
{
    const QRect wanted(sx, sy, cx, cy);
    const QRect inside = wanted.intersected(source.rect());
    return ClippedCopy { inside, QPoint(x + inside.left() - sx, y + inside.top() - sy) };
}

} // namespace

DrawContext::DrawContext(QPainter& painter)
    : m_painter(&painter)
    , m_font(painter.font())
{
}

// The members initialise in declaration order, so the owned painter exists before m_painter points
// to it and the font is read from it.
DrawContext::DrawContext(QImage& target)
    : m_ownPainter(std::make_unique<QPainter>(&target))
    , m_painter(m_ownPainter.get())
    , m_font(m_painter->font())
{
}

DrawContext::~DrawContext() = default;

// The cast yields null when the paint device is something other than a QImage, such as a widget. A
// caller's painter that works on a QImage gives that image too.
const QImage* DrawContext::TargetImage() const
{
    return dynamic_cast<const QImage*>(m_painter->device());
}

void DrawContext::FillSolidRect(const RECT& rect, COLORREF color)
{
    if (rect.right <= rect.left || rect.bottom <= rect.top)
        return;
    m_painter->fillRect(ToQRect(rect), ToQColor(color));
}

void DrawContext::Draw3dRect(const RECT& rect, COLORREF topLeft, COLORREF bottomRight)
{
    const LONG cx = rect.right - rect.left;
    const LONG cy = rect.bottom - rect.top;
    if (cx <= 0 || cy <= 0)
        return;
    // The top and left strips stop one pixel short, so the top-right and bottom-left corners take
    // the second colour. In a 1 by 1 rectangle both strips are empty and only that colour shows.
    FillSolidRect(RECT { rect.left, rect.top, rect.right - 1, rect.top + 1 }, topLeft);
    FillSolidRect(RECT { rect.left, rect.top, rect.left + 1, rect.bottom - 1 }, topLeft);
    FillSolidRect(RECT { rect.right - 1, rect.top, rect.right, rect.bottom }, bottomRight);
    FillSolidRect(RECT { rect.left, rect.bottom - 1, rect.right, rect.bottom }, bottomRight);
}

void DrawContext::DrawEdge(const RECT& rect, EdgeKind kind)
{
    const COLORREF light = GetSysColor(COLOR_3DLIGHT);
    const COLORREF dark = GetSysColor(COLOR_3DDKSHADOW);
    const COLORREF highlight = GetSysColor(COLOR_BTNHIGHLIGHT);
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
    struct Pair {
        COLORREF topLeft, bottomRight;
    };
    const Pair raisedOuter { light, dark }, sunkenOuter { shadow, highlight };
    const Pair raisedInner { highlight, shadow }, sunkenInner { dark, light };
    Pair outer {}, inner {};
    switch (kind) {
    case EdgeKind::Raised:
        outer = raisedOuter, inner = raisedInner;
        break;
    case EdgeKind::Sunken:
        outer = sunkenOuter, inner = sunkenInner;
        break;
    case EdgeKind::Etched:
        outer = sunkenOuter, inner = raisedInner;
        break;
    case EdgeKind::Bump:
        outer = raisedOuter, inner = sunkenInner;
        break;
    }
    Draw3dRect(rect, outer.topLeft, outer.bottomRight);
    // The inner ring lies one pixel inside the outer one. A rectangle two pixels wide leaves it no
    // width, and Draw3dRect then draws nothing.
    Draw3dRect(RECT { rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1 }, inner.topLeft, inner.bottomRight);
}

// Returns the colour it replaces so that a caller can restore it afterwards; the other setters
// that return a value work the same way.
COLORREF DrawContext::SetTextColor(COLORREF color)
{
    return std::exchange(m_textColor, color);
}
COLORREF DrawContext::SetBkColor(COLORREF color)
{
    return std::exchange(m_bkColor, color);
}
BkMode DrawContext::SetBkMode(BkMode mode)
{
    return std::exchange(m_bkMode, mode);
}

QFont DrawContext::SelectFont(const QFont& font)
{
    QFont previous = m_font;
    m_font = font;
    return previous;
}

SIZE DrawContext::GetTextExtent(std::string_view gbk) const
{
    const QFontMetrics metrics(m_font);
    return SIZE { metrics.horizontalAdvance(ToQString(gbk)), metrics.height() };
}

void DrawContext::TextOut(int x, int y, std::string_view gbk)
{
    const SIZE extent = GetTextExtent(gbk);
    if (m_bkMode == BkMode::Opaque)
        FillSolidRect(RECT { x, y, x + extent.cx, y + extent.cy }, m_bkColor);
    m_painter->setFont(m_font);
    m_painter->setPen(ToQColor(m_textColor));
    // The layout rectangle is one pixel wider than the measured advance, which leaves some slack
    // before the painter clips the text; the opaque background keeps to the exact extent.
    m_painter->drawText(
        QRect(x, y, extent.cx + 1, extent.cy), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, ToQString(gbk));
}

int DrawContext::DrawText(std::string_view gbk, RECT& rect, UINT format)
{
    int flags = 0;
    if (format & DT_CENTER)
        flags |= Qt::AlignHCenter;
    else if (format & DT_RIGHT)
        flags |= Qt::AlignRight;
    else
        flags |= Qt::AlignLeft;
    // Vertical alignment counts only for a single line and word wrapping only without it. If both
    // DT_CENTER and DT_RIGHT are set, centring wins.
    const bool singleLine = (format & DT_SINGLELINE) != 0;
    if (singleLine) {
        flags |= Qt::TextSingleLine;
        if (format & DT_VCENTER)
            flags |= Qt::AlignVCenter;
        else if (format & DT_BOTTOM)
            flags |= Qt::AlignBottom;
        else
            flags |= Qt::AlignTop;
    } else {
        flags |= Qt::AlignTop;
        if (format & DT_WORDBREAK)
            flags |= Qt::TextWordWrap;
    }
    if (!(format & DT_NOPREFIX))
        flags |= Qt::TextShowMnemonic;

    const QFontMetrics metrics(m_font);
    QString text = ToQString(gbk);
    const QRect area = ToQRect(rect);
    // Shortening comes before the DT_CALCRECT branch, so a measured extent is that of the
    // shortened text.
    if (singleLine && (format & DT_END_ELLIPSIS))
        text = metrics.elidedText(text, Qt::ElideRight, std::max(0, area.width()));

    if (format & DT_CALCRECT) {
        // Wrapped text is measured against the rectangle's incoming width, at least 1, so callers
        // must set it first. Other text gets a width too large to constrain it. Only the size of
        // the bounds is used; left and top stay as given.
        const int width = (flags & Qt::TextWordWrap) ? std::max(1, area.width()) : std::numeric_limits<int>::max() / 4;
        const QRect bounds = metrics.boundingRect(QRect(0, 0, width, std::numeric_limits<int>::max() / 4),
            flags & ~(Qt::AlignHCenter | Qt::AlignRight | Qt::AlignVCenter | Qt::AlignBottom), text);
        rect.right = rect.left + bounds.width();
        rect.bottom = rect.top + bounds.height();
        return bounds.height();
    }

    const QRect used = metrics.boundingRect(area, flags, text);
    // The background covers the text's bounds, not the whole rectangle. Left plus width gives the
    // excluded edge, since QRect::right() is the last pixel inside.
    if (m_bkMode == BkMode::Opaque)
        FillSolidRect(
            RECT { used.left(), used.top(), used.left() + used.width(), used.top() + used.height() }, m_bkColor);
    m_painter->setFont(m_font);
    m_painter->setPen(ToQColor(m_textColor));
    m_painter->drawText(area, flags, text);
    return used.height();
}

COLORREF DrawContext::SetPenColor(COLORREF color)
{
    return std::exchange(m_penColor, color);
}

void DrawContext::MoveTo(int x, int y)
{
    m_position = POINT { x, y };
}

void DrawContext::LineTo(int x, int y)
{
    const POINT from = m_position;
    // The position moves before any drawing because the axis-parallel cases return early, and the
    // next LineTo must still start here.
    m_position = POINT { x, y };
    // The end point is left out whichever way an axis-parallel line runs.
    if (from.y == y) {
        // Running backwards shifts both edges by one: from 10 to 4 gives left 5 and right 11, so
        // pixel 10 is drawn and 4 is not. Equal points give an empty strip.
        const LONG left = x >= from.x ? from.x : x + 1;
        const LONG right = x >= from.x ? x : from.x + 1;
        FillSolidRect(RECT { left, y, right, y + 1 }, m_penColor);
        return;
    }
    if (from.x == x) {
        const LONG top = y >= from.y ? from.y : y + 1;
        const LONG bottom = y >= from.y ? y : from.y + 1;
        FillSolidRect(RECT { x, top, x + 1, bottom }, m_penColor);
        return;
    }
    m_painter->setPen(QPen(ToQColor(m_penColor), 1));
    m_painter->drawLine(from.x, from.y, x, y);
}

void DrawContext::BitBlt(int x, int y, int cx, int cy, const QImage& source, int sx, int sy)
{
    const ClippedCopy copy = ClipToSource(x, y, cx, cy, source, sx, sy);
    if (copy.source.isEmpty())
        return;
    const QPainter::CompositionMode mode = m_painter->compositionMode();
    // Source mode copies alpha along with colour instead of blending, so transparent source pixels
    // overwrite the destination.
    m_painter->setCompositionMode(QPainter::CompositionMode_Source);
    m_painter->drawImage(copy.destination, source, copy.source);
    m_painter->setCompositionMode(mode);
}

void DrawContext::StretchBlt(int x, int y, int cx, int cy, const QImage& source, int sx, int sy, int scx, int scy)
{
    // Zero or negative extents draw nothing; they don't mirror the picture.
    if (cx <= 0 || cy <= 0 || scx <= 0 || scy <= 0 || source.isNull())
        return;
    const QPainter::CompositionMode mode = m_painter->compositionMode();
    const bool smooth = m_painter->testRenderHint(QPainter::SmoothPixmapTransform);
    m_painter->setCompositionMode(QPainter::CompositionMode_Source);
    // Without smoothing, scaled pixels keep colours found in the source rather than blends of
    // neighbours.
    m_painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    m_painter->drawImage(QRect(x, y, cx, cy), source, QRect(sx, sy, scx, scy));
    m_painter->setRenderHint(QPainter::SmoothPixmapTransform, smooth);
    m_painter->setCompositionMode(mode);
}

void DrawContext::ColorKeyBlt(int x, int y, int cx, int cy, const QImage& source, int sx, int sy, COLORREF key)
{
    const ClippedCopy copy = ClipToSource(x, y, cx, cy, source, sx, sy);
    if (copy.source.isEmpty())
        return;
    // Works on a private copy, so the source stays unchanged, and in a format with one QRgb per
    // pixel, which the row loop relies on.
    QImage piece = source.copy(copy.source).convertToFormat(QImage::Format_ARGB32);
    const QRgb keyRgb = qRgb(GetRValue(key), GetGValue(key), GetBValue(key)) & 0xFFFFFFu;
    for (int row = 0; row < piece.height(); ++row) {
        auto* line = reinterpret_cast<QRgb*>(piece.scanLine(row));
        // Alpha plays no part in the comparison. With key RGB(255, 0, 255), pixel 0x80FF00FF
        // becomes 0 and lets the destination show through, while 0x00112233 becomes the opaque
        // 0xFF112233.
        for (int column = 0; column < piece.width(); ++column)
            line[column] = (line[column] & 0xFFFFFFu) == keyRgb ? 0u : (line[column] | 0xFF000000u);
    }
    const QPainter::CompositionMode mode = m_painter->compositionMode();
    m_painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    m_painter->drawImage(copy.destination, piece);
    m_painter->setCompositionMode(mode);
}

void DrawContext::TileImage(const RECT& rect, const QImage& picture, COLORREF fallback)
{
    if (picture.isNull() || picture.width() <= 0 || picture.height() <= 0) {
        FillSolidRect(rect, fallback);
        return;
    }
    const int w = picture.width();
    const int h = picture.height();
    m_painter->save();
    // Intersecting keeps the caller's clip in force and trims tiles that overhang the rectangle;
    // restore undoes both the clip and the mode.
    m_painter->setClipRect(ToQRect(rect), Qt::IntersectClip);
    m_painter->setCompositionMode(QPainter::CompositionMode_Source);
    // Starts at the grid line on or before the edge: top -5 with height 16 starts at -16, where
    // plain division would start at 0 and leave five rows bare.
    for (int ty = FloorDiv(rect.top, h) * h; ty < rect.bottom; ty += h)
        for (int tx = FloorDiv(rect.left, w) * w; tx < rect.right; tx += w)
            m_painter->drawImage(QPoint(tx, ty), picture);
    m_painter->restore();
}

void DrawContext::DrawImage(int x, int y, const QImage& picture)
{
    if (!picture.isNull())
        m_painter->drawImage(QPoint(x, y), picture);
}

// Shifts add up: two calls with (5, 0) move drawing by 10, and the negated values undo one.
void DrawContext::SetOrigin(int dx, int dy)
{
    m_painter->translate(dx, dy);
}

// Replaces the painter's current clip instead of narrowing it, with the rectangle taken relative
// to the current origin.
void DrawContext::SetClipRect(const RECT& rect)
{
    m_painter->setClipRect(ToQRect(rect));
}

} // namespace platform::ui
