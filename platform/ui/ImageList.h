// A list of small pictures of one size, each with its transparency, drawn
// by index (the menus' image column, the portrait lists).
#pragma once

#include "platform/base/Win32Types.h"

#include <QImage>
#include <vector>

namespace platform::ui {

class DrawContext;

class ImageList {
public:
    ImageList(int cx, int cy);

    int Width() const { return m_cx; }
    int Height() const { return m_cy; }
    int Count() const { return static_cast<int>(m_images.size()); }
    // A bitmap as wide as several images becomes one image per width; pixels
    // of the mask colour become transparent. The index of the first, -1 for a null bitmap.
    int AddMasked(const QImage& bitmap, COLORREF mask);
    // A picture with its own transparency, fitted to the list's size.
    int Add(const QImage& picture);
    QImage Image(int index) const; // null for no such index
    // Drawn over what is there (ILD_TRANSPARENT).
    void Draw(DrawContext& dc, int index, int x, int y) const;

private:
    int m_cx;
    int m_cy;
    std::vector<QImage> m_images;
};

} // namespace platform::ui
