// qmgl::ParticleModelService: the process-wide service through which
// particles create and place the models attached to them. It is made with
// the first effect system and given back by the last one. The model
// operations belong to the particle code that grows into this class; what
// exists here is its lifetime.
//
// Thread rules: acquired and released inside the reference-count lock.
#pragma once
#include "qmgl/core/resource.h"

namespace qmgl {

class IMemoryAllocator;

class ParticleModelService final : public CSafeResource {
public:
    // Adds a reference, making the service with `allocator` first when none
    // exists; null when it cannot be made.
    static ParticleModelService* Acquire(IMemoryAllocator* allocator);
    // The service, or null (no reference added).
    static ParticleModelService* Get();
    // Forgets the global without releasing anything.
    static void ClearGlobal();
    void Destroy() override;

private:
    explicit ParticleModelService(IMemoryAllocator* allocator) : m_allocator(allocator) {}
    ~ParticleModelService() override = default;
    IMemoryAllocator* m_allocator;
};

}  // namespace qmgl
