// Game::Touchmode::TouchControl: the generic touch control. Its parameter
// block is its copy of the start request; its phase follows its state.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "game/touch/flow_control.h"
#include "game/touch/touch_request.h"

namespace Game::Touchmode {

// The phase the manager asks for, by flow state (6 outside the states).
int32_t GetPhaseOfFlowState(int32_t state);

class TouchControl : public FlowControl {
public:
    TouchControl(const HeldCharacter* helper, const TouchRequest& request) : FlowControl(helper), m_params(request) {}

    const TouchRequest* GetParams() const override { return &m_params; }
    int32_t GetPhase() override { return GetPhaseOfFlowState(GetCurrentState()); }

private:
    TouchRequest m_params;
};

}  // namespace Game::Touchmode

namespace Game::Touchmode {

// The other four controls; their own guards and actions come with their
// kinds' behaviour.
class MortalTouchControl : public TouchControl {
public:
    using TouchControl::TouchControl;
};
class OpenDoorControl : public TouchControl {
public:
    using TouchControl::TouchControl;
};
class PassUnderControl : public TouchControl {
public:
    using TouchControl::TouchControl;
};
class PullObjectControl : public TouchControl {
public:
    using TouchControl::TouchControl;
};

}  // namespace Game::Touchmode
