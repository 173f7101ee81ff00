// What the modal and the modeless timed message boxes share (template 143): an
// icon by type, the message, two buttons, and a countdown of seconds that
// presses a button by itself when it reaches zero.
#pragma once

#include "client/ui/TimedBoxSettings.h"
#include "platform/base/TickClock.h"
#include "platform/ui/Dialog.h"
#include "resources/SoundIds.h"

class CTimedBoxBase : public platform::ui::Dialog {
public:
    static constexpr UINT kCountdownTimerId = 1;
    static constexpr UINT kCountdownPeriodMs = 1000;
    static constexpr int kOpenSound = resources::IDW_MESSAGE_BOX;
    // Return and Space count only once the box has been on screen this long and
    // the key went down after it appeared: a key meant for another window (a
    // chat line being sent) never answers a question the user has not seen.
    static constexpr std::uint64_t kKeyGuardMs = 500;

    int Countdown() const { return m_settings.countdown; }
    int Type() const { return m_settings.type; }
    int ExtraHeight() const { return m_settings.extraHeight; }
    int ExtraWidth() const { return m_settings.extraWidth; }
    const TimedBoxSettings& Settings() const { return m_settings; }

    // The five operations, in the order the box's opening runs them.
    virtual void DisableSecondButton();
    virtual void MeasureMessage();
    virtual void GrowHeight();
    virtual void GrowWidth();
    virtual void ShowSingleButton();

protected:
    CTimedBoxBase(const TimedBoxSettings& settings, QWidget* parent, const platform::TickClock& clock);

    void OnInitDialog() override;
    void OnTimer(UINT id) override;
    bool OnKeyDown(int qtKey, bool autoRepeat) override;
    void OnDestroy() override;

    TimedBoxSettings m_settings;
    int m_countdownTimer = 0;
};
