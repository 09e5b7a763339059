#include "game/story/story_bank_queries.h"

#include "system/bank/bank_kinds.h"
#include "system/bank/character_bank_manager.h"

namespace Game::Story {
namespace {

// The instance the story's load sets are held under.
constexpr uint32_t kStoryInstance = 0;

}  // namespace

bool IsLoadSetInCharacterBank(int32_t loadSet)
{
    return CharacterBankManager::GetInstance()->IsLoadsetLoaded(loadSet, kStoryInstance);
}

bool IsLoadSetInStageBanks(int32_t loadSet)
{
    return StageBankManager::GetInstance()->IsLoadsetLoaded(loadSet, kStoryInstance) ||
           BgBankManager::GetInstance()->IsLoadsetLoaded(loadSet, kStoryInstance);
}

bool IsLoadSetInAnyBank(int32_t loadSet) { return IsLoadSetInCharacterBank(loadSet) || IsLoadSetInStageBanks(loadSet); }

bool IsLoadSetListInAnyBank(const System::LoadsetList& list)
{
    return CharacterBankManager::GetInstance()->IsLoadsetListLoaded(list, kStoryInstance) ||
           StageBankManager::GetInstance()->IsLoadsetListLoaded(list, kStoryInstance) ||
           BgBankManager::GetInstance()->IsLoadsetListLoaded(list, kStoryInstance);
}

}  // namespace Game::Story
