// Game::Touchmode::TouchControl and the four controls built on it. A
// control's parameter block is its copy of the start request and of the
// extension of its kind that follows the request in the start record; its
// phase follows its state.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "game/touch/flow_control.h"
#include "game/touch/touch_extensions.h"
#include "game/touch/touch_request.h"

namespace Game::Touchmode {

// The phase the manager asks for, by flow state (6 outside the states).
int32_t GetPhaseOfFlowState(int32_t state);

// A control of the generic flow with its kind's parameter extension; its
// own guards and actions come with its kind's behaviour.
template <class ExtensionType>
class ExtendedTouchControl : public FlowControl {
public:
    using Extension = ExtensionType;

    ExtendedTouchControl(const HelperHandle* helper, const TouchRequest& request) : FlowControl(helper), m_params(request)
    {
    }
    ExtendedTouchControl(const HelperHandle* helper, const TouchRequest& request, const Extension& extension)
        : FlowControl(helper), m_params(request), m_extension(extension)
    {
    }

    const TouchRequest* GetParams() const override { return &m_params; }
    int32_t GetPhase() override { return GetPhaseOfFlowState(GetCurrentState()); }
    const Extension& GetExtension() const { return m_extension; }

private:
    TouchRequest m_params;
    Extension m_extension;
};

// The pass-under control reads the request alone.
struct PassUnderExtension {};

class TouchControl : public ExtendedTouchControl<TouchControlExtension> {
public:
    using ExtendedTouchControl::ExtendedTouchControl;
};
class MortalTouchControl : public ExtendedTouchControl<MortalTouchExtension> {
public:
    using ExtendedTouchControl::ExtendedTouchControl;
};
class OpenDoorControl : public ExtendedTouchControl<OpenDoorExtension> {
public:
    using ExtendedTouchControl::ExtendedTouchControl;
};
class PassUnderControl : public ExtendedTouchControl<PassUnderExtension> {
public:
    using ExtendedTouchControl::ExtendedTouchControl;
};
class PullObjectControl : public ExtendedTouchControl<PullObjectExtension> {
public:
    using ExtendedTouchControl::ExtendedTouchControl;
};

}  // namespace Game::Touchmode
