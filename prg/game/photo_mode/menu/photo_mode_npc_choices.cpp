#include "game/photo_mode/menu/photo_mode_npc_choices.h"

#include <algorithm>

#include "character/character_queries.h"
#include "character/character_types.h"
#include "game/story/story_manager.h"
#include "layout/screen_data/ghost_data_manager.h"

namespace Game::PhotoMode {
namespace {

// The two ghost catalogue entries of one ghost: either registered unlocks both.
constexpr int32_t kTwinEntryA = 254;
constexpr int32_t kTwinEntryB = 255;
// Types that also need ghost category kLastCategory complete, and the
// type that needs category kMiddleCategory.
constexpr int32_t kFirstLastCategoryType = 69;
constexpr int32_t kFinalLastCategoryType = 71;
constexpr int32_t kMiddleCategoryType = 60;
constexpr int32_t kMiddleCategory = 2;
constexpr int32_t kLastCategory = 3;
constexpr int32_t kCompletePercent = 100;

bool IsCategoryComplete(int32_t category)
{
    return Layout::GhostDataManager::GetCompletionPercent(category) >= kCompletePercent;
}

bool IsGhostEntryRegistered(int32_t entry)
{
    if (entry == kTwinEntryA || entry == kTwinEntryB)
        return Layout::GhostDataManager::IsEntryRegistered(kTwinEntryA) ||
               Layout::GhostDataManager::IsEntryRegistered(kTwinEntryB);
    return Layout::GhostDataManager::IsEntryRegistered(entry);
}

// Story progress or the ghost catalogue alone.
bool IsUnlockedByProgress(const PhotoModeNpcRow& row)
{
    if (row.storyRecord != kNoStoryRecord) {
        const Story::StoryManager* story = Story::StoryManager::GetInstance();
        return story != nullptr && story->HasProgressRecord(row.storyRecord);
    }
    const auto type = static_cast<uint32_t>(row.characterType);
    if (Character::HasTraitBit1(type))
        return IsGhostEntryRegistered(Character::GetGhostEntryNumber(type));
    return true;
}

}  // namespace

bool IsNpcRowUnlocked(const PhotoModeNpcRow& row, int32_t companionType)
{
    const bool companion = companionType != kNoNpcType && row.characterType == companionType;
    const bool unlocked = companion || IsUnlockedByProgress(row);
    if (row.characterType >= kFirstLastCategoryType && row.characterType <= kFinalLastCategoryType)
        return unlocked && IsCategoryComplete(kLastCategory);
    if (row.characterType == kMiddleCategoryType)
        return unlocked && IsCategoryComplete(kMiddleCategory);
    return unlocked;
}

std::vector<const PhotoModeNpcRow*> BuildNpcChoices(const NpcChoiceScene& scene)
{
    std::vector<const PhotoModeNpcRow*> choices{nullptr};
    const PhotoModeNpcRow* table = GetPhotoModeNpcTable();
    for (size_t i = 0; i < kPhotoModeNpcRowCount; ++i) {
        const PhotoModeNpcRow& row = table[i];
        if (row.characterType == scene.playerType)
            continue;
        if (std::find(scene.sceneTypes.begin(), scene.sceneTypes.end(), row.characterType) != scene.sceneTypes.end())
            continue;
        if (IsNpcRowUnlocked(row, scene.companionType))
            choices.push_back(&row);
    }
    return choices;
}

int32_t CheckNpcChoice(const PhotoModeNpcRow* const chosen[], int32_t slot, const PhotoModeNpcRow* row)
{
    if (row == nullptr)
        return 0;
    const bool nonEnemy = Character::HasNoTraits(static_cast<uint32_t>(row->characterType));
    int32_t others = 0;
    for (int32_t j = 0; j < kPhotoModeNpcSlotCount; ++j) {
        if (j == slot || chosen[j] == nullptr)
            continue;
        if (nonEnemy && chosen[j]->characterType == row->characterType)
            return kNpcAlreadyPlacedMessage;
        others += chosen[j]->cost;
    }
    return others + row->cost > kNpcCostLimit ? kNpcCostExceededMessage : 0;
}

int32_t SumNpcCosts(const PhotoModeNpcRow* const chosen[])
{
    int32_t total = 0;
    for (int32_t j = 0; j < kPhotoModeNpcSlotCount; ++j)
        total += chosen[j] != nullptr ? chosen[j]->cost : 0;
    return total;
}

}  // namespace Game::PhotoMode
