/*
 * Lets a looker-on ask for the watched hand: once the conditions hold, the caller's button and
 * send steps run between a click sound and a chat line.
 */
#include "mahjong/scene/LookOnRequest.h"

#include "mahjong/desc/MJGameDesc.h"
#include "mahjong/scene/SceneContext.h"
#include "resources/SoundIds.h"

#include <cstdio>

namespace mjscene {

bool AskToWatch(SceneContext& context, const CMJGameDesc* desc, bool handShown, const LookOnRequestSteps& steps)
{
    if (context.IsLookOn() == 0 || handShown || desc == nullptr || desc->IsPlaying() == 0)
        return false;
    context.PlaySoundRes(resources::IDW_CLICK, resources::kSoundAsyncResource);
    steps.holdButton();
    steps.send();
    // A long name is cut at 255 bytes; the colour is written in decimal, 0x2C5858 as 2906200.
    char line[256];
    // For a looker-on the own chair is the chair he watches.
    std::snprintf(line, sizeof line, " <c=%d>请求%s给我看牌\r\n", static_cast<int>(kAskWatchLineColor),
        context.GetSeatDisplayName(context.GetMyChair()).c_str());
    context.AppendChatText(line);
    return true;
}

} // namespace mjscene
