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

// What places and releases the models of particles (the scene's model
// code); the service forwards its model operations to it. None installed:
// the operations do nothing.
class IParticleModelBackend {
public:
    virtual ~IParticleModelBackend() = default;
    virtual void Release(void* handle) = 0;                                                  // operation 8
    // A model made from `source` for `particle` (null: none was made).
    virtual void* Create(void* source, void* linkA, void* linkB, void* particle) = 0;        // operation 9
    virtual void Place(void* handle, const float position[3]) = 0;                          // operation 10
    virtual void PlaceRotated(void* handle, const float position[3], const float rotation[4]) = 0;  // operation 11
};

// The model owner of an effect (its model attachment) as particles see it.
class IParticleModelOwner {
public:
    virtual ~IParticleModelOwner() = default;
    virtual void Attach(void* handle) = 0;  // operation 4
    virtual void Detach(void* handle) = 0;  // operation 5
    // The owner is counted by the emitters that hold it.
    virtual void AddReference() = 0;
    virtual void ReleaseReference() = 0;
};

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

    // Installed once at start-up, before any effect runs (null: none).
    static void SetBackend(IParticleModelBackend* backend);
    static void ReleaseModel(void* handle);
    // Null without a backend.
    static void* CreateModel(void* source, void* linkA, void* linkB, void* particle);
    static void PlaceModel(void* handle, const float position[3]);
    // `rotation` is a unit quaternion (x, y, z, w).
    static void PlaceModelRotated(void* handle, const float position[3], const float rotation[4]);

private:
    explicit ParticleModelService(IMemoryAllocator* allocator) : m_allocator(allocator) {}
    ~ParticleModelService() override = default;
    IMemoryAllocator* m_allocator;
};

}  // namespace qmgl
