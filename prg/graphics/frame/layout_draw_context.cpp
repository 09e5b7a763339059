#include "graphics/frame/layout_draw_context.h"

#include <atomic>

#include "graphics/frame/render_frame.h"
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
    const bool gamma = frame->shaders[kGammaShader] != nullptr;
    // With a gamma shader the layouts land in the scene image, which reaches
    // the output only through the gamma step below.
    const bool pushed = gamma ? renderer->PushTarget(frame->sceneTarget, false) : renderer->PushOutputTarget();
    if (pushed) {
        if (LayoutDrawer drawer = GetLayoutDrawer())
            drawer(renderer, frame);
        renderer->PopTarget();
    }
    if (gamma && renderer->PushOutputTarget()) {
        frame->DrawGamma(renderer, frame->sceneTarget, false);
        renderer->PopTarget();
    }
}

SubScreenDrawContext* SubScreenDrawContext::GetDefault()
{
    static SubScreenDrawContext instance;
    return &instance;
}

}  // namespace Graphics
