#include "host/store/app_catalogue.h"

namespace host::store {
namespace {

// The application's achievements come in two groups.
constexpr uint32_t kFirstGroupSize = 32;

std::string AppAchievementName(uint32_t index)
{
    if (index < kFirstGroupSize)
        return "NEW_ACHIEVEMENT_1_" + std::to_string(index);
    return "NEW_ACHIEVEMENT_2_" + std::to_string(index - kFirstGroupSize);
}

}  // namespace

std::vector<AchievementDefinition> MakeAchievementCatalogue(uint32_t count)
{
    std::vector<AchievementDefinition> catalogue;
    catalogue.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        AchievementDefinition definition;
        definition.name = i < kAppAchievementCount
                              ? AppAchievementName(i)
                              : "EXTRA_ACHIEVEMENT_" + std::to_string(i - kAppAchievementCount);
        definition.displayName = definition.name;
        catalogue.push_back(std::move(definition));
    }
    return catalogue;
}

}  // namespace host::store
