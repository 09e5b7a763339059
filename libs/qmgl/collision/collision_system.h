// qmgl::CCollisionSystem: the engine's collision system, one per process,
// shared by reference count. It owns the pool of collision objects, makes
// them with the per-type creators, and keeps the list of live collision
// worlds (without owning them).
//
// Thread rules: created and released on one thread (the render thread in the
// game) inside the engine context's reference-count lock. Objects are
// created and released on one thread at a time unless SetThreadSafe(1) puts
// the pool under the system lock. The world list is always under that lock.
#pragma once
#include <cstdint>

#include "qmgl/collision/collision_object_pool.h"
#include "qmgl/collision/collision_spin_lock.h"
#include "qmgl/core/math/math_types.h"
#include "qmgl/core/resource.h"

namespace qmgl {

class CCollisionController;
class CCollisionObject;
class CCollisionWorld;
class CHeightMapResource;
class CInputStream;
class CMeshResource;
class CPolyhedronResource;
class IMemoryAllocator;
struct S_HEIGHT_GRID_DESC;
struct CCollisionBox;
struct CCollisionCapsule;
struct CCollisionHeightMap;
struct CCollisionMesh;
struct CCollisionPolyhedron;
struct CCollisionTriangle;
struct S_COLLISION_WORLD_DESC;
struct S_ENGINE_CONTEXT_PARAM;

// What the engine passes to Create; any field may be null.
struct S_COLLISION_ENGINE_PARAM {
    IMemoryAllocator* allocator = nullptr;               // for the engine context
    const S_ENGINE_CONTEXT_PARAM* contextParams = nullptr;
    class CCollisionSystem* system = nullptr;            // adopted when set
};

class CCollisionSystem final : public CResource {
public:
    // The system with one reference for the caller. Null when one already
    // exists (unless `params` carries it: it is adopted and referenced),
    // when an allocator is not thread-safe, or when memory runs out.
    // `worldCapacity` is the first size of the world list (at least 1),
    // `objectsPerBlock` the slots of each pool block; with `parallel` 0 every
    // world runs its steps and job lists on the calling thread.
    static CCollisionSystem* Create(IMemoryAllocator* allocator, uint64_t worldCapacity,
                                    const S_COLLISION_ENGINE_PARAM* params, uint64_t objectsPerBlock,
                                    uint8_t parallel, IMemoryAllocator* secondaryAllocator);
    static CCollisionSystem* GetInstance();
    static bool Exists() { return GetInstance() != nullptr; }
    // Bytes in use in categories 17 and 28; 0 without a system.
    static int64_t GetMemoryUsed();

    // Creators: one reference for the caller; null when the pool has no slot.
    CCollisionObject* CreateBox(const CCollisionBox& box);
    CCollisionObject* CreateSphere(const Math::Vector4& centre, float radius);
    CCollisionObject* CreateCylinder(const Math::Vector4& centre, const Math::Vector4& axis, float halfLength,
                                     float radius);
    CCollisionObject* CreateCapsule(const Math::Vector4& centre, const Math::Vector4& axis, float halfLength,
                                    float radius);
    CCollisionObject* CreateTriangle(const CCollisionTriangle& triangle);
    // The record's resource reference passes to the object.
    CCollisionObject* CreatePolyhedron(const CCollisionPolyhedron& record);
    CCollisionObject* CreateMesh(const CCollisionMesh& record);
    CCollisionObject* CreateHeightMap(const CCollisionHeightMap& record);
    // Shape sections: each loader checks the whole section (magic, version,
    // sizes, every array and index) and answers a resource with count 1 or
    // null; `available` is what the caller's memory holds. A mesh loaded
    // with ComputesMeshPlanes gets one plane per triangle after the section;
    // the stream reader never appends planes. Polyhedron copies record
    // version 51.
    CMeshResource* LoadMesh(const void* section, uint64_t available);
    CMeshResource* ReadMesh(CInputStream* stream);
    CPolyhedronResource* LoadPolyhedron(const void* section, uint64_t available);
    CPolyhedronResource* ReadPolyhedron(CInputStream* stream);
    CHeightMapResource* LoadHeightMap(const void* image, uint64_t available);
    CHeightMapResource* ReadHeightMap(CInputStream* stream);
    // Null for an empty grid, no heights, a cell size not above 0 or more
    // than 65,536 samples along an axis. Equal heights store height bits 0.
    CHeightMapResource* BuildHeightMap(const S_HEIGHT_GRID_DESC& desc);
    // Objects from resources: at the origin, identity rotation, scale 1.
    // They add the object's reference on the resource (given back when no
    // object can be made); the caller keeps its own.
    CCollisionObject* CreateMeshFromResource(CMeshResource* resource);
    CCollisionObject* CreatePolyhedronFromResource(CPolyhedronResource* resource);
    CCollisionObject* CreateMeshShared(const CCollisionMesh& record);
    CCollisionObject* CreatePolyhedronShared(const CCollisionPolyhedron& record);
    CCollisionObject* CreateHeightMapFromResource(const CCollisionHeightMap& record);
    // The record filled from the resource's head.
    CCollisionObject* MakeHeightMap(CHeightMapResource* resource);

    // A "_PLH" polyhedron (count 1) from triangles over 16-byte vertices
    // (x, y, z read), centred on the vertices' mean unless that lies within
    // 0.0011920929 of the origin; with `buildLists` the per-octant vertex
    // and face lists are built over the direction grid (polyhedron_builder.h).
    // Null for no vertices, more than 65,536, an index beyond them, a
    // section above 65,535 bytes or failed memory (nothing kept then).
    // Only method 0 exists; `steps` is not used by it.
    CPolyhedronResource* BuildPolyhedron(IMemoryAllocator* allocator, const Math::Vector4* vertices,
                                         uint32_t vertexCount, const uint16_t* indices, uint32_t indexCount,
                                         bool buildLists, uint32_t method, uint32_t steps);
    // Regular prisms of 3 to 256 sides about the y axis (2n vertices,
    // 12n - 12 indices) built with this system's allocator.
    static constexpr uint32_t kMinPrismSides = 3;
    static constexpr uint32_t kMaxPrismSides = 256;
    static constexpr uint32_t kPrismBuildSteps = 72;
    CPolyhedronResource* BuildPrismPolyhedron(uint32_t sides, float radius, float halfHeight, bool buildLists);
    // A polyhedron object of the prism; the build's own reference is dropped.
    CCollisionObject* CreatePrismPolyhedron(uint32_t sides, float radius, float halfHeight, bool buildLists);

    // Same type, shape, rotation and filter bits; one more reference on the
    // shape's resource; in no world.
    CCollisionObject* CloneObject(const CCollisionObject* object);

    // A kinematic capsule controller; the caller's reference.
    CCollisionController* CreateController(const CCollisionCapsule& capsule);
    // A new world appended to the list; the caller's reference is its only
    // one. The list holds no reference: the world lives while its owners
    // hold theirs and leaves the list when destroyed. Worlds still listed
    // when the system goes are destroyed with it.
    CCollisionWorld* CreateWorld(uint64_t minimumCount, const S_COLLISION_WORLD_DESC* desc);
    // Takes the world out of the list (order kept); true also when absent.
    bool RemoveWorld(CCollisionWorld* world);
    uint64_t GetWorldCount() const { return m_worldCount; }

    IMemoryAllocator* GetAllocator() const { return m_allocator; }
    IMemoryAllocator* GetSecondaryAllocator() const { return m_secondaryAllocator; }
    bool IsParallel() const { return m_parallel != 0; }
    void SetThreadSafe(uint8_t flag) { m_threadSafe = flag; }
    void SetComputeMeshPlanes(uint8_t flag) { m_computeMeshPlanes = flag; }
    bool ComputesMeshPlanes() const { return m_computeMeshPlanes != 0; }

    // 4, 5, ... 15, then 0xFFFF until ResetIndices.
    uint64_t AllocateIndex();
    void ResetIndices();

    bool InitPool(uint64_t objectsPerBlock);
    const CCollisionObjectPool& GetPool() const { return m_pool; }

    // Memory services of the worlds (category 17, alignment 16).
    void Free(void* block);
    void* Realloc(void* block, uint64_t size);
    bool GrowPointerArray(void*** array, uint64_t* capacity, uint64_t newCapacity);

    void Destroy() override;

private:
    friend class CCollisionObject;
    CCollisionSystem(IMemoryAllocator* allocator, IMemoryAllocator* secondaryAllocator);
    ~CCollisionSystem() override = default;

    CCollisionObject* NewObject(uint8_t type, const void* record, uint32_t recordSize);
    void ReturnSlot(CCollisionObject* object);

    uint64_t m_worldCount = 0;
    uint64_t m_worldCapacity = 0;
    CCollisionWorld** m_worlds = nullptr;
    CCollisionObjectPool m_pool;
    IMemoryAllocator* m_allocator = nullptr;
    IMemoryAllocator* m_secondaryAllocator = nullptr;
    CCollisionSpinLock m_lock;
    uint64_t m_indexCounter = 3;
    uint8_t m_parallel = 0;
    uint8_t m_threadSafe = 0;
    uint8_t m_computeMeshPlanes = 0;
};

// The terrain reader's hook for embedded height-map sections: it reads the
// section from the stream (which it leaves behind the section) into memory
// from the allocator and returns the loaded height map, or null.
using HeightMapHook = CResource* (*)(CInputStream* stream, IMemoryAllocator* allocator);
void SetHeightMapHook(HeightMapHook hook);
HeightMapHook GetHeightMapHook();

}  // namespace qmgl
