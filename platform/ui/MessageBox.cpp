/*
 * Shows a modal QMessageBox for a Win32-style type word and returns the matching ID code. The
 * type's lowest hex digit picks the buttons and the next one the icon. One table of choices then
 * builds the buttons, sets the default and translates the click. A caption stored for the whole
 * program fills in when the caller gives none.
 */
#include "platform/ui/MessageBox.h"

#include "platform/base/DialogTemplate.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/UiText.h"

#include <QMessageBox>
#include <QPushButton>

namespace platform::ui {

namespace {

std::string& CaptionStore()
{
    static std::string caption;
    return caption;
}

} // namespace

void SetProgramCaption(std::string gbkCaption)
{
    CaptionStore() = std::move(gbkCaption);
}

// Refers to the stored string itself, so a later SetProgramCaption changes what a holder of the
// reference reads.
const std::string& ProgramCaption()
{
    return CaptionStore();
}

int MessageBox(QWidget* owner, std::string_view gbkText, std::string_view gbkCaption, UINT type)
{
    QMessageBox box(owner);
    box.setFont(MakeFont("宋体", 9));
    box.setText(ToQString(gbkText));
    // A title of one blank: an empty one would have the toolkit show its program name.
    const std::string_view caption = gbkCaption.empty() ? std::string_view(ProgramCaption()) : gbkCaption;
    box.setWindowTitle(caption.empty() ? QStringLiteral(" ") : ToQString(caption));
    // Compared as a whole digit, not bit by bit, because MB_ICONWARNING (0x30) contains the bits
    // of MB_ICONERROR (0x10) and MB_ICONQUESTION (0x20).
    switch (type & 0xF0) {
    case MB_ICONERROR:
        box.setIcon(QMessageBox::Critical);
        break;
    case MB_ICONQUESTION:
        box.setIcon(QMessageBox::Question);
        break;
    case MB_ICONWARNING:
        box.setIcon(QMessageBox::Warning);
        break;
    case MB_ICONINFORMATION:
        box.setIcon(QMessageBox::Information);
        break;
    default:
        box.setIcon(QMessageBox::NoIcon);
        break;
    }

    struct Choice {
        QMessageBox::StandardButton button;
        int result;
    };
    std::vector<Choice> choices;
    switch (type & 0x0F) {
    case MB_OKCANCEL:
        choices = { { QMessageBox::Ok, IDOK }, { QMessageBox::Cancel, IDCANCEL } };
        break;
    case MB_YESNOCANCEL:
        choices = { { QMessageBox::Yes, IDYES }, { QMessageBox::No, IDNO }, { QMessageBox::Cancel, IDCANCEL } };
        break;
    case MB_YESNO:
        choices = { { QMessageBox::Yes, IDYES }, { QMessageBox::No, IDNO } };
        break;
    default:
        choices = { { QMessageBox::Ok, IDOK } };
        break;
    }
    QMessageBox::StandardButtons buttons;
    for (const Choice& c : choices)
        buttons |= c.button;
    box.setStandardButtons(buttons);
    // Counts in the order of choices, which need not be the order on screen; with OK alone the
    // flag has no effect.
    const std::size_t defaultIndex = (type & MB_DEFBUTTON2) && choices.size() > 1 ? 1 : 0;
    box.setDefaultButton(choices[defaultIndex].button);
    // The system's box answers Escape and Close only where it has a way out.
    const bool hasCancel = (type & 0x0F) == MB_OKCANCEL || (type & 0x0F) == MB_YESNOCANCEL;
    if (hasCancel)
        box.setEscapeButton(QMessageBox::Cancel);
    else if (choices.size() == 1)
        box.setEscapeButton(QMessageBox::Ok);
    else
        box.setEscapeButton(QMessageBox::No);

    box.exec();
    const QAbstractButton* clicked = box.clickedButton();
    for (const Choice& c : choices)
        if (clicked == box.button(c.button))
            return c.result;
    // Reached when no listed button was clicked; the result is that of the escape button set
    // above.
    return hasCancel ? IDCANCEL : (choices.size() == 1 ? IDOK : IDNO);
}

} // namespace platform::ui
