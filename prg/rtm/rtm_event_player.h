// Rtm::RtmEventPlayer: plays one real-time cutscene event for the in-game
// event manager. The timeline player itself comes with the cutscene code;
// until then this player keeps what it was handed, counts the calls made
// on it and answers "ready" and "finished" as scripted (by default ready at
// the first prepare step and finished after the first play step), so that
// the event flow around it runs.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

namespace qmgl {
class CSafeResource;
class IMemoryAllocator;
}  // namespace qmgl

namespace Rtm {

// What an event plays from: the event chain's published slots 20-25 and its
// light area data, the first related set's effect data, the second related
// set's slot 24, and the event's movie number.
struct RtmEventResources {
    qmgl::CSafeResource* eventSlots[6] = {};  // slots 20 to 25
    qmgl::CSafeResource* lightAreaData = nullptr;
    qmgl::CSafeResource* effectData = nullptr;
    qmgl::CSafeResource* relatedCollisionScript = nullptr;
    int32_t movieNumber = -1;
};

class RtmEventPlayer {
public:
    explicit RtmEventPlayer(qmgl::IMemoryAllocator* arena) : m_arena(arena) {}
    ~RtmEventPlayer() = default;
    RtmEventPlayer(const RtmEventPlayer&) = delete;
    RtmEventPlayer& operator=(const RtmEventPlayer&) = delete;

    void SetUpEvent(const RtmEventResources& resources);
    void OpenEvent() { ++m_calls.open; }
    // The prepare step; non-zero once the event is ready.
    int32_t Update(float dt);
    bool IsEventFinished() const { return m_finishAfterPlaySteps > 0 && m_calls.play >= m_finishAfterPlaySteps; }
    void PlayStep(float dt, bool flag);
    void StopEvent() { ++m_calls.stop; }
    void DrawHook(void* frameRecord);
    void ApplyLightArea() { ++m_calls.light; }
    void EventHook() { ++m_calls.hook; }

    // The script: ready after `prepares` prepare steps (0: never), finished
    // after `playSteps` play steps (0: never).
    void Script(int32_t prepares, int32_t playSteps)
    {
        m_readyAfterPrepares = prepares;
        m_finishAfterPlaySteps = playSteps;
    }

    struct Calls {
        int32_t setUp = 0;
        int32_t open = 0;
        int32_t prepare = 0;
        int32_t play = 0;
        int32_t stop = 0;
        int32_t draw = 0;
        int32_t light = 0;
        int32_t hook = 0;
    };
    const Calls& GetCalls() const { return m_calls; }
    const RtmEventResources& GetResources() const { return m_resources; }
    qmgl::IMemoryAllocator* GetArena() const { return m_arena; }

private:
    qmgl::IMemoryAllocator* m_arena;
    RtmEventResources m_resources;
    Calls m_calls;
    int32_t m_readyAfterPrepares = 1;
    int32_t m_finishAfterPlaySteps = 1;
};

}  // namespace Rtm
