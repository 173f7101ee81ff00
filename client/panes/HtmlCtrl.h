// CHtmlCtrl: the HTML view as a child control of a dialog. It takes the
// place of one of the dialog's static controls, and unlike a view its
// window's end leaves the object alone: the dialog that holds it as a
// control deletes it when it goes.
#pragma once

#include "client/panes/FixHtmlView.h"

namespace platform::ui {
class Dialog;
}

class CHtmlCtrl : public CFixHtmlView {
public:
    explicit CHtmlCtrl(QWidget* parent = nullptr);
    ~CHtmlCtrl() override;

    // Puts the browser where the parent's static control of that id is (the
    // same rectangle of the parent's client area, the same id), shown, and
    // the static control goes. The parent then owns the control, as it owns
    // each of its controls: make it on the heap and keep a plain pointer.
    // FALSE, with nothing changed, when the parent has no static control of that id.
    BOOL CreateFromStatic(int controlId, platform::ui::Dialog* parent);

protected:
    // The plain window destruction: no view's, and nothing after it.
    void OnDestroy() override;
    void PostNcDestroy() override { }
};
