// The program's owner-drawn push button: a flat button whose background and
// text colours follow its state (normal, hovered or pressed, focused), with
// an optional picture beside or above the caption, a tooltip, a check-box
// mode, a drop-down menu, a web address opened on a click, and sounds played
// when the pointer comes over it and when it is clicked.
#pragma once

#include "platform/base/Win32Types.h"
#include "platform/ui/Menus.h"

#include <QAbstractButton>
#include <QImage>
#include <array>
#include <string>
#include <string_view>

namespace platform::ui {
class DrawContext;
}

class CSkinButton : public QAbstractButton {
    Q_OBJECT
public:
    // Result codes of the setters.
    enum Result { kOk = 0, kBadIcon = 1, kBadColorIndex = 3, kBadShift = 5, kBadPressStyle = 6 };
    // Colour indices.
    enum ColorIndex : BYTE {
        kBackActive = 0, // hovered or pressed
        kTextActive = 1,
        kBackNormal = 2,
        kTextNormal = 3,
        kBackFocused = 4,
        kTextFocused = 5, // kept, not drawn
    };
    enum Alignment : BYTE { kImageLeft = 0, kImageTop = 1, kImageRight = 2 };
    static constexpr std::size_t kClickTargetSize = 260;

    explicit CSkinButton(QWidget* parent = nullptr);
    ~CSkinButton() override;

    // What subclassing a dialog control of that style does: a check-box type
    // (style bit 0x2) switches check-box mode on; a default push button sets
    // the default-button flag.
    void SubclassStyle(DWORD style);

    // Picture 0 shows while hovered or pressed, picture 1 otherwise (picture
    // 0 when there is none). A null first picture releases both and gives kBadIcon.
    int SetIcons(const QImage& normalAndActive, const QImage& other = QImage());
    // The program's icon resources of those ids (see resources/ResourceFiles.h);
    // other id 0 means none, kGrayCopy a grey copy of the first. Then SetIcons.
    static constexpr UINT kGrayCopy = static_cast<UINT>(-2);
    int LoadIcons(UINT id, UINT otherId = 0);
    static QImage LoadIconResource(UINT id);
    // Picture 1 becomes a grey copy of picture 0 (MakeGrayIcon).
    int SetIconsWithGrayCopy(const QImage& normalAndActive);
    // Pictures drawn through a colour key; chosen like the icons.
    int SetBitmaps(const QImage& normalAndActive, const QImage& other, COLORREF transparent);
    static QImage MakeGrayIcon(const QImage& icon);

    int SetColor(BYTE index, COLORREF color, BOOL repaint = TRUE);
    int GetColor(BYTE index, COLORREF& color) const;
    int ShiftColor(BYTE index, short shift, BOOL repaint = TRUE);
    int SetDefaultColors(BOOL repaint = TRUE);
    int SetChecked(int state, BOOL repaint = TRUE);
    int IsChecked() const { return m_checkState; }
    int SetPressShift(BYTE style, BOOL repaint = TRUE);
    POINT PressShift() const { return m_pressShift; }
    // At most 259 bytes, never half a character; opened on a click when no
    // menu is set, only as a web address (http, https).
    int SetClickTarget(const char* gbkTarget);
    const char* ClickTarget() const { return m_clickTarget.data(); }
    int SetTipText(const char* gbkText, BOOL activate = TRUE);
    // The hover or click sound: a sound file (at most 259 bytes, never half a
    // character) or, with a file of null, the program's sound resource of
    // that id; the play flags are the plain sound calls' (SND_ASYNC...). A
    // null file and id 0 clear it.
    int SetSound(const char* gbkFile, int resourceId, unsigned flags, bool onClick);
    // The menu whose first pop-up drops down on a click; its command goes to the owner.
    int SetMenu(platform::ui::HMENU menu, HWND owner);
    int SetAlignment(BYTE alignment, BOOL repaint = TRUE);
    int SetFlat(BOOL flat, BOOL repaint = TRUE);
    int SetTransparent(BOOL transparent);
    int SetDefaultButton(BOOL isDefault);
    bool IsCheckBoxMode() const { return m_checkBoxMode; }
    bool IsHovered() const { return m_hover; }
    bool IsFlat() const { return m_flat; }

    // The image rectangle for a picture of w × h; the caption rectangle moves aside.
    RECT LayoutImage(bool hasCaption, const RECT& item, RECT& caption, bool pressed, int w, int h) const;
    // The whole button in the given owner-draw state.
    void DrawItem(platform::ui::DrawContext& dc, const RECT& item, bool selected, bool focused, bool disabled);

signals:
    // After the click's own work (toggle, menu, target); the parent still hears clicked().
    void ClickHandled();

protected:
    virtual int DrawFace(platform::ui::DrawContext& dc, const RECT& rect);
    virtual int DrawFrameBorder(platform::ui::DrawContext& dc, const RECT& rect);
    virtual int DrawIconImage(
        platform::ui::DrawContext& dc, bool hasCaption, const RECT& item, RECT& caption, bool pressed, bool disabled);
    virtual int DrawBitmapImage(
        platform::ui::DrawContext& dc, bool hasCaption, const RECT& item, RECT& caption, bool pressed, bool disabled);
    virtual int DrawCaption(platform::ui::DrawContext& dc, std::string_view gbkCaption, const RECT& item, RECT& caption,
        bool pressed, bool disabled);

    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
    QSize sizeHint() const override;

private:
    struct Picture {
        QImage image;
        COLORREF transparent = 0;
    };
    struct Sound {
        std::array<char, kClickTargetSize> file {};
        int resourceId = 0;
        unsigned flags = 0;
    };
    static void PlayButtonSound(const Sound& sound, unsigned extraFlags);
    void OnClicked();
    void EndHover();
    void ReleaseImages();
    void Repaint(BOOL repaint);
    // 0 while (check-box mode and pressed) or (push button and pressed or hovered); else 1 when it exists.
    int ChooseImage(const std::array<Picture, 2>& pictures, bool pressed) const;
    QImage ParentBackground();

    bool m_showDisabledBitmap = true;
    int m_marginX = 3;
    int m_marginY = 3;
    POINT m_pressShift { 1, 1 };
    bool m_flat = true;
    bool m_hover = false;
    bool m_transparent = false;
    bool m_default = false;
    bool m_checkBoxMode = false;
    BYTE m_alignment = kImageLeft;
    bool m_drawBorder = true;
    bool m_drawFlatFocus = false;
    std::array<COLORREF, 6> m_colors {};
    HWND m_menuOwner = 0;
    bool m_menuShown = false;
    platform::ui::HMENU m_menu = 0;
    bool m_alwaysTrack = true;
    int m_checkState = 0;
    std::array<char, kClickTargetSize> m_clickTarget {};
    std::array<Picture, 2> m_icons;
    std::array<Picture, 2> m_bitmaps;
    Sound m_hoverSound;
    Sound m_clickSound;
    QImage m_backgroundCache;
};
