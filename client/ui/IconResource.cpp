/*
 * Turns an icon id into a picture: the id is looked up as a resource file, whose resolved path is
 * then decoded explicitly as ICO.
 */
#include "client/ui/IconResource.h"

#include "platform/base/Paths.h"
#include "resources/ResourceFiles.h"

#include <QString>
#include <optional>
#include <string>

QImage LoadIconResource(UINT id)
{
    const std::optional<std::string> file
        = resources::FindResourceFile(resources::kIconResourceType, static_cast<int>(id));
    if (!file || !platform::FileExists(*file))
        return QImage();
    return QImage(QString::fromStdString(platform::ResolvePath(*file)), "ICO");
}
