/*
 * Puts a chat line together from colour marks, fixed text and the player's name, ending it with a
 * carriage return and line feed.
 */
#include "mahjong/notices/PresenceLines.h"

#include "mahjong/desc/MJGameDesc.h"
#include "mahjong/notices/ChatColours.h"
#include "mahjong/notices/ClaimNotices.h"

namespace mjnotice {

namespace {

std::string Colour(std::int32_t colour)
{
    return "<c=" + std::to_string(colour) + ">";
}

} // namespace

std::string PresenceLine(std::int32_t kind, const std::string& name)
{
    const std::string system = Colour(kSystemTagColour) + "[系统]" + Colour(kSystemTextColour);
    switch (kind) {
    case PlayerPresence::kCameBack:
        return system + CMJGameDesc::MarkupSafeName(name) + "重新回到了游戏!\r\n";
    case PlayerPresence::kLeft:
        return system + CMJGameDesc::MarkupSafeName(name) + "离开了游戏!\r\n";
    case PlayerPresence::kFollowedBanker:
        // This line has no system tag and ignores the name, so it stays in the tag colour
        // throughout.
        return Colour(kSystemTagColour) + "闲家跟庄成功!\r\n";
    default:
        return {};
    }
}

} // namespace mjnotice
