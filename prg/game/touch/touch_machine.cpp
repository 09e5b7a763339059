#include "game/touch/touch_machine.h"

#include <new>
#include <type_traits>

#include "character/character_manager.h"
#include "game/camera/camera_manager.h"
#include "character/camera/camera_request.h"
#include "game/touch/control/touch_control.h"
#include "game/touch/touchmode_manager.h"
#include "sound/game_sound_manager.h"
#include "sound/se/game_se_manager.h"
#include "system/input/input_actions.h"

namespace Game::Touchmode {

const Needle::EventTypeId kStartTouchEvent{&kStartTouchEvent};
const Needle::EventTypeId kStartMortalTouchEvent{&kStartMortalTouchEvent};
const Needle::EventTypeId kStartOpenDoorEvent{&kStartOpenDoorEvent};
const Needle::EventTypeId kStartPassUnderEvent{&kStartPassUnderEvent};
const Needle::EventTypeId kStartPullObjectEvent{&kStartPullObjectEvent};
const Needle::EventTypeId kStopEvent{&kStopEvent};

namespace {

constexpr int32_t kTouchStartAct = 354;
constexpr uint32_t kEnemyFlag = 0x10;
constexpr uint32_t kFrozenFlag = 0x4;
constexpr uint32_t kNoHoldFlag = 0x2;
constexpr uint32_t kPlayerTouchFlag = 0x8;

constinit ControlMaker g_controlMaker = nullptr;

// The control of a state: made from the game arena with the request the
// start copied and the extension that follows the caller's request, then
// started; null when it cannot be allocated.
template <class Control>
void* CreateControl(void* /*machine*/, void* owner)
{
    using Extension = typename Control::Extension;
    TouchMachine* touch = static_cast<TouchMachine*>(owner);
    if (g_controlMaker != nullptr) {
        FlowControl* made = g_controlMaker(&touch->GetRunner()->Helper(), touch->GetRequest());
        touch->ClearRequestSource();
        if (made != nullptr)
            made->Start();
        return made;
    }
    void* memory = GameArenaBytes::Allocate(sizeof(Control));
    if (memory == nullptr)
        return nullptr;
    const TouchRequest* source = touch->GetRequestSource();
    Control* control = nullptr;
    // An empty extension is not part of the record: nothing to read.
    if constexpr (std::is_empty_v<Extension>)
        control = new (memory) Control(&touch->GetRunner()->Helper(), touch->GetRequest());
    else
        control = source != nullptr
                      ? new (memory) Control(&touch->GetRunner()->Helper(), touch->GetRequest(), ExtensionOf<Extension>(*source))
                      : new (memory) Control(&touch->GetRunner()->Helper(), touch->GetRequest());
    touch->ClearRequestSource();
    control->Start();
    return static_cast<FlowControl*>(control);
}

void DestroyControl(void* object, void* /*machine*/)
{
    if (object == nullptr)
        return;
    FlowControl* control = static_cast<FlowControl*>(object);
    control->~FlowControl();
    GameArenaBytes::Free(control);
}

int32_t ForwardEventToControl(void* object, const Needle::Event& event, bool broadcast)
{
    return static_cast<FlowControl*>(object)->ProcessEvent(event, broadcast);
}

using Needle::state_machine_detail::StateType;
const StateType kControlStateTypes[5] = {
    {1, &CreateControl<TouchControl>, &DestroyControl, &ForwardEventToControl},
    {2, &CreateControl<MortalTouchControl>, &DestroyControl, &ForwardEventToControl},
    {4, &CreateControl<OpenDoorControl>, &DestroyControl, &ForwardEventToControl},
    {5, &CreateControl<PassUnderControl>, &DestroyControl, &ForwardEventToControl},
    {6, &CreateControl<PullObjectControl>, &DestroyControl, &ForwardEventToControl},
};
const int32_t kControlStates[5] = {kTouchRunsTouch, kTouchRunsMortal, kTouchRunsOpenDoor, kTouchRunsPassUnder,
                                   kTouchRunsPullObject};
const Needle::EventTypeId* const kStartEvents[5] = {&kStartTouchEvent, &kStartMortalTouchEvent, &kStartOpenDoorEvent,
                                                    &kStartPassUnderEvent, &kStartPullObjectEvent};

bool IsControlState(int32_t state)
{
    for (int32_t s : kControlStates) {
        if (s == state)
            return true;
    }
    return false;
}

void SetPlayerFree(bool free)
{
    TouchmodeManager::GetInstance()->SetPlayerFree(free);
}

}  // namespace

void SetControlMaker(ControlMaker maker)
{
    g_controlMaker = maker;
}

TouchMachine::TouchMachine(TouchRunner* runner) : m_runner(runner)
{
    Node** tails[kTouchMachineStateCount];
    if (!CreateStates(kTouchMachineStateCount, tails))
        return;
    for (int i = 0; i < 5; ++i)
        SetStateType(static_cast<uint32_t>(kControlStates[i]), &kControlStateTypes[i]);
    using M = TouchMachine;
    const Needle::Callback begin = Needle::Callback::Bind(&M::BeginTouch);
    const Needle::Callback take = Needle::Callback::Bind(&M::TakeControlResult);
    const Needle::Callback end = Needle::Callback::Bind(&M::EndTouch);
    const Needle::Callback failed = Needle::Callback::Bind(&M::IsControlEndedUnsuccessful);
    const Needle::Callback succeeded = Needle::Callback::Bind(&M::IsControlEndedSuccessful);
    auto add = [&](int32_t from, int32_t to, const Needle::EventTypeId& event, const Needle::Callback* guard,
                   const Needle::Callback& action) {
        Needle::TransitionRecord record =
            BuildRecord(from, to, &event, guard, guard != nullptr ? 1 : 0, &action, 1);
        AddTransition(record, tails);
        ReleaseRecord(record);
    };
    for (int i = 0; i < 5; ++i)
        add(kTouchIdle, kControlStates[i], *kStartEvents[i], nullptr, begin);
    for (int32_t state : kControlStates) {
        add(state, kTouchEndedFailed, kTickEvent, &failed, take);
        add(state, kTouchEndedSucceeded, kTickEvent, &succeeded, take);
        add(state, kTouchFinished, kStopEvent, nullptr, end);
    }
    add(kTouchEndedFailed, kTouchFinished, kTickEvent, nullptr, end);
    add(kTouchEndedSucceeded, kTouchFinished, kTickEvent, nullptr, end);
}

TouchMachine::~TouchMachine()
{
    m_runner->Helper().Release();
    DestroyCurrentObject();
}

FlowControl* TouchMachine::GetControl() const
{
    return IsControlState(GetCurrentState()) ? static_cast<FlowControl*>(GetCurrentObject()) : nullptr;
}

bool TouchMachine::IsControlEnded() const
{
    const FlowControl* control = GetControl();
    return control == nullptr || control->GetStateCount() == 0 || control->GetCurrentState() == kFlowEnd;
}

int32_t TouchMachine::ControlResult() const
{
    const FlowControl* control = GetControl();
    return control != nullptr ? control->GetResult() : kFlowRunning;
}

int32_t TouchMachine::GetPhase() const
{
    FlowControl* control = GetControl();
    return control != nullptr ? control->GetPhase() : 6;
}

void TouchMachine::PauseEnd()
{
    if (FlowControl* control = GetControl())
        control->PauseEnd();
}

void TouchMachine::BeginTouch(TouchRequest* request)
{
    m_request = *request;
    System::Input::SetTouchModeInputLock(true);
    SetPlayerFree(false);
    if (Character::CharacterObject* player = Character::GetPlayerCharacter())
        Character::CharacterObject::RequestAct(player, kTouchStartAct);
    m_runner->SetEnemiesFrozen(true);
    m_requestSource = request;
    m_begun = true;
}

void TouchMachine::TakeControlResult(void*)
{
    const FlowControl* control = GetControl();
    m_result = control != nullptr ? control->GetResult() : kFlowRunning;
    m_helperAppeared = control != nullptr && control->HasHelperAppeared();
}

void TouchMachine::EndTouch(void*)
{
    if (m_ended)
        return;
    m_ended = true;
    Camera::CameraManager::EndMode(Camera::kCameraModeMotion, true, true);
    Camera::CameraManager::EndMode(Camera::kCameraModeScene, true, true);
    System::Input::SetTouchModeInputLock(false);
    SetPlayerFree(true);
    if (Character::CharacterObject* player = Character::GetPlayerCharacter())
        player->flags &= ~kPlayerTouchFlag;
    m_runner->SetEnemiesFrozen(false);
    Sound::GameSoundManager::GetSeManager().StopTouchSound();
}

TouchRunner::~TouchRunner()
{
    Stop();
}

bool TouchRunner::Start(const TouchRequest& request, const Needle::EventTypeId& event)
{
    Stop();
    void* memory = GameArenaBytes::Allocate(sizeof(TouchMachine));
    if (memory == nullptr)
        return false;
    m_machine = new (memory) TouchMachine(this);
    // A machine without its table could never run; it goes at once.
    if (!m_machine->Start()) {
        FreeMachine();
        return false;
    }
    // The caller's record stays the request source until the control copied it.
    m_machine->ProcessEvent(Needle::Event{const_cast<TouchRequest*>(&request), &event}, false);
    return true;
}

bool TouchRunner::Stop()
{
    if (m_machine == nullptr)
        return true;
    alignas(16) unsigned char block[64] = {};
    m_machine->ProcessEvent(Needle::Event{block, &kStopEvent}, true);
    // Stopped after the control ended but before the finishing tick: the
    // end work still runs, so no lock, freeze or player state is left set.
    if (m_machine->HasBegun())
        m_machine->EndTouch(nullptr);
    FreeMachine();
    return true;
}

bool TouchRunner::Tick(TickContext& context, TickResult* out)
{
    if (m_machine == nullptr)
        return false;
    m_machine->ProcessEvent(Needle::Event{&context, &kTickEvent}, true);
    const int32_t state = m_machine->GetCurrentState();
    if (state != kTouchFinished && state != kTouchIdle)
        return true;
    if (out != nullptr) {
        out->result = m_machine->GetResult();
        out->helperAppeared = m_machine->HasHelperAppeared();
    }
    FreeMachine();
    return false;
}

void TouchRunner::PauseEnd()
{
    if (m_machine != nullptr)
        m_machine->PauseEnd();
}

void TouchRunner::FreeMachine()
{
    m_machine->~TouchMachine();
    GameArenaBytes::Free(m_machine);
    m_machine = nullptr;
}

void TouchRunner::SetEnemiesFrozen(bool frozen)
{
    if (frozen || !m_freezeTakenOver)
        FreezeEnemyCharacters(frozen);
    m_freezeTakenOver = false;
}

void TouchRunner::FreezeEnemiesByControl(bool frozen)
{
    FreezeEnemyCharacters(frozen);
    m_freezeTakenOver = true;
}

void FreezeEnemyCharacters(bool frozen)
{
    Character::CharacterIteration walk = Character::CharacterManager::BeginIteration();
    for (Character::CharacterObject* c = walk.Next(); c != nullptr; c = walk.Next()) {
        if ((c->flags & kEnemyFlag) == 0)
            continue;
        // Unsigned: ids 9990-9995 give 0-5 and are left alone.
        if (static_cast<uint16_t>(c->GetKey().id - 9990) <= 5)
            continue;
        if (frozen)
            c->flags |= kFrozenFlag;
        else
            c->flags &= ~kFrozenFlag;
        if ((c->flags & kNoHoldFlag) == 0)
            c->animation.SetFrozen(frozen);
    }
}

}  // namespace Game::Touchmode
