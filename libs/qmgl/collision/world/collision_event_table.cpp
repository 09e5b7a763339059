#include "qmgl/collision/world/collision_event_table.h"

#include <cstring>

#include "qmgl/collision/collision_object.h"
#include "qmgl/collision/collision_system.h"
#include "qmgl/core/debug_check.h"

namespace qmgl {

namespace {

// Pair-map entries and per-entry state vectors grow by these counts.
constexpr uint64_t kPairEntryGrowth = 64;
constexpr uint64_t kPairStateGrowth = 8;
// A group operation that takes any mode.
constexpr uint32_t kAnyMode = ~uint32_t{0};
// Categories are bit indices of a 64-bit word.
constexpr uint32_t kCategoryCount = 64;

bool Fits(uint64_t group) { return group < kCollisionEventGroups; }

// The object's category: the index of its lowest category bit, or -1.
int CategoryOf(const CCollisionObject* object)
{
    return object->categoryBits == 0 ? -1 : __builtin_ctzll(object->categoryBits);
}

template <typename T>
bool Grow(CCollisionSystem* system, T** array, uint64_t* capacity, uint64_t count, uint64_t growth)
{
    if (count < *capacity)
        return true;
    void* grown = system->Realloc(*array, (*capacity + growth) * sizeof(T));
    if (grown == nullptr)
        return false;
    *array = static_cast<T*>(grown);
    *capacity += growth;
    return true;
}

}  // namespace

bool EventGroupFires(const S_COLLISION_EVENT_GROUP& group, uint64_t count)
{
    if (count == group.threshold)
        return true;
    if ((group.flags & kEventFlagRepeat) == 0)
        return false;
    return (group.flags & kEventFlagAbove) != 0 ? count > group.threshold : count <= group.threshold;
}

CCollisionEventTable::~CCollisionEventTable()
{
    RemoveAll();
    FreeMaps();
}

bool CCollisionEventTable::IsDispatchingHere() const
{
    return m_dispatching.load(std::memory_order_acquire) != 0 &&
           m_dispatchThread.load(std::memory_order_relaxed) == std::this_thread::get_id();
}

bool CCollisionEventTable::Enter()
{
    // A handler runs under the table lock: a call back into the table from
    // it would wait for ever on its own dispatch, so it is refused.
    if (IsDispatchingHere()) {
        QM_DEBUG_FAIL("a collision event handler called back into its world");
        return false;
    }
    m_lock.Lock();
    return true;
}

bool CCollisionEventTable::EnterGroup(uint64_t group, uint32_t mode)
{
    if (!Fits(group) || !Enter())
        return false;
    if ((m_installed & (uint32_t{1} << group)) == 0 || (mode != kAnyMode && m_groups[group].mode != mode)) {
        Leave();
        return false;
    }
    return true;
}

int64_t CCollisionEventTable::AddEventHandler(const S_COLLISION_EVENT_DESC& desc, ICollisionEventHandler* handler)
{
    // The map index selects one of the table's maps: a larger one is refused
    // rather than read past them.
    if (desc.mapIndex >= kCollisionEventGroups || !Enter())
        return -1;
    int64_t answer = -1;
    for (uint32_t g = 0; g < kCollisionEventGroups; ++g) {
        if ((m_installed & (uint32_t{1} << g)) != 0)
            continue;
        m_installed |= uint32_t{1} << g;
        S_COLLISION_EVENT_GROUP& group = m_groups[g];
        group.mapIndex = desc.mapIndex;
        group.mode = desc.mode;
        group.threshold = desc.threshold;
        group.flags = desc.flags;
        group.userValue = desc.userValue;
        group.reserved = desc.reserved;
        group.sideMasks[0] = group.sideMasks[1] = 0;
        group.handler = handler;
        ++m_installedCount;
        answer = g;
        break;
    }
    Leave();
    return answer;
}

void CCollisionEventTable::RemoveLocked(uint32_t index)
{
    S_COLLISION_EVENT_GROUP& group = m_groups[index];
    m_installed &= ~(uint32_t{1} << index);
    --m_installedCount;
    for (uint64_t i = 0; i < group.members.count; ++i) {
        CCollisionObject* object = group.members.objects[i];
        object->groupBits &= ~(uint32_t{1} << index);
        object->partyBits &= ~(uint32_t{1} << index);
        object->exclusive = 0;
        object->ReleaseReference();
    }
    m_system->Free(group.members.objects);
    group.members = S_COLLISION_MEMBER_VECTOR{};
    group.handler = nullptr;
    // The record is reused by the next install: pair states that name it
    // go now, so that no later separation reaches another group's handler.
    for (S_PAIR_MAP& map : m_maps) {
        for (uint64_t e = 0; e < map.count; ++e) {
            S_STATE_VECTOR& states = map.entries[e].states;
            uint64_t kept = 0;
            for (uint64_t s = 0; s < states.count; ++s) {
                if (states.states[s].group == &group)
                    ReleaseState(states.states[s]);
                else
                    states.states[kept++] = states.states[s];
            }
            states.count = kept;
        }
    }
}

bool CCollisionEventTable::RemoveEventHandler(uint64_t group)
{
    if (!Fits(group))
        return false;
    if (IsDispatchingHere()) {
        // This thread holds the table for the dispatch: the handler must not
        // be called again (it may be gone), but the group's records are in
        // use until the dispatch ends.
        const uint32_t bit = uint32_t{1} << group;
        if ((m_installed & bit) == 0 || (m_pendingRemoval & bit) != 0)
            return false;
        m_groups[group].handler = nullptr;
        m_pendingRemoval |= bit;
        return true;
    }
    if (!Enter())
        return false;
    const bool installed = (m_installed & (uint32_t{1} << group)) != 0;
    if (installed)
        RemoveLocked(static_cast<uint32_t>(group));
    Leave();
    return installed;
}

bool CCollisionEventTable::IsEventGroupInstalled(uint64_t group)
{
    if (!EnterGroup(group, kAnyMode))
        return false;
    Leave();
    return true;
}

void CCollisionEventTable::RemoveAll()
{
    if (!Enter())
        return;
    for (uint32_t g = 0; g < kCollisionEventGroups; ++g) {
        if ((m_installed & (uint32_t{1} << g)) != 0)
            RemoveLocked(g);
    }
    Leave();
}

bool CCollisionEventTable::Join(S_COLLISION_EVENT_GROUP& group, uint32_t index, CCollisionObject* object, uint32_t side,
                                bool party, bool exclusive)
{
    if (object == nullptr || object->exclusive != 0 || (exclusive && object->groupBits != 0))
        return false;
    S_COLLISION_MEMBER_VECTOR& members = group.members;
    if (!Grow(m_system, &members.objects, &members.capacity, members.count, kEventMemberGrowth))
        return false;
    const uint32_t bit = uint32_t{1} << index;
    if (exclusive)
        object->exclusive = 1;
    object->groupBits |= bit;
    object->sideBits = side == 1 ? (object->sideBits | bit) : (object->sideBits & ~bit);
    if (party)
        object->partyBits |= bit;
    object->AddReference();
    members.objects[members.count++] = object;
    return true;
}

bool CCollisionEventTable::RemoveMember(S_COLLISION_EVENT_GROUP& group, uint32_t index, CCollisionObject* object)
{
    S_COLLISION_MEMBER_VECTOR& members = group.members;
    uint64_t at = 0;
    while (at < members.count && members.objects[at] != object)
        ++at;
    // Only a member gives up a reference: an object not in the group keeps
    // its bits and the reference it never gave.
    if (at == members.count)
        return false;
    std::memmove(members.objects + at, members.objects + at + 1, (members.count - at - 1) * sizeof(CCollisionObject*));
    --members.count;
    object->exclusive = 0;
    object->groupBits &= ~(uint32_t{1} << index);
    object->partyBits &= ~(uint32_t{1} << index);
    object->ReleaseReference();
    return true;
}

bool CCollisionEventTable::AddPairEventMember(uint64_t group, CCollisionObject* object, uint32_t side)
{
    if (!EnterGroup(group, kEventModePair))
        return false;
    const bool joined = Join(m_groups[group], static_cast<uint32_t>(group), object, side == 1 ? 1 : 0, false, false);
    Leave();
    return joined;
}

bool CCollisionEventTable::AddPartyEventMember(uint64_t group, CCollisionObject* object)
{
    if (!EnterGroup(group, kEventModeParty))
        return false;
    const bool joined = Join(m_groups[group], static_cast<uint32_t>(group), object, 0, true, false);
    Leave();
    return joined;
}

bool CCollisionEventTable::AddExclusiveEventMember(uint64_t group, CCollisionObject* object)
{
    if (!EnterGroup(group, kEventModeExclusive))
        return false;
    const bool joined = Join(m_groups[group], static_cast<uint32_t>(group), object, 0, false, true);
    Leave();
    return joined;
}

bool CCollisionEventTable::AddCategory(uint64_t group, uint32_t mode, uint32_t category, uint32_t side,
                                       CCollisionObject* const* objects, uint64_t count)
{
    if (category >= kCategoryCount || !EnterGroup(group, mode))
        return false;
    S_COLLISION_EVENT_GROUP& g = m_groups[group];
    const uint64_t bit = uint64_t{1} << category;
    if ((g.sideMasks[side ^ 1] & bit) != 0) {
        Leave();
        return false;
    }
    g.sideMasks[side] |= bit;
    bool answer = true;
    for (uint64_t i = 0; i < count; ++i) {
        CCollisionObject* object = objects[i];
        // A member already (joined by hand or by an earlier call) is not
        // joined twice: it would hold a second reference that one leave
        // never gives back.
        if (object == nullptr || CategoryOf(object) != static_cast<int>(category) ||
            (object->groupBits & (uint32_t{1} << group)) != 0)
            continue;
        const bool joined = Join(g, static_cast<uint32_t>(group), object, side, mode == kEventModeParty,
                                 mode == kEventModeExclusive);
        // The party form stops at the first failed join; the others go on.
        if (!joined && mode == kEventModeParty) {
            answer = false;
            break;
        }
    }
    Leave();
    return answer;
}

bool CCollisionEventTable::AddPairEventCategory(uint64_t group, uint32_t category, uint32_t side,
                                                CCollisionObject* const* objects, uint64_t count)
{
    return AddCategory(group, kEventModePair, category, side == 1 ? 1 : 0, objects, count);
}

bool CCollisionEventTable::AddPartyEventCategory(uint64_t group, uint32_t category, CCollisionObject* const* objects,
                                                 uint64_t count)
{
    return AddCategory(group, kEventModeParty, category, 0, objects, count);
}

bool CCollisionEventTable::AddExclusiveEventCategory(uint64_t group, uint32_t category,
                                                     CCollisionObject* const* objects, uint64_t count)
{
    return AddCategory(group, kEventModeExclusive, category, 0, objects, count);
}

bool CCollisionEventTable::RemoveEventCategory(uint64_t group, uint32_t category)
{
    if (category >= kCategoryCount || !EnterGroup(group, kAnyMode))
        return false;
    S_COLLISION_EVENT_GROUP& g = m_groups[group];
    const uint64_t bit = uint64_t{1} << category;
    const int side = (g.sideMasks[0] & bit) != 0 ? 0 : (g.sideMasks[1] & bit) != 0 ? 1 : -1;
    if (side >= 0) {
        g.sideMasks[side] &= ~bit;
        for (uint64_t i = 0; i < g.members.count;) {
            CCollisionObject* object = g.members.objects[i];
            if (CategoryOf(object) == static_cast<int>(category))
                RemoveMember(g, static_cast<uint32_t>(group), object);
            else
                ++i;
        }
    }
    Leave();
    return side >= 0;
}

bool CCollisionEventTable::RemoveObjectFromEventGroup(uint64_t group, CCollisionObject* object)
{
    if (!EnterGroup(group, kAnyMode))
        return false;
    const bool removed = RemoveMember(m_groups[group], static_cast<uint32_t>(group), object);
    Leave();
    return removed;
}

bool CCollisionEventTable::JoinEventGroups(CCollisionObject* object)
{
    if (object == nullptr || object->categoryBits == 0 || !Enter())
        return false;
    bool answer = true;
    for (uint32_t g = 0; g < kCollisionEventGroups && answer; ++g) {
        if ((m_installed & (uint32_t{1} << g)) == 0 || (object->groupBits & (uint32_t{1} << g)) != 0)
            continue;
        S_COLLISION_EVENT_GROUP& group = m_groups[g];
        const int side = (group.sideMasks[0] & object->categoryBits) != 0   ? 0
                         : (group.sideMasks[1] & object->categoryBits) != 0 ? 1
                                                                             : -1;
        if (side >= 0)
            answer = Join(group, g, object, static_cast<uint32_t>(side), group.mode == kEventModeParty,
                          group.mode == kEventModeExclusive);
    }
    Leave();
    return answer;
}

bool CCollisionEventTable::LeaveEventGroups(CCollisionObject* object)
{
    if (object == nullptr || object->categoryBits == 0 || !Enter())
        return false;
    bool answer = true;
    for (uint32_t g = 0; g < kCollisionEventGroups && answer; ++g) {
        S_COLLISION_EVENT_GROUP& group = m_groups[g];
        if ((m_installed & (uint32_t{1} << g)) != 0 &&
            ((group.sideMasks[0] | group.sideMasks[1]) & object->categoryBits) != 0)
            answer = RemoveMember(group, g, object);
    }
    Leave();
    return answer;
}

// --- Dispatch ---

bool CCollisionEventTable::BeginDispatch()
{
    if (!Enter())
        return false;
    for (S_PAIR_MAP& map : m_maps) {
        for (uint64_t e = 0; e < map.count; ++e) {
            S_STATE_VECTOR& states = map.entries[e].states;
            for (uint64_t s = 0; s < states.count; ++s)
                states.states[s].touched = 0;
        }
    }
    m_dispatchThread.store(std::this_thread::get_id(), std::memory_order_relaxed);
    m_dispatching.store(1, std::memory_order_release);
    return true;
}

S_COLLISION_PAIR_STATE* CCollisionEventTable::FindOrCreateState(S_PAIR_MAP& map, CCollisionObject* a,
                                                                CCollisionObject* b, S_COLLISION_EVENT_GROUP* group)
{
    CCollisionObject* low = a < b ? a : b;
    CCollisionObject* high = a < b ? b : a;
    uint64_t lo = 0;
    uint64_t hi = map.count;
    while (lo < hi) {
        const uint64_t mid = lo + (hi - lo) / 2;
        if (map.entries[mid].key < low)
            lo = mid + 1;
        else
            hi = mid;
    }
    if (lo == map.count || map.entries[lo].key != low) {
        if (!Grow(m_system, &map.entries, &map.capacity, map.count, kPairEntryGrowth))
            return nullptr;
        std::memmove(map.entries + lo + 1, map.entries + lo, (map.count - lo) * sizeof(S_PAIR_ENTRY));
        map.entries[lo] = S_PAIR_ENTRY{low, S_STATE_VECTOR{}};
        ++map.count;
    }
    S_STATE_VECTOR& states = map.entries[lo].states;
    uint64_t at = 0;
    uint64_t end = states.count;
    while (at < end) {
        const uint64_t mid = at + (end - at) / 2;
        if (states.states[mid].key < high)
            at = mid + 1;
        else
            end = mid;
    }
    if (at < states.count && states.states[at].key == high)
        return &states.states[at];
    if (!Grow(m_system, &states.states, &states.capacity, states.count, kPairStateGrowth))
        return nullptr;  // an entry left without states goes at the end of the dispatch
    std::memmove(states.states + at + 1, states.states + at, (states.count - at) * sizeof(S_COLLISION_PAIR_STATE));
    ++states.count;
    // The state holds both objects until its separation report has gone:
    // a removed object stays valid for that report, and no new object can
    // take its address and inherit its counter meanwhile.
    a->AddReference();
    b->AddReference();
    states.states[at] = S_COLLISION_PAIR_STATE{high, a, b, group, 0, 0};
    return &states.states[at];
}

void CCollisionEventTable::ReleaseState(S_COLLISION_PAIR_STATE& state)
{
    state.a->ReleaseReference();
    state.b->ReleaseReference();
}

bool CCollisionEventTable::FireGroupEvent(uint64_t group, CCollisionObject* a, CCollisionObject* b, void* contactData)
{
    if (!Fits(group) || m_groups[group].handler == nullptr)
        return false;
    S_COLLISION_EVENT_GROUP& g = m_groups[group];
    S_COLLISION_PAIR_STATE* state = FindOrCreateState(m_maps[g.mapIndex], a, b, &g);
    // Without a state (no memory) the group still claims, but fires nothing.
    if (state != nullptr && state->touched == 0) {
        const uint64_t count = state->count;
        state->touched = 1;
        ++state->count;
        if (EventGroupFires(g, count))
            g.handler->OnEvent(&g, a, b, count, contactData);
    }
    return (g.flags & kEventFlagPassThrough) == 0;
}

bool CCollisionEventTable::DispatchPair(CCollisionObject* a, CCollisionObject* b, void* contactData)
{
    uint32_t common = 0;
    if (a->exclusive != 0) {
        if (b->exclusive != 0 && a->groupBits == b->groupBits)
            return false;
    } else if (b->exclusive == 0) {
        common = a->groupBits & b->groupBits;
        if (common == 0 || ((common & a->partyBits) == 0 && (common & (a->sideBits ^ b->sideBits)) == 0))
            return false;
    }
    const uint32_t visit = a->exclusive != 0 ? a->groupBits : b->exclusive != 0 ? b->groupBits : common;
    bool claims = false;
    for (uint32_t g = 0; g < kCollisionEventGroups; ++g) {
        if ((visit & (uint32_t{1} << g)) != 0 && FireGroupEvent(g, a, b, contactData))
            claims = true;
    }
    return claims;
}

void CCollisionEventTable::EndDispatch()
{
    for (S_PAIR_MAP& map : m_maps) {
        uint64_t keptEntries = 0;
        for (uint64_t e = 0; e < map.count; ++e) {
            S_PAIR_ENTRY& entry = map.entries[e];
            uint64_t kept = 0;
            for (uint64_t s = 0; s < entry.states.count; ++s) {
                S_COLLISION_PAIR_STATE& state = entry.states.states[s];
                if (state.touched != 0) {
                    entry.states.states[kept++] = state;
                    continue;
                }
                S_COLLISION_EVENT_GROUP& group = *state.group;
                if (group.handler != nullptr &&
                    (group.threshold == kCollisionSeparation || (group.flags & kEventFlagSeparation) != 0))
                    group.handler->OnEvent(&group, state.a, state.b, kCollisionSeparation, nullptr);
                ReleaseState(state);
            }
            entry.states.count = kept;
            if (kept == 0) {
                m_system->Free(entry.states.states);
                continue;
            }
            map.entries[keptEntries++] = entry;
        }
        map.count = keptEntries;
    }
    for (uint32_t g = 0; g < kCollisionEventGroups; ++g) {
        if ((m_pendingRemoval & (uint32_t{1} << g)) != 0)
            RemoveLocked(g);
    }
    m_pendingRemoval = 0;
    m_dispatching.store(0, std::memory_order_release);
    Leave();
}

void CCollisionEventTable::FreeMaps()
{
    for (S_PAIR_MAP& map : m_maps) {
        for (uint64_t e = 0; e < map.count; ++e) {
            S_STATE_VECTOR& states = map.entries[e].states;
            for (uint64_t s = 0; s < states.count; ++s)
                ReleaseState(states.states[s]);
            m_system->Free(states.states);
        }
        m_system->Free(map.entries);
        map = S_PAIR_MAP{};
    }
}

}  // namespace qmgl
