#include "system/platform/platform_services.h"

#include <atomic>

namespace System {
namespace {

// Each pointer is published on the main thread before the game threads
// start and read by the update and render threads.
std::atomic<void (*)(int32_t)> g_unlockAchievement{nullptr};
std::atomic<const char* (*)()> g_gameLanguage{nullptr};
std::atomic<bool (*)()> g_isRegionalTitleVariant{nullptr};

}  // namespace

void SetPlatformServices(const PlatformServices& services)
{
    g_unlockAchievement.store(services.unlockAchievement, std::memory_order_release);
    g_gameLanguage.store(services.gameLanguage, std::memory_order_release);
    g_isRegionalTitleVariant.store(services.isRegionalTitleVariant, std::memory_order_release);
}

void UnlockPlatformAchievement(int32_t index)
{
    if (auto unlock = g_unlockAchievement.load(std::memory_order_acquire))
        unlock(index);
}

const char* GetPlatformGameLanguage()
{
    auto language = g_gameLanguage.load(std::memory_order_acquire);
    return language != nullptr ? language() : nullptr;
}

bool IsPlatformRegionalTitleVariant()
{
    auto regional = g_isRegionalTitleVariant.load(std::memory_order_acquire);
    return regional != nullptr && regional();
}

}  // namespace System
