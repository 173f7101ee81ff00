// The skin library: the program's own small skin service. It keeps the
// current "skin.ini", and hands out the skin's bitmaps by name: the file that
// the key of that name in section BitmapResource names (relative to the skin's
// folder, never outside it), else "<name>.bmp" or "<name>.png" in the folder.
// The calls below paint the program's windows in the skin (SkinPainter.h).
#pragma once

#include "platform/base/Win32Types.h"

#include <QImage>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

class QWidget;
namespace platform::ui {
class DrawContext;
}

// A bitmap of the skin. The holder keeps it alive, also across a skin switch.
using SkinBitmap = std::shared_ptr<const QImage>;

class SkinLibrary {
public:
    static SkinLibrary& Process(); // the process-wide library

    // A "skin.ini" (GBK path) becomes the current skin; 0 when the file is missing.
    int Load(std::string_view skinIniPath);
    int Switch(std::string_view skinIniPath);
    void Unload();
    bool IsLoaded() const;
    std::string CurrentPath() const;
    // Null when no skin is loaded, or the skin has no such picture.
    SkinBitmap GetBitmap(std::string_view name);

private:
    std::string FindBitmapFile(std::string_view name) const;

    mutable std::mutex m_lock;
    std::string m_iniPath;
    std::string m_folder;
    std::map<std::string, SkinBitmap, std::less<>> m_bitmaps; // loaded on first use
};

// A path relative to a folder that stays inside it: not absolute, no drive,
// no ".." part (either separator).
bool IsInsideFolder(std::string_view relative);

// The calls the program makes, by their names.
int SkinLoad(const char* skinIniPath, int option);
int SkinUnload();
int SkinSwitch(const char* skinIniPath, int option);
int SkinAttachFrame(QWidget* frame, int option);
int SkinBeforeHide(QWidget* window);
int SkinControlOption(QWidget* button, int option);
SkinBitmap skinppGetBitmapRes(const char* name);
int skinppSetBackgroundDC(QWidget* window, platform::ui::DrawContext* dc);
int skinppSetDialogEraseBkgnd(QWidget* dialog, int option);
