#include "app/platform/steam_achievements.h"

#include "host/store/store.h"

namespace System {

CSteamAchievements::CSteamAchievements()
    : m_callbackUserStatsReceived(this, &CSteamAchievements::OnUserStatsReceived),
      m_callbackUserStatsStored(this, &CSteamAchievements::OnUserStatsStored),
      m_callbackAchievementStored(this, &CSteamAchievements::OnAchievementStored)
{
    m_callbackUserStatsReceived.Register();
    m_callbackUserStatsStored.Register();
    m_callbackAchievementStored.Register();
    if (host::store::Utils* utils = host::store::GetUtils())
        m_gameId = utils->GetAppId() & kGameIdMask;
    m_user = host::store::GetUser();
    m_userStats = host::store::GetUserStats();
}

CSteamAchievements::~CSteamAchievements()
{
    UnregisterCallbacks();
}

void CSteamAchievements::UnregisterCallbacks()
{
    m_callbackAchievementStored.Unregister();
    m_callbackUserStatsStored.Unregister();
    m_callbackUserStatsReceived.Unregister();
}

bool CSteamAchievements::TickStatsReady()
{
    if (!m_statsRequested.load(std::memory_order_relaxed)) {
        if (m_userStats != nullptr && m_user != nullptr && m_user->IsLoggedOn()) {
            const bool requested = m_userStats->RequestCurrentStats();
            m_statsRequested.store(requested, std::memory_order_relaxed);
            if (requested)
                m_statsReadyCountdown = kStatsReadyDelayPasses;
        }
    }
    if (m_statsReadyCountdown < 1)
        return false;
    return --m_statsReadyCountdown == 0;
}

void CSteamAchievements::OnUserStatsReceived(const host::store::StatsReceived&)
{
}

void CSteamAchievements::OnUserStatsStored(const host::store::StatsStored&)
{
    m_statsReadyCountdown = kStatsReadyDelayPasses;
}

void CSteamAchievements::OnAchievementStored(const host::store::AchievementStored&)
{
    m_statsReadyCountdown = kStatsReadyDelayPasses;
}

}  // namespace System
