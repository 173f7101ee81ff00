/*
 * Turns a skin's ini colours into the application palette and refreshes the widgets that
 * registered for more than the palette. Apply is the step for a skin switch: it sets the palette,
 * hands the live dialogs and controls to ApplyTo, then asks every widget to repaint. Registering a
 * dialog or control runs ApplyTo at once, so it need not wait for the next switch. The lists hold
 * QPointers and own nothing; the background map is keyed by raw address and relies on BeforeHide
 * and the destroyed signal to drop its entries.
 */
#include "client/ui/SkinPainter.h"

#include "client/ui/AppTextHelpers.h"
#include "client/ui/SkinButton.h"
#include "client/ui/SkinLibrary.h"
#include "platform/base/Profile.h"
#include "platform/ui/Colors.h"
#include "platform/ui/Dialog.h"

#include <QApplication>
#include <algorithm>

namespace {

constexpr DWORD kValueBuffer = 258;
constexpr COLORREF kMissing = 0xFFFFFFFF; // no COLORREF has its high byte set

// One ini entry and the palette role it sets. No role appears twice in the table below, so the
// order of its rows does not matter.
struct SkinColorKey {
    const char* section;
    const char* key;
    QPalette::ColorRole role;
};

// The skin's colours and the palette roles they paint.
constexpr SkinColorKey kColorKeys[] = {
    { "WindowColors", "Face", QPalette::Button },
    { "WindowColors", "Text", QPalette::ButtonText },
    { "WindowColors", "Menu", QPalette::Window },
    { "WindowColors", "MenuText", QPalette::WindowText },
    { "WindowColors", "Window", QPalette::Base },
    { "WindowColors", "WindowText", QPalette::Text },
    { "WindowColors", "Highlight", QPalette::Highlight },
    { "WindowColors", "HighlightText", QPalette::HighlightedText },
    { "FRAMECOLOR", "LeftOut", QPalette::Mid },
    { "FRAMECOLOR", "LeftIn", QPalette::Shadow },
    { "FRAMECOLOR", "RightIn", QPalette::Midlight },
    { "FRAMECOLOR", "RightOut", QPalette::Light },
};

// Hands kMissing to ParseColorString as the value that PaletteOf later takes to mean "no colour
// given", which cannot clash with a real colour.
COLORREF ReadSkinColor(const std::string& skinIniPath, const char* section, const char* key)
{
    char value[kValueBuffer] = {};
    GetPrivateProfileString(section, key, "", value, kValueBuffer, skinIniPath.c_str());
    return ParseColorString(value, kMissing);
}

} // namespace

SkinPainter& SkinPainter::Process()
{
    static SkinPainter painter;
    return painter;
}

// Overwrites only the roles the skin names: one that gives just Face leaves the other eleven as
// base has them. An empty path gives base back unchanged, which is how Apply returns to the look
// without a skin.
QPalette SkinPainter::PaletteOf(const std::string& skinIniPath, const QPalette& base)
{
    QPalette palette = base;
    if (skinIniPath.empty())
        return palette;
    for (const SkinColorKey& entry : kColorKeys) {
        const COLORREF colour = ReadSkinColor(skinIniPath, entry.section, entry.key);
        if (colour == kMissing)
            continue;
        // setColor without a group writes the active, inactive and disabled colours alike, so the
        // disabled one is taken from base to be put back for the text roles.
        const QColor disabled = base.color(QPalette::Disabled, entry.role);
        palette.setColor(entry.role, platform::ui::ToQColor(colour));
        // Greyed text keeps the program's grey unless the skin changes the window colours.
        if (entry.role == QPalette::WindowText || entry.role == QPalette::ButtonText || entry.role == QPalette::Text)
            palette.setColor(QPalette::Disabled, entry.role, disabled);
    }
    return palette;
}

void SkinPainter::Apply(SkinLibrary& library)
{
    auto* application = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (application == nullptr)
        return;
    // Saved once, before the first setPalette below. Each later switch starts from this copy, so
    // colours of the previous skin cannot leak into one that leaves them out.
    if (!m_ownPalette)
        m_ownPalette = QApplication::palette();
    QApplication::setPalette(PaletteOf(library.CurrentPath(), *m_ownPalette));
    // A QPointer turns null when its widget is destroyed, so dead entries are skipped here and
    // stay in the list.
    for (auto& dialog : m_dialogs)
        if (dialog)
            ApplyTo(dialog, library);
    for (auto& control : m_controls)
        if (control)
            ApplyTo(control, library);
    // Every open window, drawn or not by the palette, is painted again.
    for (QWidget* widget : QApplication::allWidgets())
        widget->update();
}

void SkinPainter::ApplyTo(QWidget* widget, SkinLibrary& library)
{
    if (auto* dialog = dynamic_cast<platform::ui::Dialog*>(widget)) {
        const SkinBitmap picture = library.GetBitmap("DialogBK");
        // Without a DialogBK picture a null image is set, which replaces the one left by the
        // previous skin.
        dialog->SetErasePicture(picture ? *picture : QImage());
    }
    if (auto* button = dynamic_cast<CSkinButton*>(widget))
        button->SetDefaultColors(TRUE);
}

// Drops the entries of destroyed widgets along with the one asked for, so the list is tidied
// whenever a dialog registers or leaves.
void SkinPainter::Forget(std::vector<QPointer<QWidget>>& list, const QWidget* widget)
{
    list.erase(std::remove_if(list.begin(), list.end(),
                   [widget](const QPointer<QWidget>& kept) { return kept.isNull() || kept.data() == widget; }),
        list.end());
}

void SkinPainter::AttachFrame(QWidget* frame)
{
    if (frame == nullptr || IsFrameAttached(frame))
        return;
    m_frames.emplace_back(frame);
    frame->update();
}

bool SkinPainter::IsFrameAttached(const QWidget* frame) const
{
    return std::any_of(m_frames.begin(), m_frames.end(), [frame](const auto& kept) { return kept.data() == frame; });
}

void SkinPainter::SetDialogErase(QWidget* dialog, bool erase)
{
    if (dialog == nullptr)
        return;
    // Removing first keeps a dialog that asks twice from being listed twice.
    Forget(m_dialogs, dialog);
    if (erase) {
        m_dialogs.emplace_back(dialog);
        ApplyTo(dialog, SkinLibrary::Process());
    } else if (auto* own = dynamic_cast<platform::ui::Dialog*>(dialog)) {
        own->SetErasePicture(QImage());
    }
}

void SkinPainter::AttachControl(QWidget* button)
{
    if (button == nullptr)
        return;
    // A second call adds no entry but still sets the colours again below.
    if (!IsControlAttached(button))
        m_controls.emplace_back(button);
    ApplyTo(button, SkinLibrary::Process());
}

bool SkinPainter::IsControlAttached(const QWidget* control) const
{
    return std::any_of(
        m_controls.begin(), m_controls.end(), [control](const auto& kept) { return kept.data() == control; });
}

void SkinPainter::BeforeHide(QWidget* window)
{
    m_backgrounds.erase(window);
}

void SkinPainter::SetBackground(QWidget* window, const QImage& composed)
{
    if (window == nullptr)
        return;
    // Connected when the window has no entry yet. The lambda uses the pointer only as a key, and
    // without it a new window at the same address would find the old picture.
    if (m_backgrounds.find(window) == m_backgrounds.end())
        QObject::connect(window, &QObject::destroyed, [this, window] { m_backgrounds.erase(window); });
    // A deep copy, so the stored picture does not depend on the pixel buffer behind the caller's
    // image.
    m_backgrounds[window] = composed.copy();
}

QImage SkinPainter::Background(const QWidget* window) const
{
    const auto found = m_backgrounds.find(window);
    return found == m_backgrounds.end() ? QImage() : found->second;
}
