// The looker-on's request to see the watched hand, as both tables make it:
// asked only by a looker-on, in a hand in play, while the hand is not shown
// to him; then the click, the request button held for a while (window
// timer 7), the request itself and its line in the chat. What each table
// does its own way (where its button and timer live, how it reaches the
// server) it hands in.
#pragma once

#include "platform/base/Win32Types.h"

#include <functional>

class CMJGameDesc;
class SceneContext;

namespace mjscene {

// The timer that gives the request button back, and after how long.
inline constexpr UINT kAskWatchTimerId = 7;
inline constexpr UINT kAskWatchPauseMs = 15000;
// The colour of the request's chat line.
inline constexpr COLORREF kAskWatchLineColor = 0x2C5858;

struct LookOnRequestSteps {
    // The request button disabled and the timer that gives it back started.
    std::function<void()> holdButton;
    // The request sent to the server.
    std::function<void()> send;
};

// The request made when it may be; true when it was.
bool AskToWatch(SceneContext& context, const CMJGameDesc* desc, bool handShown, const LookOnRequestSteps& steps);

} // namespace mjscene
