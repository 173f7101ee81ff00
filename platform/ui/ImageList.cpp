/*
 * Cuts or scales pictures to one fixed cell size and keeps them as ARGB images whose position in
 * the vector is their index, for drawing through a DrawContext.
 */
#include "platform/ui/ImageList.h"

#include "platform/ui/DrawContext.h"

#include <algorithm>

namespace platform::ui {

// At least 1 each way, since AddMasked divides by the width.
ImageList::ImageList(int cx, int cy)
    : m_cx(std::max(cx, 1))
    , m_cy(std::max(cy, 1))
{
}

int ImageList::AddMasked(const QImage& bitmap, COLORREF mask)
{
    if (bitmap.isNull())
        return -1;
    const QImage source = bitmap.convertToFormat(QImage::Format_RGB32);
    // COLORREF keeps red in its low byte and QRgb keeps blue there, so the mask is repacked before
    // comparing.
    const QRgb key = qRgb(GetRValue(mask), GetGValue(mask), GetBValue(mask));
    const int first = Count();
    // Columns left over are dropped: width 40 with cells of 16 gives 2 images; width 10 gives one,
    // transparent at its right.
    const int count = std::max(1, source.width() / m_cx);
    for (int i = 0; i < count; ++i) {
        QImage image(m_cx, m_cy, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        for (int y = 0; y < std::min(m_cy, source.height()); ++y)
            for (int x = 0; x < m_cx && i * m_cx + x < source.width(); ++x) {
                const QRgb pixel = source.pixel(i * m_cx + x, y);
                if ((pixel & 0xFFFFFF) != (key & 0xFFFFFF))
                    image.setPixel(x, y, pixel | 0xFF000000);
            }
        m_images.push_back(image);
    }
    return first;
}

int ImageList::Add(const QImage& picture)
{
    if (picture.isNull())
        return -1;
    QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    if (image.width() != m_cx || image.height() != m_cy)
        image = image.scaled(m_cx, m_cy, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    m_images.push_back(image);
    return Count() - 1;
}

QImage ImageList::Image(int index) const
{
    return index >= 0 && index < Count() ? m_images[index] : QImage();
}

void ImageList::Draw(DrawContext& dc, int index, int x, int y) const
{
    if (index >= 0 && index < Count())
        dc.DrawImage(x, y, m_images[index]);
}

} // namespace platform::ui
