// What the floors above the system ask of the store platform: unlocking an
// achievement, the platform's game language and whether the user's country
// gets the regional title variant. The platform layer installs itself when
// it starts (tests that start it get it too); until then every call gives
// the answer of a platform that is not up, which is what the platform
// itself answers before it starts: nothing is unlocked, no language, no
// regional variant.
//
// Thread rules: installed on the main thread before the game threads start;
// read on the update and render threads.
#pragma once
#include <cstdint>

namespace System {

struct PlatformServices {
    // Unlocks the achievement of a table index (an index outside the table
    // does nothing).
    void (*unlockAchievement)(int32_t index) = nullptr;
    // The game language name ("japanese", "french", ...) or null.
    const char* (*gameLanguage)() = nullptr;
    bool (*isRegionalTitleVariant)() = nullptr;
};

void SetPlatformServices(const PlatformServices& services);

// The services as the game calls them.
void UnlockPlatformAchievement(int32_t index);
const char* GetPlatformGameLanguage();  // null
bool IsPlatformRegionalTitleVariant();  // false

}  // namespace System
