// CAppHtmlCtrl: the HTML control with the program's URL schemes (see
// CUrlAction), and the pressing of a page's link by its caption.
#pragma once

#include "client/panes/HtmlCtrl.h"

#include <functional>
#include <string>

class CAppHtmlCtrl : public CHtmlCtrl {
public:
    explicit CAppHtmlCtrl(QWidget* parent = nullptr);
    ~CAppHtmlCtrl() override;

    // The program's schemes become navigations the control sees; the program
    // calls this at the top of main, before its QApplication exists.
    static bool RegisterSchemes();

    // A program-scheme address is taken by a CUrlAction and cancelled; any
    // other goes to the host filter.
    void OnBeforeNavigate2(const platform::browser::NavigationRequest& request, BOOL* cancel) override;
    // Clicks every link of the current document whose inner text is the text
    // (byte for byte); nothing without a document. The page answers later:
    // done, when given, gets the number clicked.
    virtual void ClickElementByText(const std::string& text, std::function<void(int)> done = {});

    // WM_URL_ACTION: wParam is the CUrlAction, which the control performs and deletes.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};
