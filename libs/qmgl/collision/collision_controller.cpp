#include "qmgl/collision/collision_controller.h"

#include <new>

#include "qmgl/collision/shape/collision_capsule.h"
#include "qmgl/collision/collision_memory.h"
#include "qmgl/collision/collision_object.h"
#include "qmgl/collision/collision_system.h"
#include "qmgl/collision/world/collision_world.h"
#include "qmgl/core/memory_allocator.h"

namespace qmgl {

CCollisionController::CCollisionController(IMemoryAllocator* allocator, CCollisionObject* object)
    : m_allocator(allocator), m_object(object)
{
    Math::Vector4 position;
    object->GetPosition(&position);
    m_position = Math::Vector4{position.x, position.y, position.z, 1.0f};
    object->SetPosition(m_position);
}

CCollisionController::~CCollisionController()
{
    // A world the capsule is still in keeps its own reference.
    m_object->ReleaseReference();
    m_allocator->Free(m_planes.storage);
}

CCollisionController* CCollisionController::Create(CCollisionSystem* system, const CCollisionCapsule& capsule)
{
    if (system == nullptr)
        return nullptr;
    IMemoryAllocator* allocator = system->GetAllocator();
    void* memory = allocator->AllocateAligned(sizeof(CCollisionController), alignof(CCollisionController),
                                              &kCollisionSystemTag);
    if (memory == nullptr)
        return nullptr;
    CCollisionObject* object = system->CreateCapsule(capsule.centre, capsule.axis, capsule.halfLength, capsule.radius);
    if (object == nullptr) {
        allocator->Free(memory);
        return nullptr;
    }
    auto* controller = ::new (memory) CCollisionController(allocator, object);
    controller->SetReferenceCount(1);
    return controller;
}

void CCollisionController::Destroy()
{
    IMemoryAllocator* allocator = m_allocator;
    this->~CCollisionController();
    allocator->Free(this);
}

bool CCollisionController::Attach(CCollisionWorld* world)
{
    if (world == nullptr)
        return false;
    const bool added = world->AddObject(m_object);
    m_world = world;
    return added;
}

void CCollisionController::Detach(CCollisionWorld* world)
{
    if (world == nullptr || world != m_world)
        return;
    world->RemoveObject(m_object);
    m_world = nullptr;
}

void CCollisionController::SetCategoryBit(uint32_t bit)
{
    CCollisionSpinLockScope scope(&m_object->lock);
    m_object->categoryBits = uint64_t{1} << (bit % 64);
}

void CCollisionController::SetCategoryBits(uint64_t bits)
{
    CCollisionSpinLockScope scope(&m_object->lock);
    m_object->categoryBits = bits;
}

void CCollisionController::AddIgnoreBit(uint32_t bit)
{
    CCollisionSpinLockScope scope(&m_object->lock);
    m_object->ignoreMask |= uint64_t{1} << (bit % 64);
}

void CCollisionController::SetIgnoreMask(uint64_t bits)
{
    CCollisionSpinLockScope scope(&m_object->lock);
    m_object->ignoreMask = bits;
}

int32_t CCollisionController::GetCategoryIndex() const
{
    const uint64_t bits = m_object->categoryBits;
    return bits == 0 ? -1 : __builtin_ctzll(bits);
}

uint64_t CCollisionController::GetCategoryBits() const
{
    return m_object->categoryBits;
}

uint64_t CCollisionController::GetIgnoreMask() const
{
    return m_object->ignoreMask;
}

void CCollisionController::GetExtents(Math::Vector4* out) const
{
    m_object->GetExtents(out);
}

void CCollisionController::SetExtents(const Math::Vector4& extents)
{
    m_object->SetExtents(extents);
}

void CCollisionController::SetPosition(const Math::Vector4& position)
{
    m_position = Math::Vector4{position.x, position.y, position.z, 1.0f};
    m_object->SetPosition(m_position);
}

void CCollisionController::Translate(const Math::Vector4& delta)
{
    SetPosition(Math::Vector4{m_position.x + delta.x, m_position.y + delta.y, m_position.z + delta.z, 1.0f});
}

}  // namespace qmgl
