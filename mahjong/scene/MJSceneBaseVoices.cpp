// CMJSceneBase: the voices. Each action and each thrown tile is spoken in
// the voice of the chair that makes it, from that position's voice folder,
// through the engine's sound player; nothing is opened while the player has
// silenced the game.
#include "client/ui/SeatLabels.h"
#include "engine/sound/SoundPlayer.h"
#include "mahjong/desc/MJGameDesc.h"
#include "mahjong/scene/MJSceneBase.h"
#include "mahjong/scene/SceneContext.h"
#include "mahjong/table/TileHelpers.h"

#include <array>

namespace {

constexpr std::array<const char*, 14> kActionStems = {
    "peng0",
    "peng1",
    "gang0",
    "gang1",
    "gang0",
    "gang2",
    "gang0",
    "gang2",
    "chi0",
    "chi1",
    "hu0",
    "hu1",
    "hua0",
    "hua1",
};

} // namespace

std::string CMJSceneBase::ActionVoiceName(int index) const
{
    if (index < 0 || index >= static_cast<int>(kActionStems.size()))
        return std::string();
    return kActionStems[static_cast<std::size_t>(index)];
}

std::string CMJSceneBase::VoiceFolder(int position) const
{
    if (const CSeatLabels* labels = Context().GetSeatLabels(); labels != nullptr && position >= 0
        && position < CSeatLabels::kPositions && labels->Plate(position).szVoiceFolder[0] != '\0')
        return labels->Plate(position).szVoiceFolder;
    // A player of no known voice kind speaks from the voice folders' own folder.
    return Context().GetExeDir() + "sound\\";
}

void CMJSceneBase::PlayActionVoice(int position, const std::string& stem)
{
    if (Context().IsSilenced() != 0 || stem.empty())
        return;
    PlayVoiceFile(VoiceFolder(position) + stem + ".wav");
}

void CMJSceneBase::PlayTileVoice(int position, std::int32_t tile)
{
    if (Context().IsSilenced() != 0)
        return;
    const CMJGameDesc* desc = GetTableDesc();
    const TileContext tiles = desc != nullptr ? TileContext::From(*desc, GetRuleOptions()) : TileContext {};
    PlayVoiceFile(VoiceFolder(position) + std::to_string(ShapeForVoice(tile, tiles)) + ".wav");
}

void CMJSceneBase::PlayVoiceFile(const std::string& path)
{
    GetObjectManager().GetSoundPlayer().PlayFile(path);
}
