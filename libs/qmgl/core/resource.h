// Intrusively counted resources. Every engine and game resource derives from
// CResource and is shared through raw pointers; resources that several
// threads share derive from CSafeResource, whose count changes only inside
// the engine's reference-count lock.
//
// Memory is never returned by `delete`: Destroy gives the object back to
// whatever made it (its allocator, or a queue that destroys it later).
#pragma once
#include <cstddef>
#include <cstdint>

namespace qmgl {

class CResource {
public:
    CResource() = default;
    CResource(const CResource&) = delete;
    CResource& operator=(const CResource&) = delete;
    virtual ~CResource() = default;

    virtual bool IsThreadSafe() const { return false; }

    // Drops one reference; at 0 calls Destroy. Returns the new count.
    virtual uint32_t ReleaseReference();

    // The owner's way of disposing of the object.
    virtual void Destroy() = 0;

    // For resources that are not thread-safe; owned by one thread.
    void AddReference() { ++m_referenceCount; }

    int32_t GetReferenceCount() const { return m_referenceCount; }

    // Creators hand objects out with a count they choose (usually 1).
    void SetReferenceCount(int32_t count) { m_referenceCount = count; }

    // Resource memory goes back through Destroy, never through delete.
    static void operator delete(void*, std::size_t) noexcept {}

protected:
    // For a resource that is not otherwise thread-safe but whose references
    // several threads take and drop: the count changes atomically, and the
    // thread that drops the last reference calls Destroy. A subclass's
    // ReleaseReference and AddReference call these.
    uint32_t ReleaseReferenceAtomically();
    void AddReferenceAtomically();

    // Guarded by the reference-count lock for thread-safe resources.
    int32_t m_referenceCount = 0;
};

class CSafeResource : public CResource {
public:
    bool IsThreadSafe() const override { return true; }

    // Decrements inside the reference-count lock; Destroy runs after the lock
    // is left, so it may take the lock itself.
    uint32_t ReleaseReference() override;

    // Increments inside the reference-count lock; returns the new count.
    static uint32_t AddRef(CSafeResource* resource);

    // The non-virtual twin of ReleaseReference.
    static uint32_t Release(CSafeResource* resource);
};

// Enters and leaves the process's reference-count lock: the live engine
// context's, or a process-wide fallback when no context exists, so that a
// count changed after the last context release touches no dead object.
void EnterReferenceCountLock();
void LeaveReferenceCountLock();

// An owning holder of one reference to a thread-safe resource.
struct SafeResourcePtr {
    CSafeResource* pointer = nullptr;

    // Takes the pointer out, empties the holder and releases the reference.
    static void Reset(SafeResourcePtr* holder);
};

}  // namespace qmgl
