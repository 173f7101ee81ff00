// The button of the engine's message boxes (确定, 取消): an advanced button
// whose click posts its entry and then closes its box, or itself.
#pragma once

#include "engine/input/AdvancedButton.h"

class CMsgBoxButton : public CAdvancedButton {
public:
    int OnEvent(EngineEvent& event) override;

    // The face: a w x h canvas on the top layer with the shared text
    // renderer; a click posts {command, data, target}.
    int Create(LONG target, LONG command, EventData data, LONG x, LONG y, LONG width, LONG height, bool shown);
    // Set: a click closes the box the face is a child of.
    void SetCloseBox(int flag) { m_closeBox = flag; }

private:
    LONG m_closeBox = 0;
    bool m_closing = false;
};
