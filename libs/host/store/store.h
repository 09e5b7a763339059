// The store platform as this system uses it: a local stand-in. Start-up
// succeeds; the user's achievements live in a file in the user folder and
// reach the disk on StoreStats; the game language and the user's country come
// from the locale (LANG); results come back as callbacks (store_callbacks.h).
//
// Thread rules: every call may come from any thread (the store guards its
// state with one lock); callbacks are delivered only inside RunCallbacks.
// The interfaces live as long as the process; their calls answer with the
// failure values while the store is not started.
#pragma once
#include <cstdint>

namespace host::store {

// False when the store cannot start (only when a test scripts it).
bool Init();
// Drops undelivered callbacks; nothing is written that StoreStats did not.
void Shutdown();
bool IsStarted();
// Delivers the queued callbacks, oldest first, to the receivers registered
// for their kinds.
void RunCallbacks();

class User {
public:
    bool IsLoggedOn() const;
};

class UserStats {
public:
    // Asks for the user's statistics; a StatsReceived follows. False when not
    // logged on.
    bool RequestCurrentStats();
    // False when the name is unknown.
    bool GetAchievement(const char* name, bool* achieved) const;
    // Sets it in memory; StoreStats makes it last.
    bool SetAchievement(const char* name);
    // Writes the achievements to the file; a StatsStored follows (with the
    // result of the write), and an AchievementStored for each newly stored one.
    bool StoreStats();
    // "name" or "desc" of an achievement; "" for an unknown name or key.
    const char* GetAchievementDisplayAttribute(const char* name, const char* key) const;
    uint32_t GetAchievementCount() const;
    // The API name of achievement `index`, or null past the count.
    const char* GetAchievementName(uint32_t index) const;
};

class Utils {
public:
    // Two upper-case letters, or "" when unknown.
    const char* GetIpCountry() const;
    uint32_t GetAppId() const;
};

class Apps {
public:
    const char* GetCurrentGameLanguage() const;
};

// Null while the store is not started or when a test removed the interface.
User* GetUser();
UserStats* GetUserStats();
Utils* GetUtils();
Apps* GetApps();

}  // namespace host::store
