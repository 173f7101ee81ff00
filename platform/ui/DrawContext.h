// A drawing context over QPainter with the operations the program's windows
// paint with: solid fills, 3-D edges, text in GBK, lines, copies of pictures
// (plain, stretched, colour-keyed, tiled). Coordinates are pixels; rectangles
// exclude their right and bottom edges, as RECT does everywhere.
#pragma once

#include "platform/base/Win32Types.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <memory>
#include <string_view>

namespace platform::ui {

// Text layout flags (their values are the system's).
inline constexpr UINT DT_LEFT = 0x0000;
inline constexpr UINT DT_CENTER = 0x0001;
inline constexpr UINT DT_RIGHT = 0x0002;
inline constexpr UINT DT_VCENTER = 0x0004;
inline constexpr UINT DT_BOTTOM = 0x0008;
inline constexpr UINT DT_WORDBREAK = 0x0010;
inline constexpr UINT DT_SINGLELINE = 0x0020;
inline constexpr UINT DT_CALCRECT = 0x0400;
inline constexpr UINT DT_NOPREFIX = 0x0800;
inline constexpr UINT DT_END_ELLIPSIS = 0x8000;

enum class BkMode { Transparent, Opaque };

enum class EdgeKind { Raised, Sunken, Etched, Bump };

class DrawContext {
public:
    // Paints through a painter that the caller keeps (a widget's paint event).
    explicit DrawContext(QPainter& painter);
    // Paints into a picture: an off-screen target. The picture must outlive the context.
    explicit DrawContext(QImage& target);
    ~DrawContext();
    DrawContext(const DrawContext&) = delete;
    DrawContext& operator=(const DrawContext&) = delete;

    QPainter& Painter() { return *m_painter; }
    // The picture painted into, when the context paints into one (an
    // off-screen bitmap); null for a window's paint.
    const QImage* TargetImage() const;

    void FillSolidRect(const RECT& rect, COLORREF color);
    // One-pixel frame: top and left in the first colour, right and bottom in the second.
    void Draw3dRect(const RECT& rect, COLORREF topLeft, COLORREF bottomRight);
    // The system's two-pixel 3-D edges around a rectangle, in the system colours.
    void DrawEdge(const RECT& rect, EdgeKind kind);

    COLORREF SetTextColor(COLORREF color);
    COLORREF SetBkColor(COLORREF color);
    BkMode SetBkMode(BkMode mode);
    // Returns the font it replaces.
    QFont SelectFont(const QFont& font);
    const QFont& Font() const { return m_font; }

    // The text's top-left corner at (x, y).
    void TextOut(int x, int y, std::string_view gbk);
    // Lays the text out in the rectangle; returns the height of the text. With
    // DT_CALCRECT nothing is drawn and the rectangle is set to the text's extent
    // (its bottom, and its right for a single line or a narrower text).
    int DrawText(std::string_view gbk, RECT& rect, UINT format);
    SIZE GetTextExtent(std::string_view gbk) const;

    // Lines in the pen colour, one pixel wide; the end point is not drawn.
    COLORREF SetPenColor(COLORREF color);
    void MoveTo(int x, int y);
    void LineTo(int x, int y);

    // Copies as they stand (the source replaces the destination).
    void BitBlt(int x, int y, int cx, int cy, const QImage& source, int sx, int sy);
    void StretchBlt(int x, int y, int cx, int cy, const QImage& source, int sx, int sy, int scx, int scy);
    // Like BitBlt, but the destination stays as it is where the source has the key colour.
    void ColorKeyBlt(int x, int y, int cx, int cy, const QImage& source, int sx, int sy, COLORREF key);
    // Fills the rectangle with the picture repeated on a grid anchored at the
    // context's origin, so neighbouring rectangles join without seams; a null
    // picture fills with the colour.
    void TileImage(const RECT& rect, const QImage& picture, COLORREF fallback);
    // A picture with its own transparency (an icon) drawn over what is there.
    void DrawImage(int x, int y, const QImage& picture);

    // Later drawing is shifted by (dx, dy), as a moved window origin does.
    void SetOrigin(int dx, int dy);
    void SetClipRect(const RECT& rect);

private:
    std::unique_ptr<QPainter> m_ownPainter;
    QPainter* m_painter;
    QFont m_font;
    COLORREF m_textColor = RGB(0, 0, 0);
    COLORREF m_bkColor = RGB(255, 255, 255);
    BkMode m_bkMode = BkMode::Opaque;
    COLORREF m_penColor = RGB(0, 0, 0);
    POINT m_position {};
};

} // namespace platform::ui
