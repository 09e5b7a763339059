#include "game/event2d/layout_handle.h"

#include "app/singleton_ptr.h"

namespace Game::Event2D {

LayoutHandle* LayoutHandle::GetInstance()
{
    return System::SingletonPtr<LayoutHandle>::GetInstance();
}

void LayoutHandle::ShowUnderWordPanel(int32_t text, int32_t mode, int32_t value)
{
    Log(PanelCall{PanelCall::kShow, text, mode, value});
}

void LayoutHandle::HideUnderWordPanel()
{
    Log(PanelCall{PanelCall::kHide, 0, 0, 0});
}

void LayoutHandle::Log(const PanelCall& call)
{
    m_log[m_calls % kLogCapacity] = call;
    ++m_calls;
}

const PanelCall& LayoutHandle::GetCall(int64_t i) const
{
    const int64_t first = m_calls > kLogCapacity ? m_calls - kLogCapacity : 0;
    return m_log[(first + i) % kLogCapacity];
}

PanelCall LayoutHandle::GetLastCall() const
{
    return m_calls > 0 ? m_log[(m_calls - 1) % kLogCapacity] : PanelCall{};
}

}  // namespace Game::Event2D
