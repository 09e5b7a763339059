// The attack-hit world: its handler, its spheres and its step.
#include "character/collision/attack_hit_manager.h"

#include <new>

#include "system/singleton_ptr.h"
#include "character/character_manager.h"
#include "qmgl/collision/collision_object.h"
#include "qmgl/collision/collision_system.h"
#include "qmgl/collision/world/collision_world.h"
#include "qmgl/collision/world/scoped_event_handler.h"
#include "qmgl/core/allocation_tag.h"
#include "system/memory/arenas.h"

namespace Collision {
namespace {

// The private world's configuration: a small world of one growth step.
qmgl::S_COLLISION_WORLD_DESC AttackWorldDesc()
{
    qmgl::S_COLLISION_WORLD_DESC desc;
    desc.capacity = 10;
    desc.growth = 1;
    desc.jobCapacity = 10;
    desc.jobGrowth = 1;
    desc.implementationAllocator = nullptr;
    desc.jobAllocator = nullptr;
    desc.stripCount = 8;
    desc.stripCount2 = 4;
    desc.reserved1 = 3;
    desc.reserved2 = 3;
    desc.reserved3 = 0;
    desc.reserved4 = 0;
    desc.useTree = 0;
    return desc;
}

// The handler's and the entries' allocation tag.
constexpr qmgl::S_ALLOCATION_TAG kAttackHitTag{48, 0};

bool IsInGroup(const qmgl::CCollisionObject* object, uint32_t group)
{
    return (object->groupBits & (uint32_t{1} << (group & 31u))) != 0;
}

}  // namespace

void PushOutOfContact(int32_t kindIndex, qmgl::CCollisionObject* a, qmgl::CCollisionObject* b,
                      const void* contactData)
{
    S_OWN_CONTACT contact;
    if (!ChooseOwnObject(kindIndex, a, b, contactData, &contact))
        return;
    Math::Vector4 position;
    contact.own->GetPosition(&position);
    position.x += contact.otherPoint.x - contact.ownPoint.x;
    position.y += contact.otherPoint.y - contact.ownPoint.y;
    position.z += contact.otherPoint.z - contact.ownPoint.z;
    contact.own->SetPosition(position);
}

AttackHitManager::AttackHitManager()
{
    m_hits.next = m_hits.previous = &m_hits;
}

AttackHitManager::~AttackHitManager()
{
    DestroyHandler();
    ClearHits();
    if (m_hitWorld != nullptr)
        m_hitWorld->ReleaseReference();
    m_hitWorld = nullptr;
}

AttackHitManager* AttackHitManager::GetInstance()
{
    return System::SingletonPtr<AttackHitManager>::GetInstance();
}

void AttackHitManager::FreeEntry(HitEntry* entry)
{
    entry->previous->next = entry->next;
    entry->next->previous = entry->previous;
    --m_hitCount;
    if (entry->object != nullptr)
        entry->object->ReleaseReference();
    qmgl::IMemoryAllocator* arena = entry->allocator;
    entry->~HitEntry();
    arena->Free(entry);
}

void AttackHitManager::ClearHits()
{
    while (m_hits.next != &m_hits) {
        HitEntry* entry = m_hits.next;
        // An object still in the world leaves it with its entry.
        if (m_hitWorld != nullptr && entry->object != nullptr) {
            if (m_hitHandler != nullptr && IsInGroup(entry->object, m_hitHandler->groupIndex))
                m_hitWorld->RemoveObjectFromEventGroup(m_hitHandler->groupIndex, entry->object);
            m_hitWorld->RemoveObject(entry->object);
        }
        FreeEntry(entry);
    }
}

void AttackHitManager::DestroyHandler()
{
    if (m_hitHandler == nullptr)
        return;
    m_hitHandler->~AttackHitHandler();
    if (m_handlerAllocator != nullptr)
        m_handlerAllocator->Free(m_hitHandler);
    m_hitHandler = nullptr;
    m_handlerAllocator = nullptr;
}

void AttackHitManager::SetUp()
{
    ClearHits();
    if (qmgl::CCollisionSystem* system = qmgl::CCollisionSystem::GetInstance()) {
        qmgl::S_COLLISION_WORLD_DESC desc = AttackWorldDesc();
        qmgl::CCollisionWorld* world = system->CreateWorld(0, &desc);
        if (world != nullptr) {
            // The old world's group goes with its handler first.
            DestroyHandler();
            if (m_hitWorld != nullptr)
                m_hitWorld->ReleaseReference();
            m_hitWorld = world;
        }
    }
    if (m_hitWorld == nullptr)
        return;
    DestroyHandler();
    qmgl::IMemoryAllocator* arena = System::get_game_allocator();
    void* memory = arena != nullptr ? arena->Allocate(sizeof(AttackHitHandler), &kAttackHitTag) : nullptr;
    // Without memory the manager goes on without a handler: spheres then
    // join no group.
    if (memory == nullptr)
        return;
    m_hitHandler = ::new (memory) AttackHitHandler(m_hitWorld, kAttackKindIndex);
    m_handlerAllocator = arena;
}

qmgl::CCollisionObject* AttackHitManager::Add(Character::CharacterObject* character, int32_t value,
                                              const Math::Vector4& vector, uint64_t kind)
{
    if (m_hitWorld == nullptr || character == nullptr)
        return nullptr;
    qmgl::CCollisionSystem* system = qmgl::CCollisionSystem::GetInstance();
    qmgl::IMemoryAllocator* arena = System::get_game_allocator();
    if (system == nullptr || arena == nullptr)
        return nullptr;
    void* memory = arena->Allocate(sizeof(HitEntry), &kAttackHitTag);
    if (memory == nullptr)
        return nullptr;
    auto* entry = ::new (memory) HitEntry;
    entry->allocator = arena;
    entry->character = character;
    entry->value = value;
    entry->vector = vector;
    entry->previous = m_hits.previous;
    entry->next = &m_hits;
    m_hits.previous->next = entry;
    m_hits.previous = entry;
    ++m_hitCount;

    qmgl::CCollisionObject* object = system->CreateSphere(Math::Vector4{0.0f, 0.0f, 0.0f, 0.0f}, kSphereExtent);
    if (object == nullptr) {
        FreeEntry(entry);
        return nullptr;
    }
    entry->object = object;
    {
        qmgl::CCollisionSpinLockScope scope(&object->lock);
        object->categoryBits = kind;
    }
    {
        qmgl::CCollisionSpinLockScope scope(&object->lock);
        object->ignoreMask |= kind;
    }
    m_hitWorld->AddObject(object);
    object->SetPosition(character->GetWorldMatrix().r[3]);
    object->SetExtents(Math::Vector4{kSphereExtent, kSphereExtent, kSphereExtent, 0.0f});
    if (m_hitHandler != nullptr && m_hitHandler->IsRegistered() && !IsInGroup(object, m_hitHandler->groupIndex))
        m_hitWorld->AddPartyEventMember(m_hitHandler->groupIndex, object);
    return object;
}

qmgl::CCollisionObject* AttackHitManager::AddAttacker(Character::CharacterObject* character, int32_t value,
                                                      const Math::Vector4& vector)
{
    return Add(character, value, vector, kAttackerKind);
}

qmgl::CCollisionObject* AttackHitManager::AddTarget(Character::CharacterObject* character, int32_t value,
                                                    const Math::Vector4& vector)
{
    return Add(character, value, vector, kTargetKind);
}

void AttackHitManager::RemoveBody(qmgl::CCollisionObject* object)
{
    if (m_hitWorld == nullptr || object == nullptr)
        return;
    HitEntry* entry = m_hits.next;
    while (entry != &m_hits && entry->object != object)
        entry = entry->next;
    if (entry == &m_hits)
        return;
    if (m_hitHandler != nullptr && IsInGroup(object, m_hitHandler->groupIndex))
        m_hitWorld->RemoveObjectFromEventGroup(m_hitHandler->groupIndex, object);
    m_hitWorld->RemoveObject(object);
    FreeEntry(entry);
}

void AttackHitManager::Step()
{
    for (HitEntry* entry = m_hits.next; entry != &m_hits; entry = entry->next) {
        if (entry->character != nullptr && entry->object != nullptr)
            entry->object->SetPosition(entry->character->GetWorldMatrix().r[3]);
    }
    if (m_hitWorld == nullptr)
        return;
    m_hitWorld->Update(false, false, false, true, false, nullptr, nullptr, 0, false);
    m_hitWorld->DispatchEvents(false, nullptr);
}

void AttackHitManager::ShutDown()
{
    DestroyHandler();
    ClearHits();
    if (m_hitWorld != nullptr)
        m_hitWorld->ReleaseReference();
    m_hitWorld = nullptr;
}

}  // namespace Collision
