// CModelessMsgBox: the modeless timed box that announces the end of the
// table. It stays while the client runs on, may open a web page with its
// first button, and when it goes (by a button or by the countdown) it closes
// the client's main window. It deletes itself.
#pragma once

#include "client/ui/TimedBoxBase.h"

class CModelessMsgBox : public CTimedBoxBase {
public:
    // Makes and shows a box over the parent (centred over it); the box owns
    // itself from then on. The pointer is valid until the box goes.
    static CModelessMsgBox* Open(const ModelessBoxSettings& settings, QWidget* parent = nullptr,
        const platform::TickClock& clock = platform::SystemClock());

    const std::string& LinkAddress() const { return m_linkAddress; }

protected:
    CModelessMsgBox(const ModelessBoxSettings& settings, QWidget* parent, const platform::TickClock& clock);

    void OnInitDialog() override;
    void OnCommand(int id) override;
    void OnWindowGone() override;

private:
    void OpenLink();

    std::string m_linkAddress;
    bool m_signLink;
    HWND m_mainWindow;
    std::function<std::string(const std::string&, bool)> m_buildSignedUrl;
    std::function<bool(const std::string&)> m_openAddress;
};
