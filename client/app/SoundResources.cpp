/*
 * Turns a sound's resource number into a file and plays it; the plain call goes through the one
 * that takes flags.
 */
#include "client/app/SoundResources.h"

#include "foundation/DailyLog.h"
#include "platform/audio/PlainSound.h"
#include "resources/ResourceFiles.h"

using namespace platform::audio;

void PlaySoundResource(int resourceId)
{
    PlaySoundResourceEx(resourceId, SND_ASYNC | SND_NODEFAULT | SND_NOSTOP);
}

int PlaySoundResourceEx(int resourceId, unsigned flags)
{
    // A number with no file is logged and gives 0, so the caller carries on in silence.
    const std::optional<std::string> file = resources::FindResourceFile(resources::kSoundResourceType, resourceId);
    if (!file) {
        WriteLog("PlaySoundResource: the program has no sound %d", resourceId);
        return 0;
    }
    return PlaySoundFile(*file, flags | SND_MEMORY | SND_NODEFAULT);
}
