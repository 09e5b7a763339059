#include "graphics/layout_draw_context.h"

#include <atomic>

#include "graphics/render_frame.h"
#include "graphics/renderer.h"

namespace Graphics {

namespace {

std::atomic<LayoutDrawContext::LayoutDrawer> g_layoutDrawer{nullptr};

}  // namespace

LayoutDrawContext* LayoutDrawContext::GetDefault()
{
    static LayoutDrawContext instance;
    return &instance;
}

void LayoutDrawContext::SetLayoutDrawer(LayoutDrawer drawer)
{
    g_layoutDrawer.store(drawer, std::memory_order_release);
}

LayoutDrawContext::LayoutDrawer LayoutDrawContext::GetLayoutDrawer()
{
    return g_layoutDrawer.load(std::memory_order_acquire);
}

void LayoutDrawContext::Draw(Renderer* renderer, RenderFrame* frame)
{
    if (renderer == nullptr || frame == nullptr)
        return;
}

SubScreenDrawContext* SubScreenDrawContext::GetDefault()
{
    static SubScreenDrawContext instance;
    return &instance;
}

}  // namespace Graphics
