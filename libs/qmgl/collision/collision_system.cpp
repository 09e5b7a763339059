#include "qmgl/collision/collision_system.h"

#include <atomic>
#include <cstring>
#include <new>

#include "qmgl/collision/shape/collision_box.h"
#include "qmgl/collision/shape/collision_capsule.h"
#include "qmgl/collision/collision_controller.h"
#include "qmgl/collision/heightmap/collision_height_map.h"
#include "qmgl/collision/collision_memory.h"
#include "qmgl/collision/mesh/collision_mesh_shape.h"
#include "qmgl/collision/collision_object.h"
#include "qmgl/collision/collision_shape_operations.h"
#include "qmgl/collision/shape/collision_sphere.h"
#include "qmgl/collision/shape/collision_triangle.h"
#include "qmgl/collision/world/collision_world.h"
#include "qmgl/collision/heightmap/height_map_resource.h"
#include "qmgl/collision/shape/shape_math.h"
#include "qmgl/core/debug_check.h"
#include "qmgl/core/engine_context.h"
#include "qmgl/core/math/quaternion_ops.h"
#include "qmgl/core/math/vector_arithmetic.h"
#include "qmgl/core/memory_allocator.h"

namespace qmgl {
namespace {

std::atomic<CCollisionSystem*> g_system{nullptr};
std::atomic<HeightMapHook> g_heightMapHook{nullptr};

// Highest number AllocateIndex hands out, and its answer once they are gone.
constexpr uint64_t kLastIndex = 15;
constexpr uint64_t kNoIndex = 0xFFFF;
constexpr uint64_t kFirstIndexCounter = 3;

class CReferenceCountLockScope {
public:
    CReferenceCountLockScope() { EnterReferenceCountLock(); }
    ~CReferenceCountLockScope() { LeaveReferenceCountLock(); }
};

void ReleaseContext(CEngineContext* context)
{
    if (context != nullptr)
        CSafeResource::Release(context);
}

Math::Quaternion RotationOfPlacedShape(const CCollisionPlacedShape& shape)
{
    const float inverse = shape.scale != 0.0f ? 1.0f / shape.scale : 1.0f;
    Math::Matrix44 m;
    for (int i = 0; i < 3; ++i)
        m.r[i] = Math::WithW(shape.matrix.r[i] * inverse, 0.0f);
    m.r[3] = Math::Vector4{0, 0, 0, 1};
    Math::Quaternion q;
    Math::QuaternionFromMatrix(&q, m);
    return q;
}

}  // namespace

CCollisionSystem::CCollisionSystem(IMemoryAllocator* allocator, IMemoryAllocator* secondaryAllocator)
    : m_allocator(allocator), m_secondaryAllocator(secondaryAllocator)
{
}

CCollisionSystem* CCollisionSystem::GetInstance()
{
    return g_system.load(std::memory_order_acquire);
}

CCollisionSystem* CCollisionSystem::Create(IMemoryAllocator* allocator, uint64_t worldCapacity,
                                           const S_COLLISION_ENGINE_PARAM* params, uint64_t objectsPerBlock,
                                           uint8_t parallel, IMemoryAllocator* secondaryAllocator)
{
    IMemoryAllocator* contextAllocator = params != nullptr && params->allocator != nullptr ? params->allocator
                                                                                            : allocator;
    CEngineContext* context =
        CEngineContext::Acquire(contextAllocator, params != nullptr ? params->contextParams : nullptr);
    if (context == nullptr)
        return nullptr;
    CReferenceCountLockScope lockScope;
    if (params != nullptr && params->system != nullptr) {
        // The adopted system keeps the context reference it took itself.
        CCollisionSystem* adopted = params->system;
        g_system.store(adopted, std::memory_order_release);
        adopted->AddReference();
        ReleaseContext(context);
        return adopted;
    }
    // A failed create gives its context reference back.
    if (GetInstance() != nullptr) {
        ReleaseContext(context);
        return nullptr;
    }
    if (allocator == nullptr)
        allocator = context->GetAllocator();
    if (secondaryAllocator == nullptr)
        secondaryAllocator = allocator;
    if (allocator == nullptr || !allocator->IsThreadSafe() || !secondaryAllocator->IsThreadSafe()) {
        ReleaseContext(context);
        return nullptr;
    }
    void* memory = allocator->AllocateAligned(sizeof(CCollisionSystem), 16, &kCollisionSystemTag);
    if (memory == nullptr) {
        ReleaseContext(context);
        return nullptr;
    }
    auto* system = ::new (memory) CCollisionSystem(allocator, secondaryAllocator);
    system->SetReferenceCount(1);
    g_system.store(system, std::memory_order_release);
    const bool built = system->InitPool(objectsPerBlock) &&
                       (worldCapacity <= system->m_worldCapacity ||
                        system->GrowPointerArray(reinterpret_cast<void***>(&system->m_worlds),
                                                 &system->m_worldCapacity, worldCapacity));
    if (!built) {
        system->m_pool.Release();
        system->Free(system->m_worlds);
        system->~CCollisionSystem();
        allocator->Free(memory);
        g_system.store(nullptr, std::memory_order_release);
        ReleaseContext(context);
        return nullptr;
    }
    system->m_parallel = parallel;
    return system;
}

int64_t CCollisionSystem::GetMemoryUsed()
{
    CCollisionSystem* system = GetInstance();
    if (system == nullptr)
        return 0;
    return system->m_allocator->GetUsedSizeOfCategory(kTagCategoryCollision) +
           system->m_allocator->GetUsedSizeOfCategory(kTagCategoryCollisionData);
}

void CCollisionSystem::Destroy()
{
    {
        CReferenceCountLockScope lockScope;
        if (GetInstance() == this) {
            // Worlds take themselves out of the list while they go, so the
            // walk runs over a copy.
            const uint64_t count = m_worldCount;
            CCollisionWorld** copy = nullptr;
            if (count != 0) {
                copy = static_cast<CCollisionWorld**>(
                    m_allocator->Allocate(count * sizeof(CCollisionWorld*), &kCollisionSystemTag));
            }
            if (copy != nullptr) {
                std::memcpy(copy, m_worlds, count * sizeof(CCollisionWorld*));
                for (uint64_t i = 0; i < count; ++i)
                    copy[i]->Destroy();
                m_allocator->Free(copy);
            } else {
                while (m_worldCount != 0)
                    m_worlds[m_worldCount - 1]->Destroy();
            }
            Free(m_worlds);
            // Objects still in the pool would be left pointing at freed blocks.
            if (m_pool.CountUsed() != 0)
                QM_DEBUG_FAIL("collision objects outlive their system");
            m_pool.Release();
            IMemoryAllocator* allocator = m_allocator;
            this->~CCollisionSystem();
            allocator->Free(this);
            g_system.store(nullptr, std::memory_order_release);
        }
    }
    ReleaseContext(GetEngineContext());
}

bool CCollisionSystem::InitPool(uint64_t objectsPerBlock)
{
    return m_pool.Initialize(m_allocator, sizeof(CCollisionObject), objectsPerBlock);
}

CCollisionObject* CCollisionSystem::NewObject(uint8_t type, const void* record, uint32_t recordSize)
{
    void* slot;
    if (m_threadSafe != 0) {
        CCollisionSpinLockScope scope(&m_lock);
        slot = m_pool.Take();
    } else {
        slot = m_pool.Take();
    }
    if (slot == nullptr)
        return nullptr;
    auto* object = ::new (slot) CCollisionObject(type);
    object->SetReferenceCount(1);
    std::memcpy(object->shape, record, recordSize);
    return object;
}

void CCollisionSystem::ReturnSlot(CCollisionObject* object)
{
    if (m_threadSafe != 0) {
        CCollisionSpinLockScope scope(&m_lock);
        m_pool.Give(object);
    } else {
        m_pool.Give(object);
    }
}

CCollisionObject* CCollisionSystem::CreateBox(const CCollisionBox& box)
{
    CCollisionObject* object = NewObject(kCollisionShapeBox, &box, sizeof(box));
    if (object != nullptr)
        object->SetRotation(collision::OrientationFromRows(box.axes[0], box.axes[1], box.axes[2]));
    return object;
}

CCollisionObject* CCollisionSystem::CreateSphere(const Math::Vector4& centre, float radius)
{
    CCollisionSphere sphere;
    sphere.centre = Math::WithW(centre, 0.0f);
    sphere.radius = radius;
    CCollisionObject* object = NewObject(kCollisionShapeSphere, &sphere, sizeof(sphere));
    if (object != nullptr)
        object->SetRotation(Math::Quaternion{0, 0, 0, 1});
    return object;
}

CCollisionObject* CCollisionSystem::CreateCylinder(const Math::Vector4& centre, const Math::Vector4& axis,
                                                   float halfLength, float radius)
{
    CCollisionCylinder shape;
    shape.centre = Math::WithW(centre, 0.0f);
    shape.axis = Math::WithW(axis, 0.0f);
    shape.halfLength = halfLength;
    shape.radius = radius;
    CCollisionObject* object = NewObject(kCollisionShapeCylinder, &shape, sizeof(shape));
    if (object != nullptr)
        object->SetRotation(collision::RotationFromYAxis(shape.axis));
    return object;
}

CCollisionObject* CCollisionSystem::CreateCapsule(const Math::Vector4& centre, const Math::Vector4& axis,
                                                  float halfLength, float radius)
{
    CCollisionCapsule shape;
    shape.centre = Math::WithW(centre, 0.0f);
    shape.axis = Math::WithW(axis, 0.0f);
    shape.halfLength = halfLength;
    shape.radius = radius;
    CCollisionObject* object = NewObject(kCollisionShapeCapsule, &shape, sizeof(shape));
    if (object != nullptr)
        object->SetRotation(collision::RotationFromYAxis(shape.axis));
    return object;
}

CCollisionObject* CCollisionSystem::CreateTriangle(const CCollisionTriangle& triangle)
{
    CCollisionObject* object = NewObject(kCollisionShapeTriangle, &triangle, sizeof(triangle));
    if (object != nullptr)
        object->SetRotation(triangle.GetOrientation());
    return object;
}

CCollisionObject* CCollisionSystem::CreatePolyhedron(const CCollisionPolyhedron& record)
{
    CCollisionObject* object = NewObject(kCollisionShapePolyhedron, &record, sizeof(record));
    if (object != nullptr)
        object->SetRotation(RotationOfPlacedShape(record));
    return object;
}

CCollisionObject* CCollisionSystem::CreateMesh(const CCollisionMesh& record)
{
    CCollisionObject* object = NewObject(kCollisionShapeMesh, &record, sizeof(record));
    if (object != nullptr)
        object->SetRotation(RotationOfPlacedShape(record));
    return object;
}

CCollisionObject* CCollisionSystem::CreateHeightMap(const CCollisionHeightMap& record)
{
    CCollisionObject* object = NewObject(kCollisionShapeHeightMap, &record, sizeof(record));
    if (object != nullptr)
        object->SetRotation(Math::Quaternion{0, 0, 0, 1});
    return object;
}

CCollisionObject* CCollisionSystem::CloneObject(const CCollisionObject* source)
{
    CCollisionObject* object = NewObject(source->shapeType, source->shape, GetShapeRecordSize(source->shapeType));
    if (object == nullptr)
        return nullptr;
    object->rotation = source->rotation;
    object->categoryBits = source->categoryBits;
    object->ignoreMask = source->ignoreMask;
    object->attributes = source->attributes;
    switch (source->shapeType) {
    case kCollisionShapePolyhedron:
    case kCollisionShapeMesh:
        if (CCollisionShapeData* data = object->ShapeAs<CCollisionPlacedShape>().data)
            data->AddReference();
        break;
    case kCollisionShapeHeightMap:
        if (CHeightMapResource* resource = object->ShapeAs<CCollisionHeightMap>().resource)
            resource->AddReference();
        break;
    default:
        break;
    }
    return object;
}

CCollisionController* CCollisionSystem::CreateController(const CCollisionCapsule& capsule)
{
    // The controller's own count is the caller's reference: a second one
    // would keep it alive after the caller's only release.
    return CCollisionController::Create(this, capsule);
}

CCollisionWorld* CCollisionSystem::CreateWorld(uint64_t minimumCount, const S_COLLISION_WORLD_DESC* desc)
{
    CCollisionWorld* world = CCollisionWorld::Create(this, minimumCount, desc);
    if (world == nullptr)
        return nullptr;
    bool appended = false;
    {
        CCollisionSpinLockScope scope(&m_lock);
        // The list doubles; a list made with capacity 0 still gets a slot.
        const uint64_t wanted = m_worldCount * 2 > 1 ? m_worldCount * 2 : 1;
        if (m_worldCount < m_worldCapacity ||
            GrowPointerArray(reinterpret_cast<void***>(&m_worlds), &m_worldCapacity, wanted)) {
            // The list does not own the world: its owners' releases destroy
            // it, and it takes itself out of the list as it goes.
            m_worlds[m_worldCount++] = world;
            appended = true;
        }
    }
    if (!appended) {
        // A world that cannot be listed is not handed out half-owned.
        world->ReleaseReference();
        return nullptr;
    }
    return world;
}

bool CCollisionSystem::RemoveWorld(CCollisionWorld* world)
{
    CCollisionSpinLockScope scope(&m_lock);
    for (uint64_t i = 0; i < m_worldCount; ++i) {
        if (m_worlds[i] != world)
            continue;
        std::memmove(&m_worlds[i], &m_worlds[i + 1], (m_worldCount - i - 1) * sizeof(CCollisionWorld*));
        --m_worldCount;
        break;
    }
    return true;
}

uint64_t CCollisionSystem::AllocateIndex()
{
    CCollisionSpinLockScope scope(&m_lock);
    if (m_indexCounter < kLastIndex)
        return ++m_indexCounter;
    return kNoIndex;
}

void CCollisionSystem::ResetIndices()
{
    CCollisionSpinLockScope scope(&m_lock);
    m_indexCounter = kFirstIndexCounter;
}

void CCollisionSystem::Free(void* block)
{
    if (block != nullptr)
        m_allocator->Free(block);
}

void* CCollisionSystem::Realloc(void* block, uint64_t size)
{
    return m_allocator->ReallocateAligned(block, size, 16, &kCollisionSystemTag);
}

bool CCollisionSystem::GrowPointerArray(void*** array, uint64_t* capacity, uint64_t newCapacity)
{
    if (newCapacity > UINT64_MAX / sizeof(void*))
        return false;
    void* grown = Realloc(*array, newCapacity * sizeof(void*));
    if (grown == nullptr)
        return false;
    *array = static_cast<void**>(grown);
    *capacity = newCapacity;
    return true;
}

void SetHeightMapHook(HeightMapHook hook)
{
    g_heightMapHook.store(hook, std::memory_order_release);
}

HeightMapHook GetHeightMapHook()
{
    return g_heightMapHook.load(std::memory_order_acquire);
}

}  // namespace qmgl
