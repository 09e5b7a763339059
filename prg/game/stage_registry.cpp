#include "game/stage_registry.h"

#include <atomic>

namespace Game {
namespace {

std::atomic<bool> g_stagesReady{false};

}  // namespace

void InitializeStageRegistry()
{
    g_stagesReady.store(true, std::memory_order_release);
}

void ReleaseStageRegistry()
{
    g_stagesReady.store(false, std::memory_order_release);
}

bool IsStageRegistryReady()
{
    return g_stagesReady.load(std::memory_order_acquire);
}

}  // namespace Game
