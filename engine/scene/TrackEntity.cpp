/*
 * Ties a key-frame track to an entity. The TrackState lives as the payload of the entity's kind
 * data: InitTrack creates it, SetTrack points it at a segment, and Step hands it to AdvanceTrack.
 * FreeData is given to the base class as the way to release the payload. The TRACK_OWNED flag
 * decides whether the attached segment is freed along with it or stays the caller's.
 */
#include "engine/scene/TrackEntity.h"

#include "engine/resources/ResourceManager.h"

namespace {

// Given back by InitTrack and SetTrack in every case, so it doesn't tell whether a track was
// attached.
constexpr LONG kDone = 999999;

// The keyframes go first, since their pointer is stored in the segment. An owned segment must
// itself be a resource manager block. Only the attached segment is freed, not those linked through
// next, and the cleared pointers make a second call do nothing.
void FreeOwnedTrack(TrackState& state)
{
    if (!(state.flags & TRACK_OWNED) || state.attached == nullptr)
        return;
    ResourceManager& resources = GetResourceManager();
    if (state.attached->keyframes != nullptr)
        resources.FreeMemRes(state.attached->keyframes);
    resources.FreeMemRes(state.attached);
    state.attached = nullptr;
    state.segment = nullptr;
}

} // namespace

// A payload size of 0 releases the owned track but leaves the state object itself alone. The
// delete pairs with the new in InitTrack.
void CTrackEntity::FreeData(void* payload, LONG payloadSize)
{
    if (payload == nullptr)
        return;
    auto* state = static_cast<TrackState*>(payload);
    FreeOwnedTrack(*state);
    if (payloadSize != 0)
        delete state;
}

CTrackEntity::CTrackEntity()
    : CEntity(ENTITY_TRACK, &CTrackEntity::FreeData)
{
}

const TrackState* CTrackEntity::State() const
{
    const KindData* data = GetKindData();
    return data != nullptr ? static_cast<const TrackState*>(data->payload) : nullptr;
}

TrackState* CTrackEntity::MutableState()
{
    KindData* data = GetKindData();
    return data != nullptr ? static_cast<TrackState*>(data->payload) : nullptr;
}

LONG CTrackEntity::InitTrack(TrackSegment* track, double speed, LONG flags)
{
    // The track given again must outlive the old state that owned it.
    if (TrackState* old = MutableState(); old != nullptr && old->attached == track)
        old->flags &= ~TRACK_OWNED;
    auto data = std::make_unique<KindData>();
    data->kind = ENTITY_TRACK;
    data->payload = new TrackState {};
    data->payloadSize = sizeof(TrackState);
    if (track != nullptr && track->keyframes != nullptr && track->keyframeCount > 0)
        data->sourceId = track->keyframes[0].imageId;
    // The new state has to be in place before SetTrack, which finds it through the kind data.
    SetKindData(std::move(data));
    SetTrack(track, speed, flags);
    return kDone;
}

// A null track changes nothing, and the present one stays. Giving the same track again rewinds it
// without freeing it, and the new flags decide afresh whether the entity owns it.
LONG CTrackEntity::SetTrack(TrackSegment* track, double speed, LONG flags)
{
    TrackState* state = MutableState();
    if (track == nullptr || state == nullptr)
        return kDone;
    // A track given anew lets go of the one the entity owned.
    if (state->attached != track)
        FreeOwnedTrack(*state);
    // AdvanceTrack would pass over the segment if its total were still zero, as BuildUniformTrack
    // leaves it.
    SumTrackDurations(*track);
    KindData& data = *GetKindData();
    if (track->keyframes != nullptr && track->keyframeCount > 0)
        data.sourceId = track->keyframes[0].imageId;
    data.width = track->word0;
    data.height = track->word1;
    *state = TrackState {};
    // The state was just reset, so start is 0 and the clock begins with the first Step, not here.
    // Unless the flags hold TRACK_PLAYING, the track waits for Play.
    state->segment = track;
    state->attached = track;
    state->speed = speed;
    state->flags = flags;
    state->active = 1;
    return kDone;
}

int CTrackEntity::Step(DWORD now)
{
    TrackState* state = MutableState();
    return state != nullptr ? AdvanceTrack(*state, now) : 0;
}

void CTrackEntity::Play()
{
    if (TrackState* state = MutableState())
        state->flags |= TRACK_PLAYING;
}

int CTrackEntity::IsPlaying() const
{
    const TrackState* state = State();
    return state != nullptr && (state->flags & TRACK_PLAYING) ? 1 : 0;
}
