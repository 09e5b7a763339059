// The local store: one state object behind one lock. Callbacks are queued by
// the calls that cause them and delivered by RunCallbacks outside the lock,
// so a receiver may call the store again.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <variant>
#include <vector>

#include "host/os/debug_output.h"
#include "host/os/file/user_folder.h"
#include "host/store/app_catalogue.h"
#include "host/store/stats_file.h"
#include "host/store/store.h"
#include "host/store/store_callbacks.h"
#include "host/store/store_locale.h"
#include "host/store/store_script.h"

namespace host::store {
namespace {

// The file in the user folder that holds the user's achievements.
constexpr const char* kStatsFileName = "store_stats.dat";

struct Achievement {
    AchievementDefinition definition;
    bool achieved = false;
    bool stored = false;  // achieved as the file holds it
};

using Payload = std::variant<StatsReceived, StatsStored, AchievementStored>;

struct Registration {
    CallbackReceiver* receiver;
    CallbackKind kind;
};

struct State {
    std::mutex lock;
    // Everything below is guarded by `lock`.
    Script script;
    bool scripted = false;  // the call log is kept only for tests
    bool started = false;
    std::vector<Achievement> achievements;
    std::string statsPath;
    std::string language;
    std::string country;
    std::deque<Payload> queue;
    std::vector<Registration> receivers;
    std::vector<std::string> log;

    void Log(std::string line)
    {
        if (scripted)
            log.push_back(std::move(line));
    }
    Achievement* Find(const char* name)
    {
        if (name == nullptr)
            return nullptr;
        for (Achievement& achievement : achievements)
            if (achievement.definition.name == name)
                return &achievement;
        return nullptr;
    }
};

State& TheState()
{
    static State state;
    return state;
}

User g_user;
UserStats g_userStats;
Utils g_utils;
Apps g_apps;

std::string StatsFilePathNow()
{
    std::string folder;
    if (!host::os::GetUserFolder(&folder))
        return std::string();
    return folder + "/" + kStatsFileName;
}

CallbackKind KindOf(const Payload& payload)
{
    return std::visit([](const auto& record) { return record.kKind; }, payload);
}

void LoadAchievements(State& state)
{
    std::vector<StatsRecord> records;
    const StatsFileStatus status = state.statsPath.empty()
                                       ? StatsFileStatus::kMissing
                                       : LoadStatsFile(state.statsPath, &records);
    if (status == StatsFileStatus::kMalformed)
        host::os::OutputDebugText("store: the achievements file is malformed; starting empty\n");
    for (const StatsRecord& record : records) {
        if (Achievement* achievement = state.Find(record.name.c_str())) {
            achievement->achieved = record.achieved;
            achievement->stored = record.achieved;
        }
    }
}

}  // namespace

bool Init()
{
    State& state = TheState();
    std::lock_guard<std::mutex> guard(state.lock);
    state.Log("Init");
    if (state.script.failInit)
        return false;
    if (state.started)
        return true;

    const uint32_t count =
        std::min(state.script.achievementCount.value_or(kAppAchievementCount), kMaxStatsRecords);
    state.achievements.clear();
    for (AchievementDefinition& definition : MakeAchievementCatalogue(count))
        state.achievements.push_back(Achievement{std::move(definition), false, false});
    state.statsPath = StatsFilePathNow();
    LoadAchievements(state);
    for (uint32_t index : state.script.presetAchieved)
        if (index < state.achievements.size())
            state.achievements[index].achieved = state.achievements[index].stored = true;

    const char* locale = std::getenv("LANG");
    state.language = state.script.language.value_or(GameLanguageFromLocale(locale));
    if (state.script.country) {
        state.country = *state.script.country;
    } else {
        char country[3] = {};
        CountryFromLocale(locale, country);
        state.country = country;
    }
    state.queue.clear();
    state.started = true;
    return true;
}

void Shutdown()
{
    State& state = TheState();
    std::lock_guard<std::mutex> guard(state.lock);
    state.Log("Shutdown");
    state.started = false;
    state.queue.clear();
}

bool IsStarted()
{
    State& state = TheState();
    std::lock_guard<std::mutex> guard(state.lock);
    return state.started;
}

void RunCallbacks()
{
    State& state = TheState();
    std::deque<Payload> pending;
    {
        std::lock_guard<std::mutex> guard(state.lock);
        pending.swap(state.queue);
    }
    std::vector<CallbackReceiver*> targets;
    for (const Payload& payload : pending) {
        const CallbackKind kind = KindOf(payload);
        targets.clear();
        {
            std::lock_guard<std::mutex> guard(state.lock);
            state.Log("Deliver " + std::to_string(static_cast<int32_t>(kind)));
            for (const Registration& registration : state.receivers)
                if (registration.kind == kind)
                    targets.push_back(registration.receiver);
        }
        for (CallbackReceiver* receiver : targets)
            std::visit([receiver](const auto& record) { receiver->Deliver(&record); }, payload);
    }
}

void RegisterCallback(CallbackReceiver* receiver, CallbackKind kind)
{
    if (receiver == nullptr)
        return;
    State& state = TheState();
    std::lock_guard<std::mutex> guard(state.lock);
    state.Log("Register " + std::to_string(static_cast<int32_t>(kind)));
    for (Registration& registration : state.receivers) {
        if (registration.receiver == receiver) {
            registration.kind = kind;
            return;
        }
    }
    state.receivers.push_back(Registration{receiver, kind});
}

void UnregisterCallback(CallbackReceiver* receiver)
{
    State& state = TheState();
    std::lock_guard<std::mutex> guard(state.lock);
    for (auto it = state.receivers.begin(); it != state.receivers.end(); ++it) {
        if (it->receiver == receiver) {
            state.Log("Unregister " + std::to_string(static_cast<int32_t>(it->kind)));
            state.receivers.erase(it);
            return;
        }
    }
}

bool User::IsLoggedOn() const
{
    State& state = TheState();
    std::lock_guard<std::mutex> guard(state.lock);
    return state.started && state.script.loggedOn;
}

bool UserStats::RequestCurrentStats()
{
    State& state = TheState();
    std::lock_guard<std::mutex> guard(state.lock);
    state.Log("RequestCurrentStats");
    if (!state.started || !state.script.loggedOn || state.script.failRequestCurrentStats)
        return false;
    state.queue.push_back(StatsReceived{kLocalAppId, StoreResult::kOk});
    return true;
}

bool UserStats::GetAchievement(const char* name, bool* achieved) const
{
    State& state = TheState();
    std::lock_guard<std::mutex> guard(state.lock);
    const Achievement* achievement = state.started ? state.Find(name) : nullptr;
    if (achievement == nullptr || achieved == nullptr)
        return false;
    *achieved = achievement->achieved;
    return true;
}

bool UserStats::SetAchievement(const char* name)
{
    State& state = TheState();
    std::lock_guard<std::mutex> guard(state.lock);
    state.Log(std::string("SetAchievement ") + (name != nullptr ? name : "(null)"));
    Achievement* achievement = state.started ? state.Find(name) : nullptr;
    if (achievement == nullptr || state.script.failSetAchievement)
        return false;
    achievement->achieved = true;
    return true;
}

bool UserStats::StoreStats()
{
    State& state = TheState();
    std::lock_guard<std::mutex> guard(state.lock);
    state.Log("StoreStats");
    if (!state.started || state.script.failStoreStats)
        return false;
    std::vector<StatsRecord> records;
    records.reserve(state.achievements.size());
    for (const Achievement& achievement : state.achievements)
        records.push_back(StatsRecord{achievement.definition.name, achievement.achieved});
    const bool written = !state.script.failWrite && !state.statsPath.empty() &&
                         SaveStatsFile(state.statsPath, records);
    if (written) {
        for (Achievement& achievement : state.achievements) {
            if (achievement.achieved && !achievement.stored) {
                AchievementStored stored;
                stored.gameId = kLocalAppId;
                std::snprintf(stored.name, sizeof(stored.name), "%s",
                              achievement.definition.name.c_str());
                state.queue.push_back(stored);
            }
            achievement.stored = achievement.achieved;
        }
    }
    state.queue.push_back(
        StatsStored{kLocalAppId, written ? StoreResult::kOk : StoreResult::kFail});
    return true;
}

const char* UserStats::GetAchievementDisplayAttribute(const char* name, const char* key) const
{
    State& state = TheState();
    std::lock_guard<std::mutex> guard(state.lock);
    const Achievement* achievement = state.started ? state.Find(name) : nullptr;
    if (achievement == nullptr || key == nullptr)
        return "";
    if (std::strcmp(key, "name") == 0)
        return achievement->definition.displayName.c_str();
    if (std::strcmp(key, "desc") == 0)
        return achievement->definition.description.c_str();
    return "";
}

uint32_t UserStats::GetAchievementCount() const
{
    State& state = TheState();
    std::lock_guard<std::mutex> guard(state.lock);
    return state.started ? static_cast<uint32_t>(state.achievements.size()) : 0;
}

const char* UserStats::GetAchievementName(uint32_t index) const
{
    State& state = TheState();
    std::lock_guard<std::mutex> guard(state.lock);
    if (!state.started || index >= state.achievements.size())
        return nullptr;
    return state.achievements[index].definition.name.c_str();
}

const char* Utils::GetIpCountry() const
{
    State& state = TheState();
    std::lock_guard<std::mutex> guard(state.lock);
    return state.started ? state.country.c_str() : "";
}

uint32_t Utils::GetAppId() const
{
    State& state = TheState();
    std::lock_guard<std::mutex> guard(state.lock);
    return state.started ? kLocalAppId : 0;
}

const char* Apps::GetCurrentGameLanguage() const
{
    State& state = TheState();
    std::lock_guard<std::mutex> guard(state.lock);
    return state.started ? state.language.c_str() : "";
}

User* GetUser()
{
    State& state = TheState();
    std::lock_guard<std::mutex> guard(state.lock);
    return state.started && !state.script.userMissing ? &g_user : nullptr;
}

UserStats* GetUserStats()
{
    State& state = TheState();
    std::lock_guard<std::mutex> guard(state.lock);
    return state.started && !state.script.userStatsMissing ? &g_userStats : nullptr;
}

Utils* GetUtils()
{
    State& state = TheState();
    std::lock_guard<std::mutex> guard(state.lock);
    return state.started && !state.script.utilsMissing ? &g_utils : nullptr;
}

Apps* GetApps()
{
    State& state = TheState();
    std::lock_guard<std::mutex> guard(state.lock);
    return state.started && !state.script.appsMissing ? &g_apps : nullptr;
}

void SetScript(const Script& script)
{
    State& state = TheState();
    std::lock_guard<std::mutex> guard(state.lock);
    state.script = script;
    state.scripted = true;
}

void ResetScript()
{
    State& state = TheState();
    std::lock_guard<std::mutex> guard(state.lock);
    state.script = Script{};
    state.scripted = false;
    state.log.clear();
}

std::vector<std::string> TakeCallLog()
{
    State& state = TheState();
    std::lock_guard<std::mutex> guard(state.lock);
    std::vector<std::string> log;
    log.swap(state.log);
    return log;
}

bool SetAchievedExternally(const char* name)
{
    State& state = TheState();
    std::lock_guard<std::mutex> guard(state.lock);
    Achievement* achievement = state.Find(name);
    if (achievement == nullptr)
        return false;
    achievement->achieved = achievement->stored = true;
    return true;
}

std::string GetStatsFilePath()
{
    return StatsFilePathNow();
}

}  // namespace host::store
