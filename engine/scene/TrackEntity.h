// The key-frame track entity: plays a track of pictures over time.
#pragma once

#include "engine/scene/Entity.h"
#include "engine/scene/TrackAdvance.h"

class CTrackEntity : public CEntity {
public:
    CTrackEntity();

    // Starts over with new kind data, then SetTrack; answers 999999.
    LONG InitTrack(TrackSegment* track, double speed, LONG flags);
    // Attaches the track (nothing when null): its total is summed, the state
    // set to its start with the speed and flags; answers 999999.
    LONG SetTrack(TrackSegment* track, double speed, LONG flags);
    int Step(DWORD now);
    void Play();
    int IsPlaying() const;

    const TrackState* State() const;

    // Frees the attached segment and its keyframes when the entity owns
    // them, then the state.
    static void FreeData(void* payload, LONG payloadSize);

private:
    TrackState* MutableState();
};
