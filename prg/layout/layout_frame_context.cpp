#include "layout/layout_frame_context.h"

#include "layout/resource/layout_data_resource.h"
#include "layout/layout_draw_item.h"
#include "layout/layout_manager.h"

namespace Layout {

void* LayoutFrameContext()
{
    LayoutManager* manager = LayoutManager::GetInstance();
    return manager != nullptr ? manager->GetFrameContext() : nullptr;
}

void QueueInstance(Graphics::RenderFrame* frame, const LayoutInstance* instance)
{
    if (instance != nullptr)
        QueueLayoutDrawItem(frame, instance->CreateDrawItem(frame));
}

}  // namespace Layout
