// Game::Touchmode::TouchMachine and TouchRunner: a started touch and its
// holder. The touch machine is a ten-state machine whose states 1, 2, 4, 5
// and 6 each own one control; it starts the control with the request,
// forwards the tick to it, takes its result once it reached END, and does
// the start and end work every touch shares (input lock, player-free flag,
// player act, enemy freeze, camera modes and touch sound).
//
// The runner keeps at most one touch machine; a start while one runs stops
// it first.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "game/touch/control/flow_control.h"
#include "game/touch/touch_extensions.h"
#include "game/touch/control/touch_flow_helpers.h"
#include "game/touch/touch_request.h"

namespace Game::Touchmode {

class TouchRunner;

// Start events, one per control kind; their payload is the request.
extern const Needle::EventTypeId kStartTouchEvent;
extern const Needle::EventTypeId kStartMortalTouchEvent;
extern const Needle::EventTypeId kStartOpenDoorEvent;
extern const Needle::EventTypeId kStartPassUnderEvent;
extern const Needle::EventTypeId kStartPullObjectEvent;
extern const Needle::EventTypeId kStopEvent;

enum TouchMachineState : int32_t {
    kTouchIdle = 0,
    kTouchRunsTouch = 1,
    kTouchRunsMortal = 2,
    kTouchReserved = 3,  // no control and no start event
    kTouchRunsOpenDoor = 4,
    kTouchRunsPassUnder = 5,
    kTouchRunsPullObject = 6,
    kTouchEndedFailed = 7,
    kTouchEndedSucceeded = 8,
    kTouchFinished = 9,
};
constexpr int32_t kTouchMachineStateCount = 10;

// Makes the control of every control state in place of its kind's class,
// from the game arena (the touch machine frees it there); null restores the
// kinds' classes. Tests run their own controls in a touch this way.
using ControlMaker = FlowControl* (*)(HelperHandle* helper, const TouchRequest& request);
void SetControlMaker(ControlMaker maker);

class TouchMachine : public Needle::StateMachine<TouchMachine, GameArenaBytes> {
public:
    explicit TouchMachine(TouchRunner* runner);
    ~TouchMachine();
    TouchMachine(const TouchMachine&) = delete;
    TouchMachine& operator=(const TouchMachine&) = delete;

    TouchRunner* GetRunner() const { return m_runner; }
    const TouchRequest* GetRequestSource() const { return m_requestSource; }
    void ClearRequestSource() { m_requestSource = nullptr; }
    const TouchRequest& GetRequest() const { return m_request; }
    int32_t GetResult() const { return m_result; }
    bool HasHelperAppeared() const { return m_helperAppeared; }
    bool HasBegun() const { return m_begun; }
    // The running control, null outside the control states.
    FlowControl* GetControl() const;

    int32_t GetPhase() const;
    void PauseEnd();

    // Table members.
    bool IsControlEndedUnsuccessful(void*) { return IsControlEnded() && ControlResult() != kFlowSucceeded; }
    bool IsControlEndedSuccessful(void*) { return IsControlEnded() && ControlResult() == kFlowSucceeded; }
    void BeginTouch(TouchRequest* request);
    void TakeControlResult(void*);
    void EndTouch(void*);

private:
    // A control state whose control is missing or has no table counts as
    // ended with result 0: it could never reach END.
    bool IsControlEnded() const;
    int32_t ControlResult() const;

    TouchRunner* m_runner;
    int32_t m_result = 0;
    bool m_helperAppeared = false;
    bool m_begun = false;
    bool m_ended = false;
    TouchRequest m_request;
    const TouchRequest* m_requestSource = nullptr;
};

class TouchRunner {
public:
    explicit TouchRunner(void* sceneContext) : m_sceneContext(sceneContext) {}
    ~TouchRunner();
    TouchRunner(const TouchRunner&) = delete;
    TouchRunner& operator=(const TouchRunner&) = delete;

    // False when the touch machine could not be made or started: then no
    // touch runs. The record's extension reaches the control; a bare
    // request runs with the extension's defaults.
    bool StartTouch(const TouchStartRecord<TouchControlExtension>& record) { return Start(record.request, kStartTouchEvent); }
    bool StartMortalTouch(const TouchStartRecord<MortalTouchExtension>& record)
    {
        return Start(record.request, kStartMortalTouchEvent);
    }
    bool StartOpenDoor(const TouchStartRecord<OpenDoorExtension>& record) { return Start(record.request, kStartOpenDoorEvent); }
    bool StartPassUnder(const TouchRequest& request) { return Start(request, kStartPassUnderEvent); }
    bool StartPullObject(const TouchStartRecord<PullObjectExtension>& record)
    {
        return Start(record.request, kStartPullObjectEvent);
    }
    bool StartTouch(const TouchRequest& request) { return StartWithDefaults<TouchControlExtension>(request, kStartTouchEvent); }
    bool StartMortalTouch(const TouchRequest& request)
    {
        return StartWithDefaults<MortalTouchExtension>(request, kStartMortalTouchEvent);
    }
    bool StartOpenDoor(const TouchRequest& request) { return StartWithDefaults<OpenDoorExtension>(request, kStartOpenDoorEvent); }
    bool StartPullObject(const TouchRequest& request)
    {
        return StartWithDefaults<PullObjectExtension>(request, kStartPullObjectEvent);
    }
    bool Stop();

    struct TickResult {
        int32_t result = 0;
        bool helperAppeared = false;
    };
    // True while the touch runs; false (and `out` filled) when it finished,
    // which frees the touch machine. False without a touch machine.
    bool Tick(TickContext& context, TickResult* out);
    bool IsRunning() const { return m_machine != nullptr; }
    const TouchMachine* GetMachine() const { return m_machine; }
    int32_t GetPhase() const { return m_machine != nullptr ? m_machine->GetPhase() : 6; }
    void PauseEnd();

    void SetEnemiesFrozen(bool frozen);
    void FreezeEnemiesByControl(bool frozen);

    HelperHandle& Helper() { return m_helper; }
    void* GetSceneContext() const { return m_sceneContext; }
    int64_t GetEntry() const { return m_entry; }
    void SetEntry(int64_t entry) { m_entry = entry; }

private:
    bool Start(const TouchRequest& request, const Needle::EventTypeId& event);
    // The control has copied the record before the start returns.
    template <class Extension>
    bool StartWithDefaults(const TouchRequest& request, const Needle::EventTypeId& event)
    {
        const TouchStartRecord<Extension> record{request, Extension{}};
        return Start(record.request, event);
    }
    void FreeMachine();

    TouchMachine* m_machine = nullptr;
    HelperHandle m_helper;
    void* m_sceneContext;
    int64_t m_entry = 0;
    bool m_freezeTakenOver = false;
};

// Sets (or clears) the freeze bit 0x4 of every enemy (flag 0x10) outside
// ids 9990-9995, and its animation hold unless it carries flag 0x2.
void FreezeEnemyCharacters(bool frozen);

}  // namespace Game::Touchmode
