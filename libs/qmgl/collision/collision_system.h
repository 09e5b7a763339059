// qmgl::CCollisionSystem: the engine's collision system, one per process,
// shared by reference count. What exists so far is its creation and release;
// worlds and shapes come with the collision world.
//
// Thread rules: created and released on the render thread while the
// application is built and torn down.
#pragma once
#include <cstdint>

#include "qmgl/core/resource.h"

namespace qmgl {

class IMemoryAllocator;

class CCollisionSystem final : public CSafeResource {
public:
    // The live system, or null.
    static CCollisionSystem* GetInstance();

    int32_t GetObjectKinds() const { return m_objectKinds; }
    int32_t GetObjectCapacity() const { return m_objectCapacity; }

    void Destroy() override;

private:
    friend CCollisionSystem* CreateCollisionSystem(IMemoryAllocator*, int32_t, const void*,
                                                   int32_t, uint32_t, IMemoryAllocator*);
    CCollisionSystem() = default;
    ~CCollisionSystem() override = default;

    IMemoryAllocator* m_allocator = nullptr;
    int32_t m_objectKinds = 0;
    int32_t m_objectCapacity = 0;
};

// Creates the collision system from `allocator` (or, when one lives, takes
// one more reference to it); one reference for the caller. Null when the
// allocator is null or has no room. The parameter record, flags and second
// arena are those of the engine's creation call; unused so far.
CCollisionSystem* CreateCollisionSystem(IMemoryAllocator* allocator, int32_t objectKinds,
                                        const void* parameters, int32_t objectCapacity,
                                        uint32_t flags, IMemoryAllocator* secondAllocator);

// The collision data reader's hook for height-map sections: given the
// section's bytes, it returns the loaded height map (a resource) or null.
using HeightMapHook = CResource* (*)(const void* data, uint64_t size);
void SetHeightMapHook(HeightMapHook hook);
HeightMapHook GetHeightMapHook();

}  // namespace qmgl
