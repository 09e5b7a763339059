// CSteamAchievements: the game's client of the platform's user statistics.
// It holds the three callback bindings, the game id, the user and user-stats
// interfaces, and drives the stats-ready tick: after each request for the
// current stats (and after each store) the stats are taken as ready 60
// update passes later.
//
// Thread rules: built on the main thread before the game threads start;
// TickStatsReady and the callbacks run on the update thread; unlocks on the
// update or render thread clear the stats-requested flag; released on the
// render thread after the update thread has ended.
#pragma once
#include <atomic>
#include <cstdint>

#include "host/store/store_callbacks.h"

namespace host::store {
class User;
class UserStats;
}  // namespace host::store

namespace System {

// Update passes from a stats request (or a store) to the stats-ready event.
constexpr int32_t kStatsReadyDelayPasses = 60;
// The game id is the application id's low 24 bits.
constexpr uint64_t kGameIdMask = 0xFFFFFF;

class CSteamAchievements {
public:
    // Registers the callbacks (stats received, stats stored, achievement
    // stored), reads the application id and takes the interfaces.
    CSteamAchievements();
    // Unregisters whatever is still registered.
    ~CSteamAchievements();
    CSteamAchievements(const CSteamAchievements&) = delete;
    CSteamAchievements& operator=(const CSteamAchievements&) = delete;

    // Achievement stored, stats stored, stats received, in this order.
    void UnregisterCallbacks();

    // One update pass: requests the current stats when none are requested and
    // the user is logged on, then counts down. True on the pass the stats
    // become ready.
    bool TickStatsReady();

    // Makes the next pass request the stats again.
    void ClearStatsRequested() { m_statsRequested.store(false, std::memory_order_relaxed); }

    uint64_t GetGameId() const { return m_gameId; }
    bool IsStatsRequested() const { return m_statsRequested.load(std::memory_order_relaxed); }
    int32_t GetStatsReadyCountdown() const { return m_statsReadyCountdown; }

private:
    void OnUserStatsReceived(const host::store::StatsReceived& result);
    void OnUserStatsStored(const host::store::StatsStored& result);
    void OnAchievementStored(const host::store::AchievementStored& result);

    host::store::Callback<CSteamAchievements, host::store::StatsReceived> m_callbackUserStatsReceived;
    host::store::Callback<CSteamAchievements, host::store::StatsStored> m_callbackUserStatsStored;
    host::store::Callback<CSteamAchievements, host::store::AchievementStored>
        m_callbackAchievementStored;
    uint64_t m_gameId = 0;
    host::store::User* m_user = nullptr;
    host::store::UserStats* m_userStats = nullptr;
    // Set by the tick on the update thread, cleared by unlocks on the update
    // or render thread; a lost race only costs or saves one request.
    std::atomic<bool> m_statsRequested{false};
    // Update thread only (the tick and the callbacks it runs).
    int32_t m_statsReadyCountdown = 0;
};

}  // namespace System
