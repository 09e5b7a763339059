// The event-script control's event collisions: each one's box object is put
// into the game stage manager's collision world and its story event group
// (the push-normal handler's party-event group) and taken out again.
#include <new>

#include "game/story/event_collision/event_collision.h"
#include "game/story/event_script/event_script_control.h"
#include "qmgl/collision/collision_object.h"
#include "qmgl/collision/world/collision_world.h"
#include "qmgl/collision/world/scoped_event_handler.h"
#include "qmgl/collision/world/contact_push.h"
#include "system/game_stage_manager.h"

namespace Game::Story::EventScript {
namespace {

using GameStage::GameStageManager;

qmgl::CCollisionWorld* StageWorld()
{
    return *GameStageManager::GetInstance()->GetCollisionWorld();
}

// The story event group's index, or -1 while the stage has no handler.
int64_t StoryEventGroup()
{
    const GameStageManager::PushNormalHandler* handler = GameStageManager::GetInstance()->GetPushNormalHandler();
    if (handler == nullptr || !handler->IsRegistered())
        return -1;
    return handler->groupIndex;
}

bool IsStoryEventMember(const qmgl::CCollisionObject* object, int64_t group)
{
    return group >= 0 && (object->groupBits & (uint32_t{1} << group)) != 0;
}

void JoinStoryEventGroup(qmgl::CCollisionWorld* world, qmgl::CCollisionObject* object)
{
    const int64_t group = StoryEventGroup();
    if (world != nullptr && group >= 0 && !IsStoryEventMember(object, group))
        world->AddPartyEventMember(static_cast<uint64_t>(group), object);
}

// Out of the group and the world, then destroyed.
void DestroyEventCollision(EventCollision* collision)
{
    if (qmgl::CCollisionObject* object = collision->GetCollisionObject()) {
        // The object names the world that holds it; the group index is the
        // stage world's.
        qmgl::CCollisionWorld* world = object->world;
        const int64_t group = world == StageWorld() ? StoryEventGroup() : -1;
        if (world != nullptr) {
            if (IsStoryEventMember(object, group))
                world->RemoveObjectFromEventGroup(static_cast<uint64_t>(group), object);
            world->RemoveObject(object);
        }
    }
    delete collision;
}

}  // namespace

void EventScriptControl::AddEventCollision(int32_t id, const EventBox& box, bool first, bool second, bool third)
{
    if (m_eventCollisionsDestroyed || m_eventCollisions.count(id) != 0)
        return;
    EventCollision* collision = new (std::nothrow) EventCollision(box, first, second, third);
    if (collision == nullptr)
        return;
    if (collision->BuildCollisionObject()) {
        qmgl::CCollisionObject* object = collision->GetCollisionObject();
        qmgl::CCollisionWorld* world = StageWorld();
        if (world != nullptr && world->AddObject(object))
            JoinStoryEventGroup(world, object);
    }
    GameStageManager::GetInstance()->NotifyCollisionChanged();
    m_eventCollisions.emplace(id, collision);
}

void EventScriptControl::RemoveEventCollision(int32_t id)
{
    if (m_eventCollisionsDestroyed)
        return;
    const auto found = m_eventCollisions.find(id);
    if (found == m_eventCollisions.end())
        return;
    DestroyEventCollision(found->second);
    GameStageManager::GetInstance()->NotifyCollisionChanged();
    m_eventCollisions.erase(found);
}

void EventScriptControl::ClearEventCollisions()
{
    if (m_eventCollisionsDestroyed || m_eventCollisions.empty())
        return;
    for (auto& entry : m_eventCollisions)
        DestroyEventCollision(entry.second);
    GameStageManager::GetInstance()->NotifyCollisionChanged();
    m_eventCollisions.clear();
}

void EventScriptControl::RejoinEventCollisions()
{
    qmgl::CCollisionWorld* world = StageWorld();
    for (auto& entry : m_eventCollisions) {
        qmgl::CCollisionObject* object = entry.second->GetCollisionObject();
        if (object != nullptr && world != nullptr && object->world == world)
            JoinStoryEventGroup(world, object);
    }
}

void EventScriptControl::DestroyEventCollisions()
{
    ClearEventCollisions();
    m_eventCollisionsDestroyed = true;
}

}  // namespace Game::Story::EventScript
