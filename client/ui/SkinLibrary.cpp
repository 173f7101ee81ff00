/*
 * Holds the process's one current skin and hands out its pictures by name, decoding a picture on
 * first request and then sharing it. Load and Unload change path, folder and cache together under
 * m_lock, and GetBitmap holds that lock through its whole lookup, so a picture never comes from a
 * half-changed skin. The free functions at the end pass each change on to SkinPainter once the
 * library's own call has returned and released the lock.
 */
#include "client/ui/SkinLibrary.h"

#include "client/ui/SkinPainter.h"
#include "platform/base/Paths.h"
#include "platform/base/Profile.h"
#include "platform/base/TextHelpers.h"
#include "platform/ui/DrawContext.h"

#include <QString>

namespace {

constexpr DWORD kValueBuffer = 258;

// A picture name is a key or a plain file name: nothing that climbs out of
// the skin's folder.
bool IsPlainName(std::string_view name)
{
    return !name.empty() && name.find_first_of("\\/") == std::string_view::npos && name != "." && name != "..";
}

} // namespace

bool IsInsideFolder(std::string_view relative)
{
    if (relative.empty() || relative.front() == '/' || relative.front() == '\\')
        return false;
    if (relative.size() > 1 && relative[1] == ':') // a drive
        return false;
    std::size_t begin = 0;
    // The <= lets an empty last part through, as after the slash in "a/", where begin equals the
    // size and substr is still valid. Whole parts are compared: "a/../b" fails at its second part,
    // while "a..b/c" passes.
    while (begin <= relative.size()) {
        std::size_t end = relative.find_first_of("\\/", begin);
        if (end == std::string_view::npos)
            end = relative.size();
        if (relative.substr(begin, end - begin) == "..")
            return false;
        begin = end + 1;
    }
    return true;
}

SkinLibrary& SkinLibrary::Process()
{
    static SkinLibrary library;
    return library;
}

int SkinLibrary::Load(std::string_view skinIniPath)
{
    // A missing file returns before anything is touched, so the skin loaded earlier stays current.
    if (skinIniPath.empty() || !platform::FileExists(skinIniPath))
        return 0;
    std::lock_guard lock(m_lock);
    m_iniPath = std::string(skinIniPath);
    m_folder = platform::FolderOf(skinIniPath);
    // The cache is keyed by name alone, so pictures of the old skin must go; holders keep theirs
    // through the shared pointer.
    m_bitmaps.clear();
    return 1;
}

int SkinLibrary::Switch(std::string_view skinIniPath)
{
    return Load(skinIniPath);
}

void SkinLibrary::Unload()
{
    std::lock_guard lock(m_lock);
    m_iniPath.clear();
    m_folder.clear();
    m_bitmaps.clear();
}

bool SkinLibrary::IsLoaded() const
{
    std::lock_guard lock(m_lock);
    return !m_iniPath.empty();
}

std::string SkinLibrary::CurrentPath() const
{
    std::lock_guard lock(m_lock);
    return m_iniPath;
}

// The caller must hold m_lock: the path and folder are read here without it, and locking the
// non-recursive mutex again would deadlock.
std::string SkinLibrary::FindBitmapFile(std::string_view name) const
{
    char value[kValueBuffer] = {};
    const std::string key(name);
    GetPrivateProfileString("BitmapResource", key.c_str(), "", value, kValueBuffer, m_iniPath.c_str());
    std::string named = value;
    while (!named.empty() && named.back() == ' ')
        named.pop_back();
    while (!named.empty() && named.front() == ' ')
        named.erase(named.begin());
    // A named file that is missing or lies outside the folder is not an error; the search goes on
    // with the key as file name, ".bmp" before ".png".
    if (!named.empty() && IsInsideFolder(named) && platform::FileExists(m_folder + named))
        return m_folder + named;
    for (const char* extension : { ".bmp", ".png" }) {
        const std::string file = m_folder + key + extension;
        if (platform::FileExists(file))
            return file;
    }
    return std::string();
}

SkinBitmap SkinLibrary::GetBitmap(std::string_view name)
{
    // The name may become part of a file path in FindBitmapFile, so separators are refused before
    // any lookup.
    if (!IsPlainName(name))
        return nullptr;
    std::lock_guard lock(m_lock);
    if (m_iniPath.empty())
        return nullptr;
    // The entry found may be null: that is a remembered miss, kept until the next Load or Unload
    // clears the map.
    if (const auto found = m_bitmaps.find(name); found != m_bitmaps.end())
        return found->second;
    SkinBitmap bitmap;
    const std::string file = FindBitmapFile(name);
    if (!file.empty()) {
        QImage image(QString::fromStdString(platform::ResolvePath(file)));
        if (!image.isNull())
            bitmap = std::make_shared<const QImage>(image.convertToFormat(QImage::Format_RGB32));
    }
    m_bitmaps.emplace(std::string(name), bitmap); // a missing picture is not looked for again
    return bitmap;
}

int SkinLoad(const char* skinIniPath, int)
{
    // A null path becomes "", which Load refuses with 0, because a string_view must not be built
    // from null. The painter is applied even then, with whatever skin the library still holds.
    const int loaded = SkinLibrary::Process().Load(skinIniPath ? skinIniPath : "");
    SkinPainter::Process().Apply(SkinLibrary::Process());
    return loaded;
}

int SkinUnload()
{
    SkinLibrary::Process().Unload();
    SkinPainter::Process().Apply(SkinLibrary::Process());
    return 1;
}

int SkinSwitch(const char* skinIniPath, int)
{
    const int switched = SkinLibrary::Process().Switch(skinIniPath ? skinIniPath : "");
    SkinPainter::Process().Apply(SkinLibrary::Process());
    return switched;
}

int SkinAttachFrame(QWidget* frame, int)
{
    SkinPainter::Process().AttachFrame(frame);
    return 1;
}

int SkinBeforeHide(QWidget* window)
{
    SkinPainter::Process().BeforeHide(window);
    return 1;
}

int SkinControlOption(QWidget* button, int)
{
    SkinPainter::Process().AttachControl(button);
    return 1;
}

int skinppSetBackgroundDC(QWidget* window, platform::ui::DrawContext* dc)
{
    if (window == nullptr || dc == nullptr || dc->TargetImage() == nullptr)
        return 0;
    SkinPainter::Process().SetBackground(window, *dc->TargetImage());
    return 1;
}

int skinppSetDialogEraseBkgnd(QWidget* dialog, int option)
{
    SkinPainter::Process().SetDialogErase(dialog, option != 0);
    return 1;
}

SkinBitmap skinppGetBitmapRes(const char* name)
{
    return SkinLibrary::Process().GetBitmap(name ? name : "");
}
