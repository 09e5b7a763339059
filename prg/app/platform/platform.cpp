#include "app/platform/platform.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <new>

#include "app/platform/achievement_table.h"
#include "app/platform/steam_achievements.h"
#include "host/store/store.h"
#include "system/platform/platform_services.h"

namespace System {
namespace {

// Countries whose users get the regional title variant (two-letter codes,
// compared as whole strings).
constexpr const char* kRegionalCountries[] = {"US", "CA", "MX", "VE", "CO", "EC", "PE", "CL",
                                              "AR", "PY", "BO", "UY", "BR", "SR", "CN", "TW"};

// Published on the main thread before the game threads start; taken back on
// the render thread after the update thread has ended.
std::atomic<CSteamAchievements*> g_achievements{nullptr};
// Written on the main thread before the game threads start, read by any.
std::atomic<bool> g_regionalTitleVariant{false};
// Set by the completion check on the update or render thread.
std::atomic<bool> g_completionMark{false};
// Installed while the application object is built, called on the update thread.
std::atomic<StatsReadyHook> g_statsReadyHook{nullptr};

bool IsRegionalCountry(const char* country)
{
    if (country == nullptr)
        return false;
    for (const char* code : kRegionalCountries)
        if (std::strcmp(country, code) == 0)
            return true;
    return false;
}

// The number of achievements the platform reports, limited to the table: a
// platform that defines more must not make us read past its end.
int32_t TableAchievementCount(const host::store::UserStats* userStats)
{
    if (userStats == nullptr)
        return 0;
    return static_cast<int32_t>(
        std::min<uint32_t>(userStats->GetAchievementCount(), kAchievementCount));
}

bool IsAchieved(const host::store::UserStats* userStats, const char* apiName)
{
    bool achieved = false;
    return userStats != nullptr && userStats->GetAchievement(apiName, &achieved) && achieved;
}

// Sets the achievement and stores the statistics; the next pass requests the
// stats again.
void SetAndStore(host::store::UserStats* userStats, const char* apiName)
{
    if (userStats != nullptr)
        userStats->SetAchievement(apiName);
    if (CSteamAchievements* client = g_achievements.load(std::memory_order_acquire))
        client->ClearStatsRequested();
    if (userStats != nullptr)
        userStats->StoreStats();
}

}  // namespace

bool InitializePlatform()
{
    // The floors below ask the platform through the system's services; each
    // of these answers "nothing" while the platform is not up, as the
    // services do before they are installed.
    PlatformServices services;
    services.unlockAchievement = [](int32_t index) { UnlockAchievement(index); };
    services.gameLanguage = &GetGameLanguage;
    services.isRegionalTitleVariant = &IsRegionalTitleVariant;
    SetPlatformServices(services);
    return host::store::Init();
}

void StartPlatformCallbacks()
{
    if (g_achievements.load(std::memory_order_acquire) == nullptr) {
        CSteamAchievements* client = new (std::nothrow) CSteamAchievements();
        g_achievements.store(client, std::memory_order_release);
    }
    if (const host::store::Utils* utils = host::store::GetUtils()) {
        if (IsRegionalCountry(utils->GetIpCountry()))
            g_regionalTitleVariant.store(true, std::memory_order_release);
    }
}

void InitializeAchievements()
{
    const host::store::UserStats* userStats = host::store::GetUserStats();
    const int32_t count = TableAchievementCount(userStats);
    for (int32_t index = 0; index < count; ++index) {
        AchievementEntry* entry = GetAchievementEntry(index);
        std::snprintf(entry->displayName, sizeof(entry->displayName), "%s",
                      userStats->GetAchievementDisplayAttribute(entry->apiName, "name"));
        std::snprintf(entry->description, sizeof(entry->description), "%s",
                      userStats->GetAchievementDisplayAttribute(entry->apiName, "desc"));
        entry->achieved = IsAchieved(userStats, entry->apiName) ? 1 : 0;
    }
    g_statsReadyHook.store(&CheckCollectAllAchievement, std::memory_order_release);
    CheckCollectAllAchievement();
}

void RunPlatformCallbacks()
{
    host::store::RunCallbacks();
    CSteamAchievements* client = g_achievements.load(std::memory_order_acquire);
    if (client != nullptr && client->TickStatsReady()) {
        if (StatsReadyHook hook = g_statsReadyHook.load(std::memory_order_acquire))
            hook();
    }
}

bool UnlockAchievement(int32_t index)
{
    const AchievementEntry* entry = GetAchievementEntry(index);
    // An index outside the table names no achievement.
    if (entry == nullptr)
        return false;
    if (g_achievements.load(std::memory_order_acquire) != nullptr)
        SetAndStore(host::store::GetUserStats(), entry->apiName);
    CheckCollectAllAchievement();
    return false;
}

const char* GetGameLanguage()
{
    const host::store::Apps* apps = host::store::GetApps();
    return apps != nullptr ? apps->GetCurrentGameLanguage() : nullptr;
}

bool IsRegionalTitleVariant()
{
    return g_regionalTitleVariant.load(std::memory_order_acquire);
}

void ShutdownPlatform()
{
    host::store::Shutdown();
    CSteamAchievements* client = g_achievements.exchange(nullptr, std::memory_order_acq_rel);
    if (client != nullptr) {
        client->UnregisterCallbacks();
        delete client;
    }
}

void CheckCollectAllAchievement()
{
    if (g_completionMark.load(std::memory_order_acquire))
        return;
    host::store::UserStats* userStats = host::store::GetUserStats();
    const int32_t count = TableAchievementCount(userStats);
    if (count <= 0)
        return;
    int32_t achieved = 0;
    for (int32_t index = 0; index < count; ++index)
        if (IsAchieved(userStats, GetAchievementEntry(index)->apiName))
            ++achieved;
    if (achieved == kAchievementCount) {
        g_completionMark.store(true, std::memory_order_release);
    } else if (achieved == kAchievementCount - 1) {
        SetAndStore(userStats, GetAchievementEntry(0)->apiName);
        g_completionMark.store(true, std::memory_order_release);
    }
}

void SetStatsReadyHook(StatsReadyHook hook)
{
    g_statsReadyHook.store(hook, std::memory_order_release);
}

CSteamAchievements* GetSteamAchievements()
{
    return g_achievements.load(std::memory_order_acquire);
}

void ResetPlatform()
{
    ShutdownPlatform();
    g_regionalTitleVariant.store(false, std::memory_order_release);
    g_completionMark.store(false, std::memory_order_release);
    g_statsReadyHook.store(nullptr, std::memory_order_release);
    ClearAchievementTable();
}

}  // namespace System
