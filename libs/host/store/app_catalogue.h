// What the store knows of this application: its id and the achievements it
// defines. The local store has no texts of its own for the achievements: an
// achievement's display name is its API name and its description is empty.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace host::store {

// The application id the local store reports.
constexpr uint32_t kLocalAppId = 100001;
// Achievements the application defines.
constexpr uint32_t kAppAchievementCount = 39;

struct AchievementDefinition {
    std::string name;         // API name
    std::string displayName;  // "name" attribute
    std::string description;  // "desc" attribute
};

// `count` definitions: the application's own first, in order, then (for a
// larger count, which only tests ask for) made-up ones "EXTRA_ACHIEVEMENT_n".
std::vector<AchievementDefinition> MakeAchievementCatalogue(uint32_t count);

}  // namespace host::store
