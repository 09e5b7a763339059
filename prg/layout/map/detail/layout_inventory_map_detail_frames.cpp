#include "layout/map/detail/layout_inventory_map_detail_frames.h"

#include "layout/resource/layout_data_resource.h"
#include "layout/layout_draw_item.h"
#include "layout/layout_frame_context.h"
#include "layout/layout_manager.h"

namespace Layout {
namespace {

constexpr float kFrameSpeed = 1.0f;

}  // namespace

void DetailMapFrameLayout::Setup()
{
    m_handle.Setup(GetLayoutInstance(), LayoutFrameContext(), kHandleLayout, nullptr, nullptr, 0, nullptr, nullptr);
    drawPriority = m_drawLayer;
    m_state = kClosed;
}

void DetailMapFrameLayout::Open()
{
    m_state = kOpening;
    m_handle.PlayAnimation("IN", kFrameSpeed, true);
}

void DetailMapFrameLayout::Close()
{
    m_state = kClosing;
    m_handle.PlayAnimation("OUT", kFrameSpeed, true);
}

void DetailMapFrameLayout::Update()
{
    const int32_t atStart = m_state;
    if (m_state == kOpening && !m_handle.IsAnimationPlaying())
        m_state = kOpen;
    else if (m_state == kClosing && !m_handle.IsAnimationPlaying())
        m_state = kClosed;
    if (atStart != kClosed && GetLayoutInstance() != nullptr)
        GetLayoutInstance()->AdvanceFrame();
}

void DetailMapFrameLayout::QueueDraw(Graphics::RenderFrame* frame, void* /*secondScreen*/)
{
    if (m_state == kClosed || GetLayoutInstance() == nullptr)
        return;
    LayoutDrawItem* item = GetLayoutInstance()->CreateDrawItem(frame);
    if (item == nullptr)
        return;
    if (m_pass == Pass::kBack)
        item->mapAlso = true;
    else
        item->mapMask = true;
    QueueLayoutDrawItem(frame, item);
}

LayoutInventoryMapDetailBack* GetInventoryMapDetailBack()
{
    LayoutManager* manager = LayoutManager::GetInstance();
    return manager != nullptr ? manager->GetLayout<LayoutInventoryMapDetailBack>(LayoutInventoryMapDetailBack::kKind)
                              : nullptr;
}

LayoutInventoryMapDetailMask* GetInventoryMapDetailMask()
{
    LayoutManager* manager = LayoutManager::GetInstance();
    return manager != nullptr ? manager->GetLayout<LayoutInventoryMapDetailMask>(LayoutInventoryMapDetailMask::kKind)
                              : nullptr;
}

}  // namespace Layout
