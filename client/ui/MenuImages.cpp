/*
 * Loads menu pictures from bitmap resources and recolours them to match the current system
 * colours. AddImage finds the file, has LoadMappedBitmap rewrite the grey entries of its palette,
 * and appends the result to the caller's image list under a mask colour. FindToolbarImage finds
 * nothing and leaves its output untouched.
 */
#include "client/ui/MenuImages.h"

#include "platform/base/Paths.h"
#include "platform/ui/Colors.h"
#include "platform/ui/ImageList.h"
#include "resources/ResourceFiles.h"

#include <QString>
#include <array>

namespace {

// The four greys of a toolbar picture and the button colour each stands for.
struct MappedColor {
    QRgb from;
    int to;
};
constexpr std::array kMappedColors = {
    MappedColor { qRgb(0, 0, 0), platform::ui::COLOR_BTNTEXT },
    MappedColor { qRgb(128, 128, 128), platform::ui::COLOR_BTNSHADOW },
    MappedColor { qRgb(192, 192, 192), platform::ui::COLOR_BTNFACE },
    MappedColor { qRgb(255, 255, 255), platform::ui::COLOR_BTNHIGHLIGHT },
};
constexpr int kMappedColorLimit = 16;

QRgb ToRgb(COLORREF color)
{
    return qRgb(GetRValue(color), GetGValue(color), GetBValue(color));
}

} // namespace

BOOL FindToolbarImage(UINT, int, int&)
{
    return FALSE;
}

QImage LoadMappedBitmap(const std::string& gbkPath)
{
    QImage bitmap(QString::fromStdString(platform::ResolvePath(gbkPath)));
    // A colour count of 0 means there is no palette to rewrite, so true-colour pictures pass
    // unchanged, as do null ones.
    if (bitmap.isNull() || bitmap.colorCount() == 0 || bitmap.colorCount() > kMappedColorLimit)
        return bitmap;
    QList<QRgb> table = bitmap.colorTable();
    for (QRgb& entry : table)
        for (const MappedColor& mapped : kMappedColors)
            if ((entry & 0xFFFFFF) == (mapped.from & 0xFFFFFF))
                entry = ToRgb(platform::ui::GetSysColor(mapped.to));
    bitmap.setColorTable(table);
    return bitmap;
}

int AddImage(platform::ui::ImageList& list, int bitmapId, COLORREF mask)
{
    const std::optional<std::string> file = resources::FindResourceFile(resources::kBitmapResourceType, bitmapId);
    if (!file)
        return 0;
    // One bitmap may hold several images, so the result is the list's growth: from 3 to 7 images
    // gives 4.
    const int before = list.Count();
    list.AddMasked(LoadMappedBitmap(*file), mask);
    return list.Count() - before;
}
