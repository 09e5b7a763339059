#include "layout/layout_draw_item.h"

#include <new>

#include "graphics/frame/render_frame.h"
#include "layout/resource/layout_data_resource.h"
#include "layout/layout_system.h"
#include "qmgl/scl/layout.h"

namespace Layout {

bool QueueLayoutDrawItem(Graphics::RenderFrame* frame, LayoutDrawItem* item)
{
    if (frame == nullptr || item == nullptr)
        return false;
    frame->layoutQueue.push_back(item);
    return true;
}

LayoutDrawItem* LayoutInstance::CreateDrawItem(Graphics::RenderFrame* frame) const
{
    if (m_layout == nullptr || frame == nullptr)
        return nullptr;
    const LayoutSystem* system = LayoutSystem::GetInstance();
    if (!LayoutSystem::PrepareDraw(m_layout, &frame->GetAllocator(), system != nullptr ? system->GetDevice() : nullptr))
        return nullptr;
    void* memory = frame->GetAllocator().AllocateAligned(sizeof(LayoutDrawItem), alignof(LayoutDrawItem), nullptr);
    if (memory == nullptr)
        return nullptr;
    auto* item = ::new (memory) LayoutDrawItem();
    item->layout = m_layout;
    return item;
}

}  // namespace Layout
