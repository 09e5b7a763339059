// Scripting the local store from tests: who is logged on, which interfaces
// exist, how many achievements there are and which are achieved from the
// start, which calls fail, the language and country; and the log of calls.
//
// The script lasts until ResetScript. The catalogue, the preset flags, the
// language and the country are taken at Init; everything else is read at
// each call, so a test can log the user on or make calls fail midway.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace host::store {

struct Script {
    bool failInit = false;
    bool loggedOn = true;
    bool userMissing = false;
    bool userStatsMissing = false;
    bool utilsMissing = false;
    bool appsMissing = false;
    // The number of achievements; unset: the application's own.
    std::optional<uint32_t> achievementCount;
    // Indices achieved from the start, on top of the file's.
    std::vector<uint32_t> presetAchieved;
    bool failRequestCurrentStats = false;
    bool failSetAchievement = false;
    bool failStoreStats = false;  // StoreStats itself returns false
    bool failWrite = false;       // StoreStats accepts, the write then fails
    // Unset: from LANG.
    std::optional<std::string> language;
    std::optional<std::string> country;
};

void SetScript(const Script& script);
// Back to the unscripted store; also clears the call log.
void ResetScript();

// The calls made since the last TakeCallLog, one line each:
// "Init", "Shutdown", "Register 1101", "Unregister 1101", "RequestCurrentStats",
// "SetAchievement NAME", "StoreStats", "Deliver 1102". RunCallbacks itself and
// plain reads are not logged.
std::vector<std::string> TakeCallLog();

// Marks an achievement achieved and stored behind the game's back, as an
// unlock on another device would. False for an unknown name.
bool SetAchievedExternally(const char* name);

// The path of the achievements file, as the store uses it (empty when no
// user folder is known).
std::string GetStatsFilePath();

}  // namespace host::store
