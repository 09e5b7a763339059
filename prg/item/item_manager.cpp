#include "item/item_manager.h"

#include <atomic>

namespace Game {
namespace {

std::atomic<bool> g_ready{false};

}  // namespace

void InitializeItemManager()
{
    g_ready.store(true, std::memory_order_release);
}

void ReleaseItemManager()
{
    g_ready.store(false, std::memory_order_release);
}

bool IsItemManagerReady()
{
    return g_ready.load(std::memory_order_acquire);
}

}  // namespace Game
