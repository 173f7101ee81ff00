// How the current skin paints the program's windows. The skin's colours
// become the application's palette, which every window of ours draws its
// system colours from (platform::ui::GetSysColor), so the frame, the panes,
// the dialogs, the menus and the buttons take them at once; dialogs that ask
// for it are painted over the skin's dialog background picture; the frame's
// panes re-read the skin's pictures when it changes.
//
// The skin's own keys (besides those the skin manager reads), all optional;
// a missing key leaves the program's own colour:
//   [WindowColors] Face, Text (buttons and faces), Menu, MenuText (menus and
//                  window backgrounds), Window, WindowText (lists and edits),
//                  Highlight, HighlightText (selections)
//   [FRAMECOLOR]   LeftOut, LeftIn, RightIn, RightOut: the 3-D edge colours
//                  (shadow, dark shadow, light, highlight)
//   [BitmapResource] DialogBK: the dialogs' background, stretched
#pragma once

#include <QImage>
#include <QPalette>
#include <QPointer>
#include <QWidget>
#include <map>
#include <optional>
#include <string>
#include <vector>

class SkinLibrary;

class SkinPainter {
public:
    static SkinPainter& Process();

    // Paints in the library's current skin (the program's own look without
    // one) and repaints every open window.
    void Apply(SkinLibrary& library);
    // The palette a "skin.ini" makes of a base palette.
    static QPalette PaletteOf(const std::string& skinIniPath, const QPalette& base);

    void AttachFrame(QWidget* frame);
    // The dialog is painted over the skin's dialog background (or no longer).
    void SetDialogErase(QWidget* dialog, bool erase);
    // The button takes the skin's button colours, now and at every switch.
    void AttachControl(QWidget* button);
    // The window is about to hide: what was kept for it goes.
    void BeforeHide(QWidget* window);
    // The picture a window composed, which its children may show through.
    void SetBackground(QWidget* window, const QImage& composed);
    QImage Background(const QWidget* window) const;

    bool IsFrameAttached(const QWidget* frame) const;
    bool IsControlAttached(const QWidget* control) const;

private:
    void ApplyTo(QWidget* widget, SkinLibrary& library);
    static void Forget(std::vector<QPointer<QWidget>>& list, const QWidget* widget);

    std::optional<QPalette> m_ownPalette; // the program's look, before any skin
    std::vector<QPointer<QWidget>> m_frames;
    std::vector<QPointer<QWidget>> m_dialogs;
    std::vector<QPointer<QWidget>> m_controls;
    std::map<const QWidget*, QImage> m_backgrounds;
};
