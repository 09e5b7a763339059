#include "game/story/event_script/event_script_control.h"

#include <new>
#include <utility>

#include "system/singleton_ptr.h"
#include "character/character_manager.h"
#include "game/story/event_collision/event_collision.h"
#include "game/story/event_script/event_code_source.h"
#include "game/story/event_script/story_event_code.h"
#include "item/item_manager.h"
#include "item/put/put_scene_context.h"
#include "qmgl/collision/collision_system.h"
#include "system/memory/arenas.h"

namespace Game::Story::EventScript {
namespace {

// Put items of a scene without an owner go under the live control's holder.
Character::CharacterObject* HolderOfLiveControl()
{
    const EventScriptControl* control = System::SingletonPtr<EventScriptControl>::Holder().Peek();
    return control != nullptr ? control->GetHolderCharacter() : nullptr;
}

}  // namespace

EventScriptControl::EventScriptControl()
{
    Item::SetPutOwnerSource(&HolderOfLiveControl);
}

EventScriptControl::~EventScriptControl()
{
    m_stepDepth = 0;
    m_threads.clear();
    ReleaseHolder();
    // The world and the group may be gone by now: only our own references
    // are given back, and none once the collision system (whose pool holds
    // the objects) has gone.
    const bool systemAlive = qmgl::CCollisionSystem::GetInstance() != nullptr;
    for (auto& entry : m_eventCollisions) {
        if (!systemAlive)
            entry.second->ForgetCollisionObject();
        delete entry.second;
    }
    m_eventCollisions.clear();
}

EventScriptControl* EventScriptControl::GetInstance()
{
    return System::SingletonPtr<EventScriptControl>::GetInstance();
}

EventScriptControl::ThreadList::iterator EventScriptControl::FindEntry(int32_t eventId)
{
    for (auto entry = m_threads.begin(); entry != m_threads.end(); ++entry)
        if (!entry->IsRemoved() && entry->GetEventId() == eventId)
            return entry;
    return m_threads.end();
}

const ScriptThread* EventScriptControl::FindThread(int32_t eventId) const
{
    if (eventId == kNoEvent)
        return nullptr;
    for (const ScriptThread& thread : m_threads)
        if (!thread.IsRemoved() && thread.GetEventId() == eventId)
            return &thread;
    return nullptr;
}

ScriptThread* EventScriptControl::FindThread(int32_t eventId)
{
    return const_cast<ScriptThread*>(std::as_const(*this).FindThread(eventId));
}

ScriptThread* EventScriptControl::StartEvent(int32_t eventId, double startParameter, const ScriptThread* copyFrom)
{
    if (m_threads.size() >= kMaxThreads)
        return nullptr;
    if (eventId != kNoEvent) {
        for (const ScriptThread& thread : m_threads)
            if (!thread.IsRemoved() && thread.GetEventId() == eventId && thread.IsActive())
                return nullptr;
    }
    const EventCode code = m_codeSource != nullptr ? m_codeSource->GetEventCode(eventId) : GetStoryEventCode(eventId);
    if (code.code == nullptr)
        return nullptr;
    // A list that cannot grow refuses the start, in place of throwing.
    ScriptThread* thread = nullptr;
    try {
        thread = &m_threads.emplace_back(eventId, code.code, code.size, startParameter);
        if (copyFrom != nullptr)
            thread->CopyFrom(*copyFrom);
    } catch (const std::bad_alloc&) {
        if (thread != nullptr)
            m_threads.pop_back();
        return nullptr;
    }
    BeginStepping();
    thread->Step(0.0, &m_dispatchBudget);
    --m_stepDepth;
    // A thread its own first step removed (a kill of its own id) is gone.
    const bool removed = thread->IsRemoved();
    if (m_stepDepth == 0)
        PurgeRemoved();
    return removed ? nullptr : thread;
}

void EventScriptControl::StartMissionEvents(int32_t eventId, int32_t startPoint)
{
    if (eventId == kNoEvent)
        return;
    m_startPoint = startPoint;
    m_missionMark = false;
    m_missionMark2 = false;
    RemoveAll();
    m_running = true;
    StartEvent(eventId, kNoTime, nullptr);
    m_mainEventId = eventId;
    m_totalTime = 0.0;
    m_lastStepTime = 1.0;
}

void EventScriptControl::RestoreEvents(const int32_t* eventIds)
{
    m_missionMark2 = false;
    RemoveAll();
    m_running = true;
    for (int32_t i = 0; eventIds != nullptr && i < kMaxRestoredEvents && eventIds[i] != kNoEvent; ++i)
        StartEvent(eventIds[i], kNoTime, nullptr);
    m_lastStepTime = 1.0;
    m_totalTime = 0.0;
}

bool EventScriptControl::Update(double t)
{
    if (!m_running)
        return false;
    m_lastStepTime = t;
    BeginStepping();
    // Threads started by handlers are appended and stepped in this loop.
    for (auto entry = m_threads.begin(); entry != m_threads.end();) {
        if (!entry->IsRemoved())
            entry->Step(t, &m_dispatchBudget);
        if (!entry->IsActive() && m_stepDepth == 1)
            entry = m_threads.erase(entry);
        else
            ++entry;
    }
    --m_stepDepth;
    if (m_stepDepth != 0)
        return m_running;
    // Threads removed behind the loop's position.
    PurgeRemoved();
    m_totalTime += t;
    if (m_threads.empty())
        m_running = false;
    if (m_running)
        return true;
    ReleaseHolder();
    m_mainEventId = kNoEvent;
    m_totalTime = 0.0;
    m_threads.clear();
    ClearHintPoints();
    return false;
}

void EventScriptControl::BeginStepping()
{
    if (m_stepDepth++ == 0)
        m_dispatchBudget = kMaxDispatchesPerUpdate;
}

void EventScriptControl::PurgeRemoved()
{
    if (!m_removedPending)
        return;
    m_removedPending = false;
    m_threads.remove_if([](const ScriptThread& thread) { return thread.IsRemoved(); });
}

void EventScriptControl::Remove(ThreadList::iterator entry)
{
    if (m_stepDepth > 0) {
        entry->MarkRemoved();
        m_removedPending = true;
    } else {
        m_threads.erase(entry);
    }
}

void EventScriptControl::RemoveAll()
{
    if (m_stepDepth == 0) {
        m_threads.clear();
        return;
    }
    for (ScriptThread& thread : m_threads)
        thread.MarkRemoved();
    m_removedPending = true;
}

void EventScriptControl::Stop()
{
    ReleaseHolder();
    m_running = false;
    // The marks end the mission whose events set them: a next run that
    // starts no events (a start point without a first event) must not read
    // them as its own end.
    m_missionMark = false;
    m_missionMark2 = false;
    m_mainEventId = kNoEvent;
    m_totalTime = 0.0;
    RemoveAll();
    ClearHintPoints();
}

void EventScriptControl::Reset()
{
    m_running = false;
    m_totalTime = 0.0;
    m_companionMark = false;
    m_mainEventId = kNoEvent;
    m_lastStepTime = 1.0;
    ReleaseHolder();
    CreateHolder();
    m_eventCollisionsDestroyed = false;
    ClearEventCollisions();
    RemoveAll();
    ClearHintPoints();
}

void EventScriptControl::KillEvent(int32_t eventId)
{
    const auto entry = FindEntry(eventId);
    if (entry != m_threads.end())
        Remove(entry);
}

void EventScriptControl::KillEventsInRange(int32_t first, int32_t end)
{
    for (auto entry = m_threads.begin(); entry != m_threads.end();) {
        const auto here = entry++;
        if (!here->IsRemoved() && here->GetEventId() >= first && here->GetEventId() < end)
            Remove(here);
    }
}

void EventScriptControl::KillEventsExcept(const int32_t* eventIds, int32_t keep)
{
    for (int32_t i = 0; eventIds != nullptr && eventIds[i] != kNoEvent; ++i) {
        if (eventIds[i] == keep)
            continue;
        for (auto entry = m_threads.begin(); entry != m_threads.end();) {
            const auto here = entry++;
            if (!here->IsRemoved() && here->GetEventId() == eventIds[i])
                Remove(here);
        }
    }
}

void EventScriptControl::PauseEvent(int32_t eventId)
{
    if (ScriptThread* thread = FindThread(eventId))
        thread->SetPaused(true);
}

void EventScriptControl::ResumeEvent(int32_t eventId)
{
    if (ScriptThread* thread = FindThread(eventId))
        thread->SetPaused(false);
}

void EventScriptControl::PauseEvents(const int32_t* eventIds)
{
    for (int32_t i = 0; eventIds != nullptr && eventIds[i] != kNoEvent; ++i)
        PauseEvent(eventIds[i]);
}

void EventScriptControl::ResumeEvents(const int32_t* eventIds)
{
    for (int32_t i = 0; eventIds != nullptr && eventIds[i] != kNoEvent; ++i)
        ResumeEvent(eventIds[i]);
}

void EventScriptControl::StartEvents(const int32_t* eventIds)
{
    for (int32_t i = 0; eventIds != nullptr && eventIds[i] != kNoEvent; ++i)
        StartEvent(eventIds[i], kNoTime, nullptr);
}

bool EventScriptControl::IsEventActive(int32_t eventId) const
{
    const ScriptThread* thread = FindThread(eventId);
    return thread != nullptr && thread->IsActive();
}

bool EventScriptControl::IsEventTriggered(int32_t eventId) const
{
    const ScriptThread* thread = FindThread(eventId);
    return thread != nullptr && thread->GetTriggerState();
}

bool EventScriptControl::IsEventWaiting(int32_t eventId) const
{
    const ScriptThread* thread = FindThread(eventId);
    return thread != nullptr && thread->IsWaiting();
}

int32_t EventScriptControl::CollectEventIds(int32_t* out, int32_t capacity) const
{
    int32_t count = 0;
    for (const ScriptThread& thread : m_threads) {
        if (count >= capacity)
            break;
        if (!thread.IsRemoved())
            out[count++] = thread.GetEventId();
    }
    return count;
}

void EventScriptControl::CreateHolder()
{
    qmgl::IMemoryAllocator* arena = System::get_character_allocator();
    void* memory = arena != nullptr ? arena->AllocateAligned(sizeof(Character::CharacterObject),
                                                             alignof(Character::CharacterObject), &qmgl::kDefaultTag)
                                    : nullptr;
    if (memory == nullptr)
        return;
    m_holder = ::new (memory) Character::CharacterObject(0, 0, 0);
    m_holderArena = arena;
}

// The items scripts handed out go with the holder, on every path (a reset
// too), so that no item keeps an owner that is gone.
void EventScriptControl::ReleaseHolder()
{
    if (m_holder == nullptr)
        return;
    Item::ReleaseItemsOfCharacter(m_holder);
    m_holder->~CharacterObject();
    if (m_holderArena != nullptr)
        m_holderArena->Free(m_holder);
    m_holder = nullptr;
    m_holderArena = nullptr;
}

void EventScriptControl::ClearHintPoints()
{
    if (m_hooks.clearHintPoints != nullptr)
        m_hooks.clearHintPoints();
}

}  // namespace Game::Story::EventScript
