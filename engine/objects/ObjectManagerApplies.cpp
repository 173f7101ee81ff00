// The object manager's timed actions: the pending list, the running list,
// chains, holds, stops, groups and the pass that steps them.
#include "engine/core/EngineClock.h"
#include "engine/objects/ObjectManager.h"

#include <algorithm>

// Unlike the chained form, this does not check the chain key against the event counter.
LONG CObjectManager::CreateApply(
    LONG targetId, const ApplyParams& params, ApplyStep step, LONG chainKey, LONG flags, LONG holdValue, LONG level)
{
    return AddPendingApply(targetId, params, step, chainKey, flags, holdValue, level);
}

LONG CObjectManager::CreateChainedApply(
    LONG targetId, const ApplyParams& params, ApplyStep step, LONG chainKey, LONG flags, LONG holdValue, LONG level)
{
    // Only a key the event counter has handed out can name a chain.
    if (static_cast<DWORD>(chainKey) > static_cast<DWORD>(m_eventCounter))
        return 0;
    return AddPendingApply(targetId, params, step, chainKey, flags, holdValue, level);
}

LONG CObjectManager::AddPendingApply(
    LONG targetId, const ApplyParams& params, ApplyStep step, LONG chainKey, LONG flags, LONG holdValue, LONG level)
{
    // Target 0 means the apply works on no entity and needs no check. A refusal comes before
    // NewApplyId, so it uses up no id.
    if (targetId != 0) {
        const CEntity* target = FindEntity(targetId);
        if (target == nullptr || !target->IsOnLayer())
            return 0;
    }
    CApply apply;
    apply.id = NewApplyId();
    apply.flags = flags;
    apply.params = params;
    apply.targetId = targetId;
    apply.step = step;
    apply.chainKey = chainKey;
    apply.holdValue = holdValue;
    apply.level = level;
    const LONG id = apply.id;
    // Until the next PromotePending the apply sits here, where ResumeApply, HoldApply and
    // FindApply do not look; they search the running list alone.
    m_pending.emplace_back(std::move(apply));
    NoteWorkQueued();
    return id;
}

void CObjectManager::InitApplyParams(
    ApplyParams& params, LONG interval, LONG completionType, EventData completionData, LONG target) const
{
    ::InitApplyParams(params, m_clock.GetLastEngineTime(), interval, completionType, std::move(completionData), target);
}

DWORD CObjectManager::GetLastEngineTime() const
{
    return m_clock.GetLastEngineTime();
}

DWORD CObjectManager::GetClockMode() const
{
    return m_clock.GetClockMode();
}

void CObjectManager::QueueRequest(const ApplyRequest& request)
{
    // Requests share one list with new applies, so their order is kept: an apply created between
    // an enter-group and a leave-group request lands in that group.
    m_pending.emplace_back(request);
    NoteWorkQueued();
}

// pick answers true for a hit, which ends the walk when firstOnly is set; otherwise its answer is
// ignored. It may change an apply but must not add to or remove from m_running, since the loop
// holds an iterator into it.
template <typename Pick> void CObjectManager::ForEachRunning(Pick pick, bool firstOnly)
{
    for (CApply& apply : m_running) {
        if (pick(apply) && firstOnly)
            return;
    }
}

// Releases a waiting apply so that the time it was held does not count as a step overdue. Created
// at 1000 and released at 1500 without a step, it gets 1500 for both clocks. Had its step clock
// already moved to 1200, the start would stay 1000 and only the step clock would become 1500.
void CObjectManager::RestartApply(CApply& apply)
{
    apply.waiting = 0;
    // An apply that never stepped counts its time from its release.
    if (apply.params.StartTime() == apply.params.StepClock())
        apply.params.SetStartTime(m_now);
    apply.params.SetStepClock(m_now);
}

// Stopping only marks: id 0 makes the apply unfindable by id, and RunApplies ends such an entry on
// its next walk even if it is waiting or not yet due. The mode decides what is left to post then:
// the whole completion, nothing at all, or, by default, no command while its data stays in place.
void CObjectManager::StopApply(CApply& apply, int mode)
{
    apply.id = 0;
    switch (mode & 0xFF) {
    case STOP_KEEP_EVENT:
        break;
    case STOP_DROP_EVENT:
        apply.params.completion.command = 0;
        apply.params.completion.data.Reset();
        break;
    default:
        apply.params.completion.command = 0;
        break;
    }
}

int CObjectManager::ResumeApply(LONG applyId)
{
    int found = 0;
    ForEachRunning(
        [&](CApply& apply) {
            // Stopped applies have id 0, so a search for 0 would match one of them; it is refused.
            if (applyId == 0 || apply.id != applyId)
                return false;
            RestartApply(apply);
            found = 1;
            return true;
        },
        true);
    return found;
}

LONG CObjectManager::HoldApply(LONG applyId, LONG value)
{
    LONG held = 0;
    ForEachRunning(
        [&](CApply& apply) {
            if (applyId == 0 || apply.id != applyId)
                return false;
            apply.waiting = 1;
            // A value of 0 is replaced by the apply's own id, so success gives a nonzero result:
            // holding apply 57 with 0 answers 57. The apply then waits until RestartApply clears
            // the flag.
            apply.holdValue = value != 0 ? value : apply.id;
            held = apply.holdValue;
            return true;
        },
        true);
    return held;
}

void CObjectManager::StopEntityAppliesNow(LONG entityId, LONG level, int mode)
{
    // Applies without a target carry 0, so 0 must not be taken for an entity.
    if (entityId == 0)
        return;
    ForEachRunning(
        [&](CApply& apply) {
            // Applies above the given level are left running. Those already stopped are skipped,
            // so a second stop does not change what the first one decided about their event.
            if (apply.id != 0 && apply.targetId == entityId && apply.level <= level)
                StopApply(apply, mode);
            return false;
        },
        false);
}

int CObjectManager::IsEntityAnimating(LONG entityId) const
{
    // Waiting and stopped applies count too, as long as they are in the running list; pending ones
    // do not.
    return entityId != 0
            && std::any_of(m_running.begin(), m_running.end(), [&](const CApply& a) { return a.targetId == entityId; })
        ? 1
        : 0;
}

int CObjectManager::IsChannelBusy(LONG chainKey) const
{
    return chainKey != 0
            && std::any_of(m_running.begin(), m_running.end(), [&](const CApply& a) { return a.chainKey == chainKey; })
        ? 1
        : 0;
}

int CObjectManager::IsBusy() const
{
    return !m_running.empty() || !m_pending.empty() || !m_applySets.empty() ? 1 : 0;
}

int CObjectManager::MarkApplyLookOnly(LONG applyId)
{
    if (applyId == 0)
        return 0;
    // A freshly created apply is still pending, so that list is searched before the running one.
    for (PendingItem& item : m_pending) {
        if (CApply* apply = std::get_if<CApply>(&item); apply != nullptr && apply->id == applyId) {
            apply->lookOnly = true;
            return 1;
        }
    }
    for (CApply& apply : m_running) {
        if (apply.id == applyId) {
            apply.lookOnly = true;
            return 1;
        }
    }
    return 0;
}

bool CObjectManager::HasApplyWorkToShow() const
{
    if (!m_pending.empty() || !m_applySets.empty())
        return true;
    // A stopped apply (id 0) still ends, with its event, at the next pass;
    // so does one whose target went.
    return std::any_of(m_running.begin(), m_running.end(), [this](const CApply& a) {
        // Only a look-only apply whose target exists but is not drawn can be left alone. One with
        // target 0 finds no entity and so counts as work.
        return !a.lookOnly || a.id == 0 || FindEntity(a.targetId) == nullptr || IsEntityDrawn(a.targetId);
    });
}

const CApply* CObjectManager::FindApply(LONG applyId) const
{
    if (applyId == 0)
        return nullptr;
    // The pointer is good until the apply leaves the list, which may happen in the next pass.
    auto it = std::find_if(m_running.begin(), m_running.end(), [&](const CApply& a) { return a.id == applyId; });
    return it != m_running.end() ? &*it : nullptr;
}

const ApplyGroup* CObjectManager::FindGroup(LONG groupId) const
{
    auto it = m_groups.find(groupId);
    return it != m_groups.end() ? &it->second : nullptr;
}

// ---- The pass ----

int CObjectManager::RunApplies()
{
    // A handler that the pass reaches (a completion event delivered at once)
    // does not start a pass of its own.
    if (m_applyPassRunning)
        return 0;
    // The time is read before the pending items are carried out, because a request among them may
    // restart applies and RestartApply sets their clocks from m_now.
    m_now = m_clock.GetEngineTime();
    PromotePending();
    if (m_running.empty())
        return 0;
    m_applyPassRunning = true;
    const DWORD mode = m_clock.GetClockMode();
    // The iterator survives the handlers called below: during the walk a nested pass returns at
    // once and a stop of everything is postponed, so nothing else adds to or removes from the
    // list.
    for (auto it = m_running.begin(); it != m_running.end() && !m_stopAllAsked;) {
        CApply& apply = *it;
        if (apply.id != 0) {
            if (apply.waiting != 0 || !IsApplyStepDue(apply.params, m_now, mode)) {
                ++it;
                continue;
            }
            CEntity* target = apply.targetId != 0 ? FindEntity(apply.targetId) : nullptr;
            // An apply whose entity has gone has nothing left to do.
            const bool lost = apply.targetId != 0 && target == nullptr;
            // A step answering 0 keeps the apply running; any other answer finishes it. An apply
            // without a step function therefore stays until it is stopped or its target goes.
            if (!lost && (apply.step == nullptr || apply.step(target, apply.params, *this, m_now) == 0)) {
                ++it;
                continue;
            }
        }
        // Out of the list before it ends: its completion may reach handlers
        // that hold, resume or stop the others.
        CApply ended = std::move(apply);
        it = m_running.erase(it);
        // An apply further down the list that this releases is still reached by the same walk, and
        // stepped if it is due; one nearer the front waits for the next pass.
        CompleteApply(ended, true);
    }
    m_applyPassRunning = false;
    if (m_stopAllAsked) {
        // Cleared before the ending starts, so that the next pass does not repeat the stop.
        m_stopAllAsked = false;
        EndAllSilently();
    }
    return 1;
}

void CObjectManager::PromotePending()
{
    // Items made while these are carried out wait for the next pass.
    std::vector<PendingItem> pending;
    pending.swap(m_pending);
    // Taken in the order they were queued, since group requests change m_currentGroup for the
    // applies that follow them.
    for (PendingItem& item : pending) {
        if (const ApplyRequest* request = std::get_if<ApplyRequest>(&item))
            HandleRequest(*request);
        else
            PromoteApply(std::move(std::get<CApply>(item)));
    }
}

// Places an apply in its chain and group and decides whether it starts at once. For applies 5, 6
// and 7 with chain key 20, 5 finds no predecessor and becomes the head, 6 becomes the follower of
// 5, and 7 that of 6, because 5 already has one. Only 5 may run at first.
void CObjectManager::PromoteApply(CApply apply)
{
    bool hasPredecessor = false;
    if (apply.chainKey != 0) {
        for (CApply& running : m_running) {
            // The end of the chain is the entry without a follower. A stopped one is passed over,
            // so a new apply does not queue behind something about to end.
            if (running.id != 0 && running.chainKey == apply.chainKey && running.follower == 0) {
                running.follower = apply.id;
                hasPredecessor = true;
                break;
            }
        }
    }
    apply.group = m_currentGroup;
    auto countInGroup = [&] {
        if (m_currentGroup == 0)
            return;
        // A member of a group waits for StartGroup, even when it has no hold of its own.
        apply.waiting = 1;
        auto group = m_groups.find(m_currentGroup);
        if (group != m_groups.end())
            ++group->second.members;
    };
    if (apply.chainKey == 0) {
        countInGroup();
        if (apply.holdValue != 0)
            apply.waiting = 1;
    } else if (hasPredecessor) {
        // Released when the one before it ends; the chain counts once in its group.
        apply.waiting = 1;
    } else {
        // The mark lets StartGroup and ResumeChain release the first link alone, leaving the
        // followers to wait their turn.
        apply.flags |= APPLY_CHAIN_HEAD;
        countInGroup();
        if (apply.holdValue != 0)
            apply.waiting = 1;
    }
    m_running.push_back(std::move(apply));
}

// Settles what hangs on an apply that has already left the running list. With post false its own
// event and the destruction of its target are skipped, while followers, groups and owned data are
// still seen to.
void CObjectManager::CompleteApply(CApply& apply, bool post)
{
    if (post && apply.params.completion.command != 0)
        PostHandlerEvent(apply.params.completion, POST_AT_ONCE);
    // A follower takes over the chain's place in the group, so the group counts down only when the
    // last link ends: a chain of three is one member.
    if (apply.follower != 0)
        ResumeFollower(apply);
    else if (apply.group != 0)
        CompleteGroupMember(apply.group);
    if (apply.params.ownsData != 0)
        apply.params.data.Reset();
    // The target is looked up again: an entity that went meanwhile is not
    // destroyed twice, and ids are never handed out again.
    if (post && (apply.flags & APPLY_DESTROY_TARGET) && apply.targetId != 0 && FindEntity(apply.targetId) != nullptr)
        DestroyEntity(apply.targetId);
}

void CObjectManager::ResumeFollower(const CApply& apply)
{
    for (CApply& running : m_running) {
        if (running.id != apply.follower)
            continue;
        RestartApply(running);
        // The head mark moves along the chain, so a later ResumeChain finds the link whose turn it
        // is.
        if (apply.flags & APPLY_CHAIN_HEAD)
            running.flags |= APPLY_CHAIN_HEAD;
        return;
    }
}

void CObjectManager::ResumeChain(LONG chainKey)
{
    if (chainKey == 0)
        return;
    ForEachRunning(
        [&](CApply& apply) {
            // Key 0 was refused above because it is what unchained applies carry.
            if (apply.chainKey != chainKey || !(apply.flags & APPLY_CHAIN_HEAD))
                return false;
            RestartApply(apply);
            return true;
        },
        true);
}

void CObjectManager::StopAllApplies()
{
    if (m_applyPassRunning) {
        // Emptying the list here would pull it from under the walk in RunApplies, which checks
        // this flag before each apply and does the ending itself.
        m_stopAllAsked = true;
        return;
    }
    // Applies that are still pending are moved to the running list first, so that they are ended
    // too.
    PromotePending();
    EndAllSilently();
}

void CObjectManager::EndAllSilently()
{
    while (!m_running.empty()) {
        // Taken out before it is completed, for the same reason as in the pass; the front is read
        // afresh each turn because completing one may reach the others.
        CApply ended = std::move(m_running.front());
        m_running.pop_front();
        CompleteApply(ended, false);
    }
}

void CObjectManager::AddApplySet(ApplySet set)
{
    m_applySets.push_back(std::move(set));
    NoteWorkQueued();
}

void CObjectManager::ReleaseAllApplySets()
{
    std::vector<ApplySet> sets;
    // Swapped out first, so a set added while these are released goes to the fresh list and does
    // not disturb the loop.
    sets.swap(m_applySets);
    for (ApplySet& set : sets) {
        if (set.completionType != 0)
            PostEvent(set.completionType, std::move(set.completionData));
        if (set.ownsData != 0)
            set.data.Reset();
        // An inactive set still posts its event and gives up its data, but leaves its applies
        // alone.
        if (!set.active)
            continue;
        for (LONG id : set.applyIds) {
            ForEachRunning(
                [&](CApply& apply) {
                    // Applies above level 3 outlive their set. The others keep their events, which
                    // are posted when the next pass ends them.
                    if (id == 0 || apply.id != id || apply.level > 3)
                        return false;
                    StopApply(apply, STOP_KEEP_EVENT);
                    return true;
                },
                true);
        }
    }
}

// ---- Requests ----

void CObjectManager::HandleRequest(const ApplyRequest& r)
{
    switch (r.kind) {
    case REQ_ENTER_GROUP: {
        const LONG previous = m_currentGroup;
        // Entering 31 while 30 is current makes 30 the enclosing group and, when both exist,
        // counts 31 as a member of 30.
        m_currentGroup = r.group;
        if (previous != 0) {
            m_enclosingGroup = previous;
            if (m_groups.count(previous) != 0 && m_groups.count(r.group) != 0)
                NestGroup(previous, r.group);
        }
        return;
    }
    case REQ_NEXT_GROUP:
        NextGroup();
        return;
    case REQ_LEAVE_GROUP:
        LeaveGroup();
        return;
    case REQ_START_GROUP:
        StartGroup(r.group);
        return;
    case REQ_RESUME_CHAIN:
        ResumeChain(r.chainKey);
        return;
    case REQ_RESUME_TARGET:
        // Releases every running apply of the target, including chain followers whose turn has not
        // come.
        ForEachRunning(
            [&](CApply& apply) {
                if (r.subject != 0 && apply.targetId == r.subject)
                    RestartApply(apply);
                return false;
            },
            false);
        return;
    case REQ_STOP_APPLY:
        // The id takes precedence; the chain key is looked at only when no id is given, and then
        // the whole chain is stopped up to the level.
        if (r.subject != 0) {
            ForEachRunning(
                [&](CApply& apply) {
                    if (apply.id != r.subject || apply.level > r.level)
                        return false;
                    StopApply(apply, r.mode);
                    return true;
                },
                true);
        } else if (r.chainKey != 0) {
            ForEachRunning(
                [&](CApply& apply) {
                    if (apply.chainKey == r.chainKey && apply.level <= r.level)
                        StopApply(apply, r.mode);
                    return false;
                },
                false);
        }
        return;
    case REQ_STOP_TARGET:
        StopEntityAppliesNow(r.subject, r.level, r.mode);
        return;
    case REQ_HOLD_TARGET:
        // The answer stays false so that the walk covers all the target's applies. With value 0
        // each gets its own id as hold value.
        ForEachRunning(
            [&](CApply& apply) {
                if (r.subject == 0 || apply.targetId != r.subject)
                    return false;
                apply.waiting = 1;
                apply.holdValue = r.value != 0 ? r.value : apply.id;
                return false;
            },
            false);
        return;
    case REQ_HOLD_APPLY:
        HoldApply(r.subject, r.value);
        return;
    default:
        return;
    }
}

// ---- Groups ----

LONG CObjectManager::NewGroup()
{
    // Numbered by the event counter, so a group never shares its number with an event until that
    // counter wraps.
    const LONG id = NewEventId();
    m_groups[id] = ApplyGroup {};
    return id;
}

void CObjectManager::NestGroup(LONG outer, LONG inner)
{
    // The inner group weighs as one member, whatever it holds; CompleteGroupMember takes it off
    // the outer one when the inner is finished.
    ++m_groups[outer].members;
    m_groups[inner].parent = outer;
}

// Opens the group that is to run after the current one. If 40 has members, the new 41 is linked
// behind it. If 41 is still empty at the next call, 42 takes its place: 41 is erased, 40 points to
// 42 and 42 back to 40. This way no empty group stands in the sequence, where it would have no
// member whose end could start the next.
void CObjectManager::NextGroup()
{
    const LONG created = NewGroup();
    const LONG current = m_currentGroup;
    auto it = m_groups.find(current);
    if (current == 0 || it == m_groups.end()) {
        m_currentGroup = created;
        return;
    }
    ApplyGroup& group = it->second;
    if (group.members != 0) {
        group.next = created;
        m_groups[created].previous = current;
        m_currentGroup = created;
        return;
    }
    // Copied out because the group itself is erased further down.
    const LONG previous = group.previous;
    auto before = m_groups.find(previous);
    if (previous == 0 || before == m_groups.end()) {
        // The empty group stays current; the new one could never be reached.
        m_groups.erase(created);
        return;
    }
    // The empty group gives its place to the new one.
    m_groups.erase(it);
    before->second.next = created;
    m_groups[created].previous = previous;
    m_currentGroup = created;
}

void CObjectManager::LeaveGroup()
{
    // Steps out one level; the parent recorded by NestGroup supplies the level after that. Outside
    // any nesting both values become 0.
    m_currentGroup = m_enclosingGroup;
    if (m_currentGroup == 0)
        return;
    const ApplyGroup* group = FindGroup(m_currentGroup);
    m_enclosingGroup = group != nullptr ? group->parent : 0;
}

void CObjectManager::StartGroup(LONG groupId)
{
    auto it = m_groups.find(groupId);
    if (it == m_groups.end())
        return;
    // Once started, the group has no predecessor to wait for, and NextGroup will no longer replace
    // it when it is empty.
    it->second.previous = 0;
    // A nested group waits until its enclosing group is built.
    if (it->second.parent != 0 && it->second.parent == m_currentGroup)
        return;
    // Unchained members and chain heads are released, those with a hold value of their own
    // included; followers wait for the link before them.
    ForEachRunning(
        [&](CApply& apply) {
            if (apply.group == groupId && (apply.chainKey == 0 || (apply.flags & APPLY_CHAIN_HEAD)))
                RestartApply(apply);
            return false;
        },
        false);
    // Nested groups are found by their parent field, as a group keeps no list of them, and then
    // started the same way, level by level.
    std::vector<LONG> children;
    for (const auto& [id, group] : m_groups) {
        if (group.parent == groupId)
            children.push_back(id);
    }
    for (LONG child : children)
        StartGroup(child);
}

// Takes one member off the group and, when that was the last, finishes it and climbs to the
// parent. With 30 holding one apply and the nested 31, and 31 holding one apply, the end of the
// latter brings 31 to 0 and 30 from 2 to 1, where the climb stops.
void CObjectManager::CompleteGroupMember(LONG groupId)
{
    while (groupId != 0) {
        auto it = m_groups.find(groupId);
        if (it == m_groups.end())
            return;
        ApplyGroup& group = it->second;
        // The count is unmoved at 0, so it cannot run below it.
        if (group.members != 0)
            --group.members;
        if (group.members != 0)
            return;
        // Works on a copy, with the entry already erased, because the starts and the event below
        // may reach code that changes m_groups.
        const ApplyGroup finished = group;
        m_groups.erase(it);
        if (finished.next != 0)
            StartGroup(finished.next);
        ResumeChain(finished.resumeChain);
        if (finished.resumeApply != 0)
            ResumeApply(finished.resumeApply);
        if (finished.completion.command != 0)
            PostHandlerEvent(finished.completion, POST_AT_ONCE);
        // The parent is counted down last, after the group's own successor, chain, apply and event
        // have been dealt with.
        groupId = finished.parent;
    }
}
