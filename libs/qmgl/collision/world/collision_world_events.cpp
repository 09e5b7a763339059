// The world's event dispatch: each finished pair test with a contact goes
// to the event-handler groups that concern it, and the contacts no group
// claims go to the contact listeners. Also the category forms of the group
// operations, which join the world's own objects.
#include <cstring>

#include "qmgl/collision/shape/collision_contact.h"
#include "qmgl/collision/collision_object.h"
#include "qmgl/collision/world/collision_task.h"
#include "qmgl/collision/world/collision_world.h"
#include "qmgl/core/debug_check.h"
#include "qmgl/core/thread_object.h"

namespace qmgl {

namespace {

// The contact data of a record: what follows its first four words.
void* ContactDataOf(void* record)
{
    return static_cast<uint8_t*>(record) + 4 * sizeof(uint64_t);
}

// The result byte of a record: runner 0's result, runner 1's contact
// result's has-contacts byte.
uint8_t ResultOf(void* record, bool extended)
{
    if (extended)
        return static_cast<const S_CONTACT_RESULT*>(ContactDataOf(record))->hasContacts;
    return static_cast<const S_COLLISION_PAIR_JOB*>(record)->result;
}
static_assert(4 * sizeof(uint64_t) + sizeof(S_CONTACT_RESULT) <= kCollisionExtendedJobStride,
              "a runner 1 record holds its contact result");

// Invokes a contact listener on a private copy with the record bound to
// argument 0 and its contact data to argument 1.
void InvokeWithRecord(const CCollisionCallback* callback, void* record, void* contactData)
{
    alignas(16) uint8_t storage[CCollisionWorld::kCallableStorage];
    CCollisionCallback* copy = callback->CopyTo(storage);
    uint64_t size = 0;
    if (void* slot = copy->GetArgumentSlot(0, &size); slot != nullptr && size >= sizeof(void*))
        std::memcpy(slot, &record, sizeof(void*));
    if (void* slot = copy->GetArgumentSlot(1, &size); slot != nullptr && size >= sizeof(void*))
        std::memcpy(slot, &contactData, sizeof(void*));
    copy->Invoke(nullptr, nullptr, nullptr);
    copy->~CCollisionCallback();
}

}  // namespace

bool CCollisionWorld::RefusedInsideDispatch() const
{
    if (!m_events.IsDispatchingHere())
        return false;
    QM_DEBUG_FAIL("a collision event handler called a step operation of its world");
    return true;
}

bool CCollisionWorld::DispatchEvents(bool /*useTasks*/, ICollisionExecutor* /*executor*/)
{
    // Contact listeners run on the calling thread in both modes: each on a
    // private copy, so the answer is the same as with tasks.
    if (RefusedInsideDispatch())
        return false;
    CCollisionSpinLockScope scope(&m_stepLock);
    if (!m_pairJobs.IsDone() || !m_extendedJobs.IsDone())
        return false;
    if (!m_events.BeginDispatch())
        return false;
    const bool groups = m_events.GetInstalledBits() != 0;
    const uint64_t listenerCount = m_contactListeners.count;
    for (CCollisionJobRunner* runner : {&m_pairJobs, &m_extendedJobs}) {
        const bool extended = runner == &m_extendedJobs;
        runner->ResetCursor();
        while (void* record = runner->Next()) {
            if (ResultOf(record, extended) == 0)
                continue;
            auto* pair = static_cast<S_COLLISION_PAIR_JOB*>(record);
            void* contactData = ContactDataOf(record);
            if (groups && m_events.DispatchPair(pair->a, pair->b, contactData))
                continue;
            for (uint64_t l = 0; l < listenerCount; ++l) {
                const S_COLLISION_LISTENER& listener = m_contactListeners.entries[l];
                if (ListenerApplies(listener, pair->a, pair->b))
                    InvokeWithRecord(listener.callback, record, contactData);
            }
        }
        runner->ResetCursor();
    }
    m_events.EndDispatch();
    return true;
}

bool CCollisionWorld::DispatchExtendedEvents()
{
    if (!m_events.BeginDispatch())
        return false;
    if (m_events.GetInstalledBits() != 0) {
        m_extendedJobs.ResetCursor();
        while (void* record = m_extendedJobs.Next()) {
            if (ResultOf(record, true) == 0)
                continue;
            auto* pair = static_cast<S_COLLISION_PAIR_JOB*>(record);
            m_events.DispatchPair(pair->a, pair->b, ContactDataOf(record));
        }
        m_extendedJobs.ResetCursor();
    }
    m_events.EndDispatch();
    return true;
}

bool CCollisionWorld::AddPairEventCategory(uint64_t group, uint32_t category, uint32_t side)
{
    CCollisionSpinLockScope scope(&m_objectLock);
    return m_events.AddPairEventCategory(group, category, side, m_objects.objects, m_objects.count);
}

bool CCollisionWorld::AddPartyEventCategory(uint64_t group, uint32_t category)
{
    CCollisionSpinLockScope scope(&m_objectLock);
    return m_events.AddPartyEventCategory(group, category, m_objects.objects, m_objects.count);
}

bool CCollisionWorld::AddExclusiveEventCategory(uint64_t group, uint32_t category)
{
    CCollisionSpinLockScope scope(&m_objectLock);
    return m_events.AddExclusiveEventCategory(group, category, m_objects.objects, m_objects.count);
}

}  // namespace qmgl
