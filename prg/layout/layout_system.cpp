#include "layout/layout_system.h"

#include <atomic>

namespace Layout {
namespace {

std::atomic<bool> g_ready{false};

}  // namespace

void InitializeLayoutSystem(Graphics::Renderer* /*renderer*/)
{
    g_ready.store(true, std::memory_order_release);
}

void ReleaseLayoutSystem()
{
    g_ready.store(false, std::memory_order_release);
}

bool IsLayoutSystemReady()
{
    return g_ready.load(std::memory_order_acquire);
}

}  // namespace Layout
