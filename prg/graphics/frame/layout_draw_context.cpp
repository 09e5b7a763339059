#include "graphics/frame/layout_draw_context.h"

#include <atomic>

#include "graphics/frame/render_frame.h"
#include "graphics/renderer.h"

namespace Graphics {

namespace {

std::atomic<LayoutDrawContext::LayoutDrawer> g_layoutDrawer{nullptr};
// Lent together at start-up, before the render thread draws; the pair is
// read once per lock.
std::atomic<LayoutDrawContext::LayoutLock> g_layoutLock{nullptr};
std::atomic<LayoutDrawContext::LayoutLock> g_layoutUnlock{nullptr};
std::atomic<LayoutDrawContext::TextureBinder> g_textureBinder{nullptr};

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

void LayoutDrawContext::SetLayoutLock(LayoutLock lock, LayoutLock unlock)
{
    // A lock without its unlock (or the reverse) lends nothing.
    const bool pair = lock != nullptr && unlock != nullptr;
    g_layoutUnlock.store(pair ? unlock : nullptr, std::memory_order_release);
    g_layoutLock.store(pair ? lock : nullptr, std::memory_order_release);
}

void LayoutDrawContext::SetTextureBinder(TextureBinder binder)
{
    g_textureBinder.store(binder, std::memory_order_release);
}

bool LayoutDrawContext::BindTexture(qmgl::scl::CLayout* layout, qmgl::CTexture* texture, const char* entry,
                                    const char* pane)
{
    const TextureBinder binder = g_textureBinder.load(std::memory_order_acquire);
    return binder != nullptr && binder(layout, texture, entry, pane);
}

LayoutLockScope::LayoutLockScope() : m_unlock(g_layoutUnlock.load(std::memory_order_acquire))
{
    const LayoutDrawContext::LayoutLock lock = g_layoutLock.load(std::memory_order_acquire);
    if (lock == nullptr || m_unlock == nullptr)
        m_unlock = nullptr;
    else
        lock();
}

LayoutLockScope::~LayoutLockScope()
{
    if (m_unlock != nullptr)
        m_unlock();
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
