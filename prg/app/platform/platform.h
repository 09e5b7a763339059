// The platform layer: starts and stops the store platform, runs its callbacks
// once per update pass, keeps the achievement table, unlocks achievements by
// table index, grants the completion achievement (entry 0, for having all the
// others), reports the platform's game language and sets the regional title
// variant from the user's country.
//
// Thread rules: InitializePlatform and StartPlatformCallbacks on the main
// thread before the game threads start; InitializeAchievements while the
// application object is built; RunPlatformCallbacks on the update thread;
// UnlockAchievement on the update or render thread; ShutdownPlatform on the
// render thread after the update thread has ended. No thread of its own.
#pragma once
#include <cstdint>

namespace System {

class CSteamAchievements;

// Starts the store platform and installs it as the system's platform
// services. False ends the program before anything is built.
bool InitializePlatform();

// Builds the achievements client and sets the regional title variant from
// the user's country.
void StartPlatformCallbacks();

// Fills the achievement table from the platform, installs the completion
// check as the stats-ready hook and runs the check once.
void InitializeAchievements();

// The platform's callbacks, then the stats-ready tick (and its hook).
void RunPlatformCallbacks();

// Unlocks the achievement of a table index (0-38) and stores the statistics,
// then runs the completion check. An index outside the table does nothing.
// Repeated calls are harmless. Returns false.
bool UnlockAchievement(int32_t index);

// The platform's game language name ("japanese", "french", ...), or null when
// the platform offers none.
const char* GetGameLanguage();

// Set when the user's country is one of the regional variant's countries.
bool IsRegionalTitleVariant();

// Stops the store platform and releases the achievements client.
void ShutdownPlatform();

// Grants entry 0 when every other achievement is achieved; marks the table
// complete once all are. Does nothing once the mark is set.
void CheckCollectAllAchievement();

// Called on the pass the stats become ready.
using StatsReadyHook = void (*)();
void SetStatsReadyHook(StatsReadyHook hook);

// The achievements client, or null before StartPlatformCallbacks and after
// ShutdownPlatform.
CSteamAchievements* GetSteamAchievements();

// Shuts the platform down and forgets the completion mark, the regional
// variant, the hook and the table: the state before start-up, for tests.
void ResetPlatform();

}  // namespace System
