/*
 * Keeps each portrait as a large and a small picture under one shared index. LoadPortrait reads
 * the file, clears its mask colour, fits it to the large square and derives the small one from
 * that; the fallback icon takes the place of a picture that fails. Callers look the index up by
 * portrait id and check it for -1 before fetching a picture.
 */
#include "client/records/PortraitLists.h"

#include "client/hall/HallRecordTypes.h"
#include "client/records/SeatTables.h"
#include "client/ui/IconResource.h"
#include "foundation/DailyLog.h"
#include "platform/base/Paths.h"

#include <QString>

namespace {

QImage Square(const QImage& image, int side)
{
    return image.scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace

const QImage& CPortraitLists::Fallback()
{
    // The first result is kept, the grey square included, so a missing icon is logged once.
    if (!m_fallback.isNull())
        return m_fallback;
    QImage icon = LoadIconResource(kNoPortraitIcon);
    if (icon.isNull()) {
        WriteLog("CPortraitLists::LoadPortrait: the program's icon %u is missing", kNoPortraitIcon);
        icon = QImage(kLargeSide, kLargeSide, QImage::Format_ARGB32);
        icon.fill(QColor(160, 160, 160));
    }
    m_fallback = Square(icon.convertToFormat(QImage::Format_ARGB32), kLargeSide);
    return m_fallback;
}

QImage CPortraitLists::LoadPicture(const std::string& gbkPath)
{
    if (!platform::FileExists(gbkPath))
        return QImage();
    QImage picture;
    if (!picture.load(QString::fromStdString(platform::ResolvePath(gbkPath)), "BMP"))
        return QImage();
    // The loop below treats each pixel as a 32-bit QRgb, which holds only after this conversion.
    picture = picture.convertToFormat(QImage::Format_ARGB32);
    // The mask has blue in its high byte: 0x808000 gives red 0, green 128, blue 128.
    const QRgb mask = qRgb(kMaskColor & 0xFF, (kMaskColor >> 8) & 0xFF, (kMaskColor >> 16) & 0xFF);
    for (int y = 0; y < picture.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x)
            if ((row[x] & 0xFFFFFF) == (mask & 0xFFFFFF))
                row[x] = 0;
    }
    // The list holds squares of one size; a picture of another size is fitted to it.
    return Square(picture, kLargeSide);
}

void CPortraitLists::LoadPortrait(std::int32_t portraitId, const std::string& portraitFolder)
{
    // An id that got the fallback is known too, so a file that appears later is not picked up.
    if (m_indexOfPortrait.count(portraitId))
        return;
    QImage large = LoadPicture(portraitFolder + std::to_string(portraitId) + "_0.bmp");
    if (large.isNull())
        large = Fallback();
    // The small picture is made before large is moved from.
    m_small.push_back(Square(large, kSmallSide));
    m_large.push_back(std::move(large));
    // Both lists have grown by one, so the new index is the count less one: 0 for the first
    // portrait.
    m_indexOfPortrait[portraitId] = Count() - 1;
}

void CPortraitLists::LoadSeatPortraits(const CSeatTables& seats, const std::string& portraitFolder)
{
    for (int chair = 0; chair < kSeatCount; ++chair) {
        const PlayerRecord* seat = seats.Seat(chair);
        if (seat && !seat->IsEmpty())
            LoadPortrait(seat->nPortraitId, portraitFolder);
    }
}

int CPortraitLists::GetPortraitIndex(std::int32_t portraitId) const
{
    const auto it = m_indexOfPortrait.find(portraitId);
    return it == m_indexOfPortrait.end() ? -1 : it->second;
}
