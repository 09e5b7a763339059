#include "qmx/io/virtual_pad.h"

#include <new>

#include "qmgl/core/allocation_tag.h"
#include "qmgl/core/memory_allocator.h"

namespace qmx::io {

CVirtualPad::CVirtualPad(qmgl::IMemoryAllocator* allocator)
    : m_allocator(allocator), m_states(allocator), m_auxAList(allocator), m_auxBList(allocator)
{
}

CVirtualPad* CVirtualPad::Create(qmgl::IMemoryAllocator* allocator)
{
    if (allocator == nullptr)
        return nullptr;
    void* memory =
        allocator->AllocateAligned(sizeof(CVirtualPad), alignof(CVirtualPad), &qmgl::kDefaultTag);
    if (memory == nullptr)
        return nullptr;
    auto* pad = new (memory) CVirtualPad(allocator);
    pad->SetReferenceCount(1);
    return pad;
}

void CVirtualPad::Destroy()
{
    qmgl::IMemoryAllocator* allocator = m_allocator;
    this->~CVirtualPad();
    if (allocator != nullptr)
        allocator->Free(this);
}

void CVirtualPad::Unbind()
{
    m_source = nullptr;
    m_fetch = {};
    m_setPattern = {};
    m_stopVibration = {};
    m_auxB = {};
}

void CVirtualPad::SetVibrationPattern(uint32_t pattern)
{
    if (m_setPattern.function != nullptr)
        m_setPattern.function(m_setPattern.context, m_source, pattern);
}

void CVirtualPad::StopVibration()
{
    if (m_stopVibration.function != nullptr)
        m_stopVibration.function(m_stopVibration.context, m_source);
}

void CVirtualPad::Update()
{
    m_states.Clear();
    m_auxAList.Clear();
    m_auxBList.Clear();
    if (m_source != nullptr && m_fetch.function != nullptr)
        m_fetch.function(m_fetch.context, m_source, &m_states, &m_auxAList, &m_auxBList);

    if (!m_states.Empty())
        m_currentState = m_states.Back();

    if (!m_auxAList.Empty()) {
        if (m_requestA != 0) {
            if (m_auxA.function != nullptr)
                m_auxA.function(m_auxA.context, m_source);
            for (uint32_t i = 0; i < m_auxAList.Size(); ++i)
                m_auxAList[i] = S_PAD_AUX_A{};
            m_requestA = 0;
        }
        if (m_requestB != 0) {
            if (m_auxB.function != nullptr)
                m_auxB.function(m_auxB.context, m_source);
            m_requestB = 0;
        }
        m_currentAuxA = m_auxAList.Back();
    }

    UpdateMasks();
    UpdateRepeat();
}

void CVirtualPad::UpdateMasks()
{
    m_released = 0;
    m_triggered = 0;
    m_repeat = 0;
    uint32_t previous = m_held;
    for (uint32_t i = 0; i < m_states.Size(); ++i) {
        const uint32_t mask = ComputeVirtualButtons(m_states[i], m_analogThreshold, m_stickThreshold);
        const uint32_t changed = previous ^ mask;
        m_released |= previous & changed;
        m_triggered |= mask & changed;
        previous = mask;
    }
    if (!m_states.Empty())
        m_held = previous;
    // A press and release inside one frame shows as released only, a release
    // and press again as triggered only.
    m_released &= ~m_held;
    m_triggered &= m_held;
}

void CVirtualPad::UpdateRepeat()
{
    for (uint32_t button = 0; button < kVirtualButtonCount; ++button) {
        const uint32_t bit = 1u << button;
        int32_t& counter = m_repeatCounters[button];
        if ((m_triggered & bit) != 0) {
            m_repeat |= bit;
            counter = m_repeatDelay;
        } else if ((m_held & bit) != 0) {
            if (counter == 0) {
                m_repeat |= bit;
                counter = m_repeatInterval;
            } else {
                --counter;
            }
        }
    }
}

}  // namespace qmx::io
