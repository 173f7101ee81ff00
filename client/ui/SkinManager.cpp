/*
 * Chooses the current "skin.ini", remembers it in the settings file, and reads names, colours,
 * sizes and picture paths from it afresh at each request. Load settles m_currentPath, has
 * EnumerateSkins fill the folder map, then passes the path to the skin library. The map ties menu
 * to folder: BuildSkinMenu numbers commands by folder index, and GetSkinPathOfIndex turns an index
 * back into a path. SavePath changes only the path here and in the settings file; it does not load
 * the library.
 */
#include "client/ui/SkinManager.h"

#include "client/ui/AppTextHelpers.h"
#include "client/ui/IconMenu.h"
#include "client/ui/SkinLibrary.h"
#include "foundation/DailyLog.h"
#include "foundation/TextFields.h"
#include "platform/base/GbkText.h"
#include "platform/base/Paths.h"
#include "platform/base/Profile.h"
#include "platform/base/TextHelpers.h"
#include "platform/ui/UiText.h"
#include "resources/MenuIds.h"

#include <QString>
#include <vector>

namespace {

// The system read these values into fixed buffers; a longer value is cut the same way.
constexpr DWORD kStoredPathBuffer = 260; // SKIN / Path: 259 characters
constexpr DWORD kSkinNameBuffer = 256; // SKIN / Name: 255 characters
constexpr DWORD kValueBuffer = 258; // picture names and colours: 257 characters

constexpr const char* kDefaultSkinName = "方案";
constexpr const char* kMoreSkinsText = "更多皮肤...";

// The size counts the terminating null, so a size of 256 yields at most 255 bytes of text.
std::string ReadValue(
    const char* section, const char* key, const char* defaultValue, DWORD size, const std::string& iniPath)
{
    std::vector<char> value(size, '\0');
    GetPrivateProfileString(section, key, defaultValue, value.data(), size, iniPath.c_str());
    return value.data();
}

std::string ReadTrimmedValue(const char* section, const char* key, const std::string& iniPath)
{
    char value[kValueBuffer] = {};
    GetPrivateProfileString(section, key, "", value, kValueBuffer, iniPath.c_str());
    return TrimSpaces(value);
}

// An empty folder stays empty: with a slash added, "skins/" would become "/skins/", a path from
// the root of the disk.
std::string WithTrailingSlash(std::string folder)
{
    if (!folder.empty() && folder.back() != '/' && folder.back() != '\\')
        folder += '/';
    return folder;
}

// The program writes backslashes where the system did; the disk knows only
// slashes, so two spellings of one file must compare equal.
bool SamePath(std::string_view a, std::string_view b)
{
    // Letter case is ignored as well, so "Skins\Skin1\skin.ini" equals "skins/skin1/skin.ini". The
    // comparison has to know GBK, since the second byte of a character can have the value of an
    // ASCII letter.
    return platform::GbkEqualsNoCase(platform::ToSlashes(a), platform::ToSlashes(b));
}

} // namespace

CSkinManager::CSkinManager(std::string gameIniPath, std::string programFolder)
    : m_gameIniPath(std::move(gameIniPath))
    , m_programFolder(WithTrailingSlash(std::move(programFolder)))
{
}

CSkinManager::~CSkinManager() = default;

std::string CSkinManager::ReadStoredPath() const
{
    return ReadValue("SKIN", "Path", "", kStoredPathBuffer, m_gameIniPath);
}

int CSkinManager::Load()
{
    const std::string stored = ReadStoredPath();
    const std::string defaultSkin = m_programFolder + "skins/skin1/skin.ini";
    // The stored path wins only while its file exists. If the default is missing too,
    // m_currentPath keeps the value it had, which is empty on a first Load.
    if (!stored.empty() && platform::FileExists(stored))
        m_currentPath = stored;
    else if (platform::FileExists(defaultSkin)) {
        // Nothing is logged when no skin was ever stored, as falling back to the default is then
        // the normal course.
        if (!stored.empty())
            WriteLog("SkinManager::Load: the stored skin %s is gone, back to %s", stored.c_str(), defaultSkin.c_str());
        // SavePath also sets m_currentPath, which is why this branch has no assignment of its own.
        SavePath(defaultSkin);
    }
    // Comes before the early return, so the menu can offer the folders even when no skin is
    // current.
    EnumerateSkins();
    if (m_currentPath.empty())
        return 0;
    return SkinLoad(m_currentPath.c_str(), 1);
}

void CSkinManager::Unload()
{
    // With no current skin the library is left alone, so a second call does nothing. The path in
    // the settings file is not erased, and a later Load finds it again.
    if (m_currentPath.empty())
        return;
    SkinUnload();
    m_currentPath.clear();
}

void CSkinManager::EnumerateSkins()
{
    const std::string skinsFolder = m_programFolder + "skins/";
    int index = 0;
    for (const platform::DirEntry& entry : platform::ListFolder(skinsFolder, "*.*")) {
        if (!entry.isDirectory)
            continue;
        const std::string skinIni = skinsFolder + entry.name + "/skin.ini";
        // The index advances only for a folder that holds a "skin.ini", so the numbers have no
        // gaps: of folders a, b and c, with none in b, a gets 0 and c gets 1.
        if (platform::FileExists(skinIni))
            m_skinFolders[index++] = skinIni;
    }
}

void CSkinManager::SavePath(const std::string& skinIniPath)
{
    // Set before the write, so a settings file that cannot be written still leaves the skin
    // current for this run; only the log tells of the failure.
    m_currentPath = skinIniPath;
    if (!WritePrivateProfileString("SKIN", "Path", skinIniPath.c_str(), m_gameIniPath.c_str()))
        WriteLog("SkinManager::SavePath: cannot write the skin into %s", m_gameIniPath.c_str());
}

bool CSkinManager::IsLoaded() const
{
    return !m_currentPath.empty();
}

bool CSkinManager::IsCurrent(std::string_view skinIniPath) const
{
    return SamePath(skinIniPath, m_currentPath);
}

int CSkinManager::FindCurrentIndex() const
{
    for (const auto& [index, path] : m_skinFolders)
        if (SamePath(path, m_currentPath))
            return index;
    return -1;
}

std::vector<SkinMenuItem> CSkinManager::BuildSkinMenu() const
{
    std::vector<SkinMenuItem> items;
    for (const auto& [index, path] : m_skinFolders) {
        // The frame can switch to no more folders than its commands number.
        if (kFirstSkinCommand + static_cast<UINT>(index) > kLastSkinCommand)
            break;
        items.push_back({ false, GetSkinName(path), kFirstSkinCommand + static_cast<UINT>(index), IsCurrent(path) });
    }
    // The separator appears only below at least one skin; two skins give four items, none gives
    // just the last line.
    if (!items.empty())
        items.push_back({ true, std::string(), 0, false });
    items.push_back({ false, kMoreSkinsText, kMoreSkinsCommand, false });
    return items;
}

UINT CSkinManager::ShowSkinMenu(int x, int y, QWidget* owner)
{
    CIconMenu menu;
    if (!menu.LoadMenu(resources::IDR_SKIN_MENU))
        return 0;
    CIconMenu* popup = menu.GetSubMenu(0);
    if (popup == nullptr)
        return 0;
    // Each item goes in at the next position from 0, so the skins stand above what the menu
    // resource already holds, in the order BuildSkinMenu gave.
    UINT position = 0;
    for (const SkinMenuItem& item : BuildSkinMenu()) {
        if (item.command == kMoreSkinsCommand)
            break; // the placeholder's own place
        const UINT flags = platform::ui::MF_BYPOSITION | (item.checked ? platform::ui::MF_CHECKED : 0);
        popup->InsertItem(position++, flags, item.separator ? 0 : item.command, item.text);
    }
    // Removed by command, not position, because the inserted items have pushed the placeholder
    // down.
    popup->RemoveItem(resources::ID_SKIN_PLACEHOLDER, platform::ui::MF_BYCOMMAND);
    popup->AppendItem(kMoreSkinsText, platform::ui::MF_STRING, kMoreSkinsCommand);
    // TPM_RETURNCMD makes the choice the return value instead of a message to the owner. The
    // caller can subtract kFirstSkinCommand: 20003 means folder index 2.
    const UINT command = popup->TrackPopupMenu(platform::ui::TPM_RETURNCMD | platform::ui::TPM_RIGHTALIGN, x, y, owner);
    menu.DestroyIconMenu();
    return command;
}

std::string CSkinManager::GetPath() const
{
    return m_currentPath;
}

std::string CSkinManager::GetSkinDir() const
{
    return platform::FolderOf(m_currentPath);
}

// An empty, missing or refused value gives the bare folder, so the result can be a directory
// rather than a picture. Whether the file exists is not checked here.
std::string CSkinManager::ResourcePath(const char* section, const char* key) const
{
    const std::string value = ReadTrimmedValue(section, key, m_currentPath);
    // A skin from the skins page names only files of its own folder.
    if (!value.empty() && !IsInsideFolder(value)) {
        // The key is replaced when null, since a null pointer for %s is undefined behaviour.
        WriteLog("skin: %s/%s names a file outside the skin's folder; not used", section, key ? key : "");
        return GetSkinDir();
    }
    return GetSkinDir() + value;
}

std::string CSkinManager::GetJpgResourcePath(const char* key) const
{
    return ResourcePath("JPGResource", key);
}

std::string CSkinManager::GetBitmapResourcePath(const char* key) const
{
    return ResourcePath("BitmapResource", key);
}

std::string CSkinManager::GetSkinName(const std::string& skinIniPath) const
{
    // Reads the file it is given, not the current skin, so the menu can name every listed folder;
    // without a Name the default text is used.
    return ReadValue("SKIN", "Name", kDefaultSkinName, kSkinNameBuffer, skinIniPath);
}

QImage CSkinManager::LoadSkinIcon(const std::string& skinIniPath) const
{
    const std::string iconFile = platform::FolderOf(skinIniPath) + "skin.ico";
    if (!platform::FileExists(iconFile))
        return QImage();
    return QImage(QString::fromStdString(platform::ResolvePath(iconFile)));
}

COLORREF CSkinManager::ReadColor(const char* section, const char* key, COLORREF defaultColor) const
{
    return ParseColorString(ReadTrimmedValue(section, key, m_currentPath), defaultColor);
}

int CSkinManager::ReadSkinInt(const char* section, const char* key, int defaultValue) const
{
    // The profile call returns an unsigned number; the cast brings a negative value back.
    return static_cast<int>(GetPrivateProfileInt(section, key, defaultValue, m_currentPath.c_str()));
}

int CSkinManager::GetDlgBarBkLeftWidth() const
{
    return ReadSkinInt("BitmapResource", "DlgBarBKLeftWidth", 0);
}

int CSkinManager::GetAdvertLeft() const
{
    return ReadSkinInt("DLGBAR", "AdvertLeft", 3);
}

int CSkinManager::GetAdvertTop() const
{
    return ReadSkinInt("DLGBAR", "AdvertTop", 3);
}

int CSkinManager::GetButtonWidth() const
{
    return ReadSkinInt("DLGBAR", "BTNWidth", 0);
}

int CSkinManager::GetButtonHeight() const
{
    return ReadSkinInt("DLGBAR", "BTNHeight", 0);
}

int CSkinManager::GetSplitterWidth() const
{
    return ReadSkinInt("SPLITTER", "VerWidth", 8);
}

int CSkinManager::GetSplitterHeight() const
{
    return ReadSkinInt("SPLITTER", "HorHeight", 6);
}

void CSkinManager::GetFrameColors(FrameColors& out) const
{
    out.leftOut = ReadColor("FRAMECOLOR", "LeftOut", 0x808080);
    out.leftIn = ReadColor("FRAMECOLOR", "LeftIn", 0x000000);
    // A COLORREF keeps red in its lowest byte: 0xC8D0D4 is red 212, green 208, blue 200, which a
    // skin would write as "212 208 200".
    out.rightIn = ReadColor("FRAMECOLOR", "RightIn", 0xC8D0D4);
    out.rightOut = ReadColor("FRAMECOLOR", "RightOut", 0xFFFFFF);
}

std::string CSkinManager::GetSkinPathOfIndex(int index) const
{
    // Looked up with find, so an unknown or negative index gives an empty path and adds no entry
    // to the map.
    const auto found = m_skinFolders.find(index);
    return found == m_skinFolders.end() ? std::string() : found->second;
}
