#include "character/collision/wall_hit_handler.h"

#include <new>

#include "character/act/act_command_queue.h"
#include "character/character_manager.h"
#include "character/collision/collision_body.h"
#include "qmgl/collision/collision_object.h"
#include "qmgl/collision/collision_spin_lock.h"
#include "qmgl/collision/collision_system.h"
#include "qmgl/collision/world/collision_world.h"
#include "qmgl/core/allocation_tag.h"
#include "qmgl/core/memory_allocator.h"
#include "system/memory/arenas.h"

namespace Character {
namespace {

// Holds one reference on the world from queueing until it is destroyed, so
// that the world outlives the command even when the scene lets go first.
class WallHitHandlerSetupCommand {
public:
    explicit WallHitHandlerSetupCommand(const WallHitHandlerSetup& request) : m_request(request)
    {
        if (m_request.world != nullptr)
            m_request.world->AddReference();
    }
    WallHitHandlerSetupCommand(WallHitHandlerSetupCommand&& other) noexcept : m_request(other.m_request)
    {
        other.m_request.world = nullptr;
    }
    WallHitHandlerSetupCommand(const WallHitHandlerSetupCommand&) = delete;
    WallHitHandlerSetupCommand& operator=(const WallHitHandlerSetupCommand&) = delete;
    ~WallHitHandlerSetupCommand()
    {
        if (m_request.world != nullptr)
            m_request.world->ReleaseReference();
    }

    void Execute() { CreateWallHitHandler(m_request); }

private:
    WallHitHandlerSetup m_request;
};

class WallHitHandlerResetCommand {
public:
    explicit WallHitHandlerResetCommand(WallHitHandlerSlot* slot) : m_slot(slot) {}

    void Execute()
    {
        if (m_slot == nullptr || m_slot->allocator == nullptr)
            return;
        ReleaseWallHitHandler(m_slot->handler, m_slot->allocator);
        m_slot->handler = nullptr;
        m_slot->allocator = nullptr;
    }

private:
    WallHitHandlerSlot* m_slot;
};

}  // namespace

bool WallHitHandler::Build(qmgl::CCollisionObject* shape, qmgl::CCollisionWorld* world, const Math::Vector4& offset,
                           const Math::Vector4& pivot, const Math::Vector4& scale)
{
    if (shape == nullptr || world == nullptr || m_object != nullptr)
        return false;
    shape->AddReference();
    world->AddReference();
    m_object = shape;
    m_world = world;
    {
        qmgl::CCollisionSpinLockScope lock(&shape->lock);
        shape->categoryBits = Collision::kCharacterKindMask;
        for (uint64_t bit : Collision::kCharacterContactBits)
            shape->ignoreMask |= bit;
        shape->userData = &m_push;
    }
    m_offset = offset;
    m_pivot = pivot;
    m_scale = scale;
    return true;
}

bool WallHitHandler::AddToWorld(int64_t eventGroup)
{
    if (m_object == nullptr || m_inWorld)
        return false;
    if (!m_world->AddObject(m_object))
        return false;
    m_inWorld = true;
    if (eventGroup >= 0 && m_world->AddPartyEventMember(static_cast<uint64_t>(eventGroup), m_object))
        m_eventGroup = eventGroup;
    return true;
}

void WallHitHandler::SetBodyMatrix(const Math::Matrix44& body)
{
    m_body = body;
    m_push = Collision::ContactPushRecord{};
    if (m_object == nullptr)
        return;
    // The offset, less the pivot and scaled, along the body's axes.
    const float ox = (m_offset.x - m_pivot.x) * m_scale.x;
    const float oy = (m_offset.y - m_pivot.y) * m_scale.y;
    const float oz = (m_offset.z - m_pivot.z) * m_scale.z;
    const Math::Vector4 position{body.r[3].x + ox * body.r[0].x + oy * body.r[1].x + oz * body.r[2].x,
                                 body.r[3].y + ox * body.r[0].y + oy * body.r[1].y + oz * body.r[2].y,
                                 body.r[3].z + ox * body.r[0].z + oy * body.r[1].z + oz * body.r[2].z, 1.0f};
    m_object->SetPosition(position);
}

void WallHitHandler::TearDown()
{
    if (m_object != nullptr) {
        // The record goes with the handler: no later contact writes through it.
        if (m_object->userData == &m_push)
            m_object->userData = nullptr;
        if (m_inWorld) {
            if (m_eventGroup >= 0)
                m_world->RemoveObjectFromEventGroup(static_cast<uint64_t>(m_eventGroup), m_object);
            m_world->RemoveObject(m_object);
        }
        m_object->ReleaseReference();
    }
    if (m_world != nullptr)
        m_world->ReleaseReference();
    m_object = nullptr;
    m_world = nullptr;
    m_eventGroup = -1;
    m_inWorld = false;
}

bool WallHitHandler::GetDisplacement(Math::Vector4* a, Math::Vector4* b) const
{
    if (m_displacementA.w == 1.0f)
        return false;
    if (a != nullptr)
        *a = m_displacementA;
    if (b != nullptr)
        *b = m_displacementB;
    return true;
}

void WallHitHandler::RecordDisplacement(const Math::Vector4& a, const Math::Vector4& b)
{
    m_displacementA = a;
    m_displacementB = b;
}

void WallHitHandler::ResolvePush()
{
    // A contact sets both w to 0; an untouched record keeps w 1.
    if (m_push.pushMin.w != 1.0f)
        RecordDisplacement(m_push.pushMin, m_push.pushMax);
    else
        RecordDisplacement(Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f}, Math::Vector4{0.0f, 0.0f, 0.0f, 0.0f});
    m_push = Collision::ContactPushRecord{};
}

void SyncCharactersFromWallHits()
{
    CharacterIteration walk = CharacterManager::BeginIteration();
    for (CharacterObject* character = walk.Next(); character != nullptr; character = walk.Next()) {
        if (WallHitHandler* handler = character->wallHitHandler.handler)
            handler->ResolvePush();
        character->SyncFromWallHitHandler();
    }
    walk.End();
}

void ReleaseWallHitHandler(WallHitHandler* handler, qmgl::IMemoryAllocator* allocator)
{
    if (handler == nullptr)
        return;
    handler->~WallHitHandler();
    if (allocator != nullptr)
        allocator->Free(handler);
}

void CreateWallHitHandler(const WallHitHandlerSetup& request)
{
    WallHitHandlerSlot* slot = request.slot;
    if (slot == nullptr)
        return;
    qmgl::CCollisionSystem* system = qmgl::CCollisionSystem::GetInstance();
    qmgl::CCollisionObject* shape =
        system != nullptr ? system->CreateCapsule(Math::Vector4{0.0f, 0.0f, 0.0f, 0.0f},
                                                  Math::Vector4{0.0f, 1.0f, 0.0f, 0.0f},
                                                  WallHitHandler::kCapsuleHalfLength, WallHitHandler::kCapsuleRadius)
                          : nullptr;
    if (slot->allocator != nullptr)
        ReleaseWallHitHandler(slot->handler, slot->allocator);
    slot->handler = nullptr;
    slot->allocator = nullptr;
    // Without its capsule a handler would never leave the slot (the update
    // requests one only for an empty slot), so none is made.
    if (shape == nullptr)
        return;
    qmgl::IMemoryAllocator* arena = System::get_character_allocator();
    void* memory = arena != nullptr ? arena->Allocate(sizeof(WallHitHandler), &qmgl::kDefaultTag) : nullptr;
    WallHitHandler* handler = memory != nullptr ? ::new (memory) WallHitHandler() : nullptr;
    slot->handler = handler;
    slot->allocator = handler != nullptr ? arena : nullptr;
    if (handler != nullptr &&
        handler->Build(shape, request.world, Math::Vector4{0.0f, WallHitHandler::kProbeHeight, 0.0f, 0.0f},
                       Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f}, Math::Vector4{1.0f, 1.0f, 1.0f, 1.0f})) {
        handler->AddToWorld(request.eventGroup);
        handler->SetBodyMatrix(request.bodyMatrix);
    }
    shape->ReleaseReference();
}

bool ActCommandQueue::PushWallHitHandlerSetup(const WallHitHandlerSetup& request)
{
    if (Get() == nullptr)
        return false;
    return Queue(WallHitHandlerSetupCommand(request));
}

bool ActCommandQueue::PushWallHitHandlerReset(WallHitHandlerSlot* slot)
{
    return Queue(WallHitHandlerResetCommand(slot));
}

}  // namespace Character
