// Game::Story::EventScript::EventScriptControl: the one holder of every
// running event script. It starts and kills threads by event id and steps
// them all, in start order, once per story update.
//
// A thread removed while threads are being stepped (killed by another
// thread's handler, or by its own, in an update or in a thread's first step)
// is taken out of the list once the stepping ends; it is not stepped again
// and no longer found by id.
//
// Thread rules: update thread only, inside the story update; nothing is
// locked.
#pragma once
#include <cstddef>
#include <cstdint>
#include <list>
#include <map>

#include "game/story/event_script/script_thread.h"

namespace Character {
class CharacterObject;
}
namespace qmgl {
class IMemoryAllocator;
}

namespace Game::Story {
class EventCollision;
struct EventBox;
}

namespace Game::Story::EventScript {

class EventCodeSource;

// What the control asks of the story manager and the hint points; each may
// be null (then: no step is active, nothing to clear).
struct ControlHooks {
    bool (*isStepActive)() = nullptr;
    void (*clearHintPoints)() = nullptr;
};

// The list holds at most this many threads, ended ones waiting to be taken
// out included: a script that starts events in a loop without yielding is
// refused once it is full instead of growing the list without end.
constexpr size_t kMaxThreads = 2048;
// The instructions all threads together may dispatch in one update (or in
// one start's first step): past it, each thread that dispatches again ends,
// so that scripts caught in loops that start one another cannot hold the
// update for ever.
constexpr int64_t kMaxDispatchesPerUpdate = 1000000;
// RestoreEvents starts at most this many listed events.
constexpr int32_t kMaxRestoredEvents = 1024;
// The id that ends an id list and means "no event".
constexpr int32_t kNoEvent = -1;

class EventScriptControl {
public:
    using ThreadList = std::list<ScriptThread>;

    EventScriptControl();
    virtual ~EventScriptControl();
    EventScriptControl(const EventScriptControl&) = delete;
    EventScriptControl& operator=(const EventScriptControl&) = delete;

    static EventScriptControl* GetInstance();

    // Starts event `eventId`; null when a thread of that id is in the list
    // and active, when the event has no code, or when the list is full or
    // cannot grow.
    // The new thread runs its first step at once with step time 0.
    ScriptThread* StartEvent(int32_t eventId, double startParameter, const ScriptThread* copyFrom);
    // The mission's main event: ignored for -1.
    void StartMissionEvents(int32_t eventId, int32_t startPoint);
    // Restarts the listed events (ending with -1, at most 1,024) from their
    // beginnings.
    void RestoreEvents(const int32_t* eventIds);
    // Steps every thread by `t` ticks; false once no events are running.
    bool Update(double t);
    void Stop();
    void Reset();

    void KillEvent(int32_t eventId);
    ScriptThread* FindThread(int32_t eventId);
    const ScriptThread* FindThread(int32_t eventId) const;
    // Removes the threads whose id lies in [first, end).
    void KillEventsInRange(int32_t first, int32_t end);
    // Removes the threads of the listed ids (ending with -1) except `keep`.
    void KillEventsExcept(const int32_t* eventIds, int32_t keep);
    void PauseEvent(int32_t eventId);
    void ResumeEvent(int32_t eventId);
    void PauseEvents(const int32_t* eventIds);
    void ResumeEvents(const int32_t* eventIds);
    // Starts each listed event (ending with -1), refusing as StartEvent does.
    void StartEvents(const int32_t* eventIds);

    // Thread queries by event id (false when there is no such thread).
    bool IsEventActive(int32_t eventId) const;
    bool IsEventTriggered(int32_t eventId) const;
    bool IsEventWaiting(int32_t eventId) const;

    // The threads in start order (the save writer stores their ids).
    const ThreadList& GetThreads() const { return m_threads; }
    // Writes the event ids of the listed threads, at most `capacity`;
    // returns how many.
    int32_t CollectEventIds(int32_t* out, int32_t capacity) const;
    Character::CharacterObject* GetHolderCharacter() const { return m_holder; }

    bool IsRunning() const { return m_running; }
    int32_t GetMainEventId() const { return m_mainEventId; }
    double GetTotalTime() const { return m_totalTime; }
    double GetLastStepTime() const { return m_lastStepTime; }
    int32_t GetStartPoint() const { return m_startPoint; }
    bool GetMissionMark() const { return m_missionMark; }
    bool GetMissionMark2() const { return m_missionMark2; }
    void SetMissionMark(bool on) { m_missionMark = on; }
    void SetMissionMark2(bool on) { m_missionMark2 = on; }
    bool GetCompanionMark() const { return m_companionMark; }
    void SetCompanionMark(bool on) { m_companionMark = on; }
    const std::map<int32_t, EventCollision*>& GetEventCollisions() const { return m_eventCollisions; }
    // Event collisions (event_collision/event_collision_map.cpp), in the
    // game stage manager's collision world and story event group. Adding an
    // id that is present or removing one that is absent changes nothing.
    // After DestroyEventCollisions (the in-game scene's end) add, remove and
    // clear do nothing until the next Reset.
    void AddEventCollision(int32_t id, const EventBox& box, bool first, bool second, bool third);
    void RemoveEventCollision(int32_t id);
    void ClearEventCollisions();
    // Puts every event collision's object back into the story event group
    // when it is not a member.
    void RejoinEventCollisions();
    void DestroyEventCollisions();
    bool HasEventCollisionMap() const { return !m_eventCollisionsDestroyed; }

    // Where event code comes from; null: the mission's story data.
    void SetEventCodeSource(const EventCodeSource* source) { m_codeSource = source; }
    void SetHooks(const ControlHooks& hooks) { m_hooks = hooks; }
    const ControlHooks& GetHooks() const { return m_hooks; }

private:
    ThreadList::iterator FindEntry(int32_t eventId);
    // Takes a thread out: at once, or after the update loop while it runs.
    void Remove(ThreadList::iterator entry);
    void RemoveAll();
    void PurgeRemoved();
    // Enters stepping; the outermost entry refills the dispatch budget.
    void BeginStepping();
    void ReleaseHolder();
    void CreateHolder();
    void ClearHintPoints();

    ThreadList m_threads;
    bool m_running = false;
    int32_t m_mainEventId = kNoEvent;
    double m_totalTime = 0.0;
    double m_lastStepTime = 1.0;
    int32_t m_startPoint = -1;
    bool m_missionMark = false;
    bool m_missionMark2 = false;
    bool m_companionMark = false;
    // While threads are being stepped (an update, a first step), removals
    // only mark threads; they are taken out once the stepping ends.
    int32_t m_stepDepth = 0;
    bool m_removedPending = false;
    // What is left of kMaxDispatchesPerUpdate while threads are stepped.
    int64_t m_dispatchBudget = 0;
    Character::CharacterObject* m_holder = nullptr;
    qmgl::IMemoryAllocator* m_holderArena = nullptr;
    // Event collisions by id, owned (new / delete).
    std::map<int32_t, EventCollision*> m_eventCollisions;
    bool m_eventCollisionsDestroyed = false;
    const EventCodeSource* m_codeSource = nullptr;
    ControlHooks m_hooks;
};

}  // namespace Game::Story::EventScript
