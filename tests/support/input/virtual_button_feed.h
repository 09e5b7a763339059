// Drives one virtual pad by virtual buttons: Frame({...}) feeds the pad one
// state in which exactly those buttons are down and updates it, so that
// they read as held (and, when they were up the frame before, as
// triggered). Buttons 0-16 only (the digital and analog buttons; the stick
// buttons stay at rest). It takes the pad's source and fetch hook over for
// the rest of the pad's life. Header-only.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "qmx/io/virtual_pad.h"

namespace testsupport {

class VirtualButtonFeed {
public:
    explicit VirtualButtonFeed(qmx::io::CVirtualPad* pad) : m_pad(pad)
    {
        if (m_pad == nullptr)
            return;
        m_pad->SetSource(this);
        m_pad->SetFetchHook(&Fetch, this);
    }
    VirtualButtonFeed(const VirtualButtonFeed&) = delete;
    VirtualButtonFeed& operator=(const VirtualButtonFeed&) = delete;

    void Frame(const std::vector<int32_t>& buttons)
    {
        m_next = qmx::io::S_PAD_STATE{};
        for (int32_t button : buttons)
            Press(button);
        if (m_pad != nullptr)
            m_pad->Update();
    }

private:
    void Press(int32_t button)
    {
        using namespace qmx::io;
        switch (button) {
        case kVirtualExtra: m_next.extra = 1; break;
        case kVirtualBack: m_next.back = 1; break;
        case kVirtualStart: m_next.start = 1; break;
        case kVirtualLeftStick: m_next.leftStickClick = 1; break;
        case kVirtualRightStick: m_next.rightStickClick = 1; break;
        default:
            if (button >= static_cast<int32_t>(kVirtualLeftTrigger) &&
                button < static_cast<int32_t>(kVirtualLeftTrigger + kAnalogButtonCount))
                m_next.analog[button - kVirtualLeftTrigger] = 1.0f;
            else
                ADD_FAILURE() << "virtual button " << button << " cannot be fed";
        }
    }

    static void Fetch(void* context, void*, qmx::io::CPadStateList* states, qmx::io::CPadAuxAList* auxA,
                      qmx::io::CPadAuxBList* auxB)
    {
        auto* feed = static_cast<VirtualButtonFeed*>(context);
        states->Push(feed->m_next);
        auxA->Push(qmx::io::S_PAD_AUX_A{});
        auxB->Push(qmx::io::S_PAD_AUX_B{});
    }

    qmx::io::CVirtualPad* m_pad;
    qmx::io::S_PAD_STATE m_next{};
};

}  // namespace testsupport
