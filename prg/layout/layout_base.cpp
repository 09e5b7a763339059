#include "layout/layout_base.h"

#include "layout/resource/layout_data_resource.h"
#include "layout/layout_draw_item.h"
#include "qmgl/scl/pane/pane.h"

namespace Layout {

void LayoutBase::Draw(Graphics::RenderFrame* frame)
{
    if (m_instance == nullptr || !visibleFlag)
        return;
    QueueWithParts(frame);
}

void LayoutBase::QueueWithParts(Graphics::RenderFrame* frame) const
{
    if (m_instance != nullptr)
        QueueLayoutDrawItem(frame, m_instance->CreateDrawItem(frame));
    for (const LayoutInstance* part : m_partSlots) {
        if (part != nullptr)
            QueueLayoutDrawItem(frame, part->CreateDrawItem(frame));
    }
}

void LayoutBase::AdvanceWithParts() const
{
    if (m_instance != nullptr)
        m_instance->AdvanceFrame();
    for (const LayoutInstance* part : m_partSlots) {
        if (part != nullptr)
            part->AdvanceFrame();
    }
}

int32_t LayoutBase::SetPartSlot(int32_t index, LayoutInstance* instance)
{
    if (index >= 0 && index < kLayoutPartSlots)
        m_partSlots[index] = instance;
    return index;
}

LayoutDrawItem* LayoutBase::CreateDrawItem(Graphics::RenderFrame* frame) const
{
    return m_instance != nullptr ? m_instance->CreateDrawItem(frame) : nullptr;
}

void LayoutParts::SetVisible(bool visible)
{
    m_partVisible = visible;
    if (m_rootPane != nullptr)
        m_rootPane->SetVisible(visible);
}

void LayoutParts::SetRotation(float x, float y, float z)
{
    if (m_rootPane != nullptr)
        m_rootPane->SetRotation(x, y, z);
}

void LayoutParts::DetachPane(qmgl::scl::CPane* pane)
{
    if (pane != nullptr && pane->GetParent() != nullptr)
        pane->GetParent()->RemoveChild(pane);
}

}  // namespace Layout
