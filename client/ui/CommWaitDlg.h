// CCommWaitDlg: the small borderless waiting dialog (template 142) with a
// status text over the skin's picture and the wait bar. Its widget lives on
// the user-interface thread; the communication thread drives it by messages
// to its handle, which pass the modal wait, so that it shows its texts while
// the user-interface thread waits in a connect or a request.
#pragma once

#include "client/ui/WaitBar.h"
#include "platform/base/TickClock.h"
#include "platform/messages/MessageTarget.h"
#include "platform/ui/Dialog.h"

#include <QImage>
#include <functional>
#include <string>
#include <string_view>

class CCommWaitDlg : public platform::ui::Dialog, public platform::MessageTarget {
public:
    static constexpr UINT kAutoHideTimerId = 100;
    static constexpr UINT kWaitBarPeriodMs = 200;
    static constexpr COLORREF kDefaultBarForeground = 0x1A462E;
    static constexpr COLORREF kDefaultBarBackground = 0x429473;

    // The hall's records addressed to the dialog (the web-signature answer).
    using CopyDataHandler = std::function<LRESULT(WPARAM wParam, LPARAM lParam)>;

    // skinIniPath: the current skin's "skin.ini" (GBK), empty for none.
    explicit CCommWaitDlg(std::string skinIniPath, const platform::TickClock& clock = platform::SystemClock());
    ~CCommWaitDlg() override;

    // Shows the text; with seconds, hides it again that much later. A newer
    // text always replaces the auto-hide of an older one.
    void ShowText(std::string_view gbk, int seconds);
    void HideText();
    std::string Text() const;

    void SetCopyDataHandler(CopyDataHandler handler) { m_copyDataHandler = std::move(handler); }

    const std::string& SkinPath() const { return m_skinPath; }
    bool HasBackground() const { return !m_background.isNull(); }
    CWaitBar& WaitBar() { return *m_waitBar; }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    void OnInitDialog() override;
    void OnTimer(UINT id) override;
    void OnPaint(platform::ui::DrawContext& dc) override;
    void OnShowWindow(bool shown) override;
    void OnDestroy() override;

private:
    void OnSkinCommand(std::string path);
    void LoadSkinLook();

    int m_autoHideTimer = 0;
    QImage m_background;
    CWaitBar* m_waitBar = nullptr; // a control of the dialog
    std::string m_skinPath;
    CopyDataHandler m_copyDataHandler;
};
