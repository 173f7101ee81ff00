/*
 * Loads bitmap files and builds numbered picture paths: folder "face/" and number 12 give
 * "face/12.bmp", so the folder must end with its separator.
 */
#include "client/ui/FaceBitmap.h"

#include "platform/base/Paths.h"

#include <QImageReader>

QImage LoadBitmapFile(const std::string& gbkPath)
{
    if (!platform::FileExists(gbkPath))
        return QImage();
    QImageReader reader(QString::fromStdString(platform::ResolvePath(gbkPath)), "bmp");
    reader.setDecideFormatFromContent(false);
    return reader.read();
}

std::string FaceBitmapPath(const std::string& folder, int number)
{
    return folder + std::to_string(number) + ".bmp";
}
