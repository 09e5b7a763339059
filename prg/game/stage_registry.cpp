#include "game/stage_registry.h"

#include <atomic>

namespace Game {
namespace {

std::atomic<bool> g_ready{false};

}  // namespace

void InitializeStageRegistry()
{
    g_ready.store(true, std::memory_order_release);
}

void ReleaseStageRegistry()
{
    g_ready.store(false, std::memory_order_release);
}

bool IsStageRegistryReady()
{
    return g_ready.load(std::memory_order_acquire);
}

}  // namespace Game
