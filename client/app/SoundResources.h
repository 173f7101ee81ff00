// Playing the program's wave resources (type "sound") by the plain sound
// calls, one sound at a time.
#pragma once

// Asynchronously, without cutting off a sound that is still playing.
void PlaySoundResource(int resourceId);
// With the caller's flags (SND_ASYNC, SND_NOSTOP; 0 plays to the end); 1 when
// the sound started, 0 when it was dropped or cannot be played.
int PlaySoundResourceEx(int resourceId, unsigned flags);
