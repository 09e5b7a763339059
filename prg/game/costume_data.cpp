#include "game/costume_data.h"

#include <atomic>

namespace Game {
namespace {

std::atomic<bool> g_ready{false};

}  // namespace

void InitializeCostumeData()
{
    g_ready.store(true, std::memory_order_release);
}

void ReleaseCostumeData()
{
    g_ready.store(false, std::memory_order_release);
}

bool IsCostumeDataReady()
{
    return g_ready.load(std::memory_order_acquire);
}

}  // namespace Game
