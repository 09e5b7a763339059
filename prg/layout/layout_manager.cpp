#include "layout/layout_manager.h"

#include <atomic>

#include "layout/layout_draw_contexts.h"

namespace Layout {
namespace {

LayoutManager g_layoutManager;
std::atomic<LayoutManager*> g_instance{nullptr};

}  // namespace

LayoutManager* LayoutManager::GetInstance()
{
    return g_instance.load(std::memory_order_acquire);
}

void CreateLayoutManager()
{
    g_layoutManager = LayoutManager();
    g_instance.store(&g_layoutManager, std::memory_order_release);
}

void ReleaseLayoutManager()
{
    g_instance.store(nullptr, std::memory_order_release);
}

void BeginLayoutStep(Graphics::RenderFrame* /*frame*/)
{
    if (LayoutManager* manager = LayoutManager::GetInstance())
        ++manager->m_steps;
}

void EndLayoutStep()
{
}

void UpdateDrawContexts(Graphics::RenderFrame* frame)
{
    if (LayoutManager* manager = LayoutManager::GetInstance())
        InstallLayoutDrawContext(frame, manager->GetDrawContextKind());
}

void CreateInputWaitState()
{
}

void UpdateInputWait()
{
}

}  // namespace Layout
