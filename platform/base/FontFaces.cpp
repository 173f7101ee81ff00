/*
 * Looks a face name up in one fixed table and offers a second table of families to use in its
 * place. The lookup scans linearly and leaves the GBK-aware comparison to GbkEqualsNoCase.
 */
#include "platform/base/FontFaces.h"

#include "platform/base/GbkText.h"

#include <algorithm>

namespace platform {

std::span<const char* const> SystemFaceNames()
{
    static const char* const faces[] = { "宋体", "新宋体", "黑体", "微软雅黑", "SimSun", "NSimSun", "SimHei",
        "Microsoft YaHei", "MS Shell Dlg", "MS Sans Serif" };
    return faces;
}

bool IsSystemFaceName(std::string_view gbkFace)
{
    const auto faces = SystemFaceNames();
    return std::any_of(faces.begin(), faces.end(), [&](const char* face) { return GbkEqualsNoCase(face, gbkFace); });
}

std::span<const char* const> CjkStandInFamilies()
{
    // The array is static because the returned span only points at it.
    static const char* const families[]
        = { "WenQuanYi Micro Hei", "Noto Sans CJK SC", "Noto Sans SC", "Droid Sans Fallback" };
    return families;
}

} // namespace platform
