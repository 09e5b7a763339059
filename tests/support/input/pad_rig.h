// A hardware input manager without an input thread over the scripted input
// world: the test polls it step by step.
#pragma once
#include <gtest/gtest.h>

#include "qmx/io/hw_input_manager.h"
#include "qmx/io/hw_pad.h"
#include "support/input/input_environment.h"

namespace testsupport {

class PadRig {
public:
    explicit PadRig(InputEnvironment& env, uint32_t padCount = 1, bool withDeviceSystem = true)
    {
        m_system = withDeviceSystem ? env.backend.CreateDeviceSystem() : nullptr;
        m_params = qmgl::S_INPUT_DEVICE_PARAM{env.window, m_system, qmgl::kInputCooperativeFlags};
        qmx::io::S_HW_INPUT_MANAGER_PARAM param;
        param.allocator = &env.arena;
        param.engineContext = env.context;
        param.padCount = padCount;
        param.deviceParam = &m_params;
        param.noInputThread = true;
        manager = qmx::io::CHWInputManager::Create(&param);
        EXPECT_NE(manager, nullptr);
    }

    ~PadRig()
    {
        if (manager != nullptr)
            manager->ReleaseReference();
        if (m_system != nullptr)
            m_system->Release();
    }

    PadRig(const PadRig&) = delete;
    PadRig& operator=(const PadRig&) = delete;

    qmx::io::CHWPad* Pad(uint32_t index = 0) const { return manager->GetPad(index); }

    // One poll; the newest record of pad `index`, false when none arrived.
    bool PollRecord(qmx::io::S_HW_PAD_RECORD* record, uint32_t index = 0)
    {
        manager->PollOnce();
        bool any = false;
        qmx::io::S_HW_PAD_RECORD next;
        while (Pad(index)->DequeueRecord(&next)) {
            *record = next;
            any = true;
        }
        return any;
    }

    qmx::io::CHWInputManager* manager = nullptr;

private:
    host::pad::IDeviceSystem* m_system = nullptr;
    qmgl::S_INPUT_DEVICE_PARAM m_params;
};

}  // namespace testsupport
