// The skin manager: which "skin.ini" is current, remembered in the game's
// settings file; the skin folders under "skins" beside the program; the skin
// menu; and the current skin's picture paths, colours and layout numbers.
// All paths and texts are GBK.
#pragma once

#include "platform/base/Win32Types.h"

#include <QImage>
#include <map>
#include <string>
#include <string_view>
#include <vector>

class QWidget;

// The frame's border colours, in the order the frame paints them.
struct FrameColors {
    COLORREF leftIn = 0;
    COLORREF leftOut = 0;
    COLORREF rightIn = 0;
    COLORREF rightOut = 0;
};

// One line of the skin menu, top to bottom.
struct SkinMenuItem {
    bool separator = false;
    std::string text; // GBK; empty for a separator
    UINT command = 0; // 0 for a separator
    bool checked = false;
};

class CSkinManager {
public:
    static constexpr UINT kMoreSkinsCommand = 20000;
    static constexpr UINT kFirstSkinCommand = 20001; // + folder index
    static constexpr UINT kLastSkinCommand = 20064; // the frame takes no more folders than this

    // gameIniPath: the game's settings file; programFolder: the folder that
    // holds "skins", ending in a slash.
    CSkinManager(std::string gameIniPath, std::string programFolder);
    // Leaves the skin library as it is: the application unloads it at exit.
    virtual ~CSkinManager();
    CSkinManager(const CSkinManager&) = delete;
    CSkinManager& operator=(const CSkinManager&) = delete;

    // The stored skin, else "skins/skin1/skin.ini" (then stored); lists the
    // folders; loads the skin library. The library's result, or 0 with no skin.
    virtual int Load();
    virtual void Unload();
    // Every folder of "skins" that holds a "skin.ini" gets the next index from 0.
    virtual void EnumerateSkins();
    // Makes the path current and stores it in the game's settings file.
    virtual void SavePath(const std::string& skinIniPath);
    virtual bool IsLoaded() const;
    virtual bool IsCurrent(std::string_view skinIniPath) const;
    virtual int FindCurrentIndex() const; // -1 when no folder holds the current skin
    // Pops up the skin menu with its right edge at x; the chosen command, 0 when cancelled.
    virtual UINT ShowSkinMenu(int x, int y, QWidget* owner);
    virtual std::string GetPath() const;
    virtual std::string GetSkinDir() const; // the current skin's folder, with its trailing separator
    virtual std::string GetJpgResourcePath(const char* key) const;
    virtual std::string GetBitmapResourcePath(const char* key) const;
    virtual std::string GetSkinName(const std::string& skinIniPath) const;
    // "skin.ico" beside that "skin.ini", at its own size; a null image when there is none.
    virtual QImage LoadSkinIcon(const std::string& skinIniPath) const;
    // "r g b" of the current skin; the default when the value is empty or missing.
    virtual COLORREF ReadColor(const char* section, const char* key, COLORREF defaultColor) const;
    virtual int GetDlgBarBkLeftWidth() const;
    virtual int GetAdvertLeft() const;
    virtual int GetAdvertTop() const;
    virtual int GetButtonWidth() const;
    virtual int GetButtonHeight() const;
    virtual int GetSplitterWidth() const;
    virtual int GetSplitterHeight() const;
    virtual void GetFrameColors(FrameColors& out) const;

    // The "skin.ini" of a folder index; empty when there is no such folder.
    std::string GetSkinPathOfIndex(int index) const;
    // The skin the user picked from the menu, applied by the frame a tick later.
    const std::string& GetPendingPath() const { return m_pendingPath; }
    void SetPendingPath(std::string skinIniPath) { m_pendingPath = std::move(skinIniPath); }
    // What the skin menu holds, without showing it.
    std::vector<SkinMenuItem> BuildSkinMenu() const;

private:
    std::string ReadStoredPath() const;
    std::string ResourcePath(const char* section, const char* key) const;
    int ReadSkinInt(const char* section, const char* key, int defaultValue) const;

    std::string m_currentPath;
    std::string m_pendingPath;
    std::map<int, std::string> m_skinFolders; // folder index -> its "skin.ini"
    std::string m_gameIniPath;
    std::string m_programFolder;
};
