// Device objects whose destruction waits for a safe point of the frame (the
// present, or the release of the frame resources): first in, first out.
// Render thread only.
#pragma once
#include <cstdint>

namespace qmgl {

class CResource;
class IMemoryAllocator;

// Release kinds 0-18 of the queue; larger kinds are dropped unprocessed.
enum ReleaseKind : int32_t {
    kReleaseTexture = 0,
    kReleaseCubeTexture = 1,
    kReleaseVolumeTexture = 2,
    kReleaseTextureSet = 3,
    kReleaseTextureRecordBlock = 4,
    kReleaseRenderTarget = 5,
    kReleaseVertexFormat = 14,
    kReleaseInputSignature = 15,
    kReleaseConstantBuffer = 18,
    kReleaseKindLimit = 19,
};

struct S_PENDING_RELEASE {
    int32_t kind;
    CResource* object;
};

class CPendingReleaseQueue {
public:
    // Room the storage starts with, and the step it grows by.
    static constexpr uint32_t kInitialCapacity = 1024;
    static constexpr uint32_t kGrowthStep = 64;

    CPendingReleaseQueue() = default;
    CPendingReleaseQueue(const CPendingReleaseQueue&) = delete;
    CPendingReleaseQueue& operator=(const CPendingReleaseQueue&) = delete;

    void SetAllocator(IMemoryAllocator* allocator) { m_allocator = allocator; }
    // Appends an entry; when the storage cannot grow the object is destroyed
    // at once instead, and the queued entries stay as they were.
    void Push(int32_t kind, CResource* object);
    // Destroys the queued objects in order. A vertex format that was acquired
    // again since it was queued (its count is no longer 0) stays alive.
    void Drain();
    // Gives the storage back (after the last drain).
    void Free();
    uint32_t GetCount() const { return m_count; }
    uint32_t GetCapacity() const { return m_capacity; }

private:
    static void DestroyEntry(const S_PENDING_RELEASE& entry);

    IMemoryAllocator* m_allocator = nullptr;
    uint32_t m_count = 0;
    uint32_t m_capacity = 0;
    S_PENDING_RELEASE* m_entries = nullptr;
};

}  // namespace qmgl
