// qmgl::CCollisionEventTable: the 32 event-handler groups of one collision
// world and the per-pair contact counters behind them.
//
// Game code installs a handler with a group description, then names the
// group's members one by one or by category. A pair group (mode 0) reports
// members of opposite sides meeting, a party group (mode 1) any two
// members, an exclusive group (mode 2) members of different exclusive
// memberships. Each dispatch (BeginDispatch, DispatchPair per touching pair,
// EndDispatch) keeps a counter per pair and group map: the number of earlier
// consecutive steps in contact, handed to the handler with the fire rule
// below; a pair that misses a step gets a separation report (count all bits
// set, no contact data) when its group asks for one, and its counter ends.
//
// Thread rules: every operation takes the table lock; a dispatch holds it
// from BeginDispatch to EndDispatch and handlers run under it. An operation
// called from inside a dispatch on the dispatching thread (a handler calling
// back into its world) is refused with false instead of deadlocking.
// Membership and pair states each hold a reference on their objects.
#pragma once
#include <atomic>
#include <cstdint>
#include <thread>

#include "qmgl/collision/collision_spin_lock.h"

namespace qmgl {

class CCollisionObject;
class CCollisionSystem;
struct S_COLLISION_EVENT_GROUP;

class ICollisionEventHandler {
public:
    virtual ~ICollisionEventHandler() = default;
    // count: earlier consecutive steps in contact (0 at the first), or
    // kCollisionSeparation with null contact data when the contact ended.
    virtual void OnEvent(S_COLLISION_EVENT_GROUP* group, CCollisionObject* a, CCollisionObject* b, uint64_t count,
                         void* contactData) = 0;
};

// Groups of one table.
constexpr uint32_t kCollisionEventGroups = 32;
// The count of a separation report, and a threshold that also reports them.
constexpr uint64_t kCollisionSeparation = ~uint64_t{0};
// Group modes.
constexpr uint32_t kEventModePair = 0;
constexpr uint32_t kEventModeParty = 1;
constexpr uint32_t kEventModeExclusive = 2;
// Group flags.
constexpr uint64_t kEventFlagRepeat = 1;       // also fire at counts other than the threshold
constexpr uint64_t kEventFlagAbove = 2;        // with Repeat: when count > threshold, else count <= threshold
constexpr uint64_t kEventFlagPassThrough = 4;  // the group does not claim the contact
constexpr uint64_t kEventFlagSeparation = 8;   // report separations
// Member arrays grow by this many objects.
constexpr uint64_t kEventMemberGrowth = 64;

struct S_COLLISION_EVENT_DESC {
    ICollisionEventHandler* handler = nullptr;  // ignored: the handler argument is stored
    uint64_t mapIndex = 0;                      // which pair-state map keeps the counters
    uint32_t mode = kEventModePair;
    uint64_t threshold = 0;
    uint64_t flags = 0;
    uint64_t userValue = 0;  // handed back through the group record
    uint64_t reserved = 0;
};

struct S_COLLISION_MEMBER_VECTOR {
    uint64_t reserved = 0;
    uint64_t count = 0;
    uint64_t capacity = 0;
    CCollisionObject** objects = nullptr;
};

// The record every OnEvent receives first.
struct S_COLLISION_EVENT_GROUP {
    ICollisionEventHandler* handler = nullptr;  // null: none
    uint64_t mapIndex = 0;
    uint32_t mode = 0;
    uint64_t threshold = 0;
    uint64_t flags = kEventFlagPassThrough;
    uint64_t userValue = 0;
    uint64_t reserved = 0;
    S_COLLISION_MEMBER_VECTOR members;
    uint64_t sideMasks[2] = {0, 0};  // category bits that join side 0 and side 1
};

struct S_COLLISION_PAIR_STATE {
    CCollisionObject* key = nullptr;  // the higher address
    CCollisionObject* a = nullptr;    // as first reported
    CCollisionObject* b = nullptr;
    S_COLLISION_EVENT_GROUP* group = nullptr;
    uint64_t count = 0;
    uint64_t touched = 0;
};

// The fire rule of a group for a pair whose counter holds `count`.
bool EventGroupFires(const S_COLLISION_EVENT_GROUP& group, uint64_t count);

class CCollisionEventTable {
public:
    explicit CCollisionEventTable(CCollisionSystem* system) : m_system(system) {}
    ~CCollisionEventTable();
    CCollisionEventTable(const CCollisionEventTable&) = delete;
    CCollisionEventTable& operator=(const CCollisionEventTable&) = delete;

    // The lowest free group, or -1 when all 32 are installed (or when
    // called from inside a dispatch).
    int64_t AddEventHandler(const S_COLLISION_EVENT_DESC& desc, ICollisionEventHandler* handler);
    // From inside a dispatch (a handler removing its own or another group,
    // as a handler object destroyed by its own event does) the group is
    // silenced at once and removed when the dispatch ends; true then too.
    bool RemoveEventHandler(uint64_t group);
    bool IsEventGroupInstalled(uint64_t group);
    uint32_t GetInstalledBits() const { return m_installed; }

    bool AddPairEventMember(uint64_t group, CCollisionObject* object, uint32_t side);
    bool AddPartyEventMember(uint64_t group, CCollisionObject* object);
    bool AddExclusiveEventMember(uint64_t group, CCollisionObject* object);
    // Sets the category's bit in the side mask and joins every object of
    // that category of `objects` (slot order).
    bool AddPairEventCategory(uint64_t group, uint32_t category, uint32_t side, CCollisionObject* const* objects,
                              uint64_t count);
    bool AddPartyEventCategory(uint64_t group, uint32_t category, CCollisionObject* const* objects, uint64_t count);
    bool AddExclusiveEventCategory(uint64_t group, uint32_t category, CCollisionObject* const* objects,
                                   uint64_t count);
    bool RemoveEventCategory(uint64_t group, uint32_t category);
    bool RemoveObjectFromEventGroup(uint64_t group, CCollisionObject* object);
    bool JoinEventGroups(CCollisionObject* object);
    bool LeaveEventGroups(CCollisionObject* object);

    // --- The dispatch. ---
    // False (nothing taken) when called from inside a dispatch.
    bool BeginDispatch();
    // True when a group claims the touching pair (its contact is then not
    // passed to contact listeners).
    bool DispatchPair(CCollisionObject* a, CCollisionObject* b, void* contactData);
    // Fires one group without the membership test; true when the group
    // claims contacts. False for a group without handler.
    bool FireGroupEvent(uint64_t group, CCollisionObject* a, CCollisionObject* b, void* contactData);
    void EndDispatch();
    // Inside a dispatch on the calling thread (a handler calling back).
    bool IsDispatchingHere() const;

    // Removes every group (teardown).
    void RemoveAll();
    S_COLLISION_EVENT_GROUP* GetGroup(uint64_t group) { return group < kCollisionEventGroups ? &m_groups[group] : nullptr; }

private:
    struct S_STATE_VECTOR {
        uint64_t count = 0;
        uint64_t capacity = 0;
        S_COLLISION_PAIR_STATE* states = nullptr;
    };
    struct S_PAIR_ENTRY {
        CCollisionObject* key = nullptr;  // the lower address
        S_STATE_VECTOR states;
    };
    struct S_PAIR_MAP {
        uint64_t count = 0;
        uint64_t capacity = 0;
        S_PAIR_ENTRY* entries = nullptr;
    };

    bool Enter();  // false from inside a dispatch on this thread
    // Enter, then the group must be installed and of `mode` (any: ~0).
    bool EnterGroup(uint64_t group, uint32_t mode);
    void Leave() { m_lock.Unlock(); }
    bool Join(S_COLLISION_EVENT_GROUP& group, uint32_t index, CCollisionObject* object, uint32_t side, bool party,
              bool exclusive);
    bool RemoveMember(S_COLLISION_EVENT_GROUP& group, uint32_t index, CCollisionObject* object);
    bool AddCategory(uint64_t group, uint32_t mode, uint32_t category, uint32_t side, CCollisionObject* const* objects,
                     uint64_t count);
    void RemoveLocked(uint32_t index);
    S_COLLISION_PAIR_STATE* FindOrCreateState(S_PAIR_MAP& map, CCollisionObject* a, CCollisionObject* b,
                                              S_COLLISION_EVENT_GROUP* group);
    void ReleaseState(S_COLLISION_PAIR_STATE& state);
    void FreeMaps();

    CCollisionSystem* m_system;
    CCollisionSpinLock m_lock;  // taken alone; the world's step lock is taken before it
    uint32_t m_installed = 0;
    // Groups removed by a handler during the dispatch: their handlers get no
    // further call, and the groups go when the dispatch ends.
    uint32_t m_pendingRemoval = 0;
    uint64_t m_installedCount = 0;
    // Dispatch hand-off: written under the lock, read by IsDispatchingHere
    // on any thread to refuse re-entry from a handler.
    std::atomic<uint32_t> m_dispatching{0};
    std::atomic<std::thread::id> m_dispatchThread{};
    S_COLLISION_EVENT_GROUP m_groups[kCollisionEventGroups];
    S_PAIR_MAP m_maps[kCollisionEventGroups];
};

}  // namespace qmgl
