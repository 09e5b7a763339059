#include "game/environment/area_manager_base.h"

#include "qmgl/collision/world/collision_world.h"
#include "qmgl/core/allocation_tag.h"

namespace Game {
namespace {

constexpr uint32_t kAreaBoxSide = 1;       // area boxes in the pair group
constexpr uint32_t kAreaCharacterSide = 0;  // character bodies

bool IsAreaGroupMember(const qmgl::CCollisionObject* object, uint32_t group)
{
    return object != nullptr && ((object->groupBits >> group) & 1u) != 0;
}

}  // namespace

AreaManagerBase::~AreaManagerBase()
{
    if (m_handler != nullptr) {
        m_handler->~ICollisionEventHandler();
        m_handlerAllocator->Free(m_handlerMemory);
    }
    m_handler = nullptr;
    if (m_world != nullptr)
        m_world->ReleaseReference();
    m_world = nullptr;
}

void AreaManagerBase::TakeWorld(qmgl::CCollisionWorld* world)
{
    if (world != nullptr)
        world->AddReference();
    m_world = world;
}

void* AreaManagerBase::AllocateHandler(uint64_t size, uint64_t alignment, qmgl::IMemoryAllocator** arena) const
{
    *arena = System::get_game_allocator();
    if (*arena == nullptr || m_world == nullptr)
        return nullptr;
    return (*arena)->AllocateAligned(size, alignment, &qmgl::kDefaultTag);
}

void AreaManagerBase::Adopt(qmgl::ICollisionEventHandler* handler, void* memory, qmgl::IMemoryAllocator* arena,
                            bool registered, uint32_t group)
{
    m_handler = handler;
    m_handlerMemory = memory;
    m_handlerAllocator = arena;
    m_registered = registered;
    m_group = group;
}

void AreaManagerBase::Handle(const Character::CharacterCreatedEvent& event)
{
    if (!HasGroup() || event.character == nullptr)
        return;
    qmgl::CCollisionObject* body = event.character->collisionBody;
    if (body != nullptr && !IsAreaGroupMember(body, Group()))
        m_world->AddPairEventMember(Group(), body, kAreaCharacterSide);
}

void AreaManagerBase::Handle(const Character::CharacterReleaseEvent& event)
{
    if (!HasGroup() || event.character == nullptr)
        return;
    qmgl::CCollisionObject* body = event.character->collisionBody;
    if (IsAreaGroupMember(body, Group()))
        m_world->RemoveObjectFromEventGroup(Group(), body);
}

void AreaManagerBase::AddBox(qmgl::CCollisionObject* box)
{
    if (m_world == nullptr || box == nullptr)
        return;
    m_world->AddObject(box);
    if (HasGroup() && !IsAreaGroupMember(box, Group()))
        m_world->AddPairEventMember(Group(), box, kAreaBoxSide);
}

void AreaManagerBase::RemoveBox(qmgl::CCollisionObject* box)
{
    if (m_world == nullptr || box == nullptr)
        return;
    if (HasGroup() && IsAreaGroupMember(box, Group()))
        m_world->RemoveObjectFromEventGroup(Group(), box);
    m_world->RemoveObject(box);
}

}  // namespace Game
