#include "game/photo_mode/characters/photo_mode_loader.h"

#include "character/character_manager.h"
#include "item/item_manager.h"
#include "item/put/spawn_setup.h"
#include "system/bank/bank_kinds.h"
#include "system/loadset/load_set.h"
#include "system/loadset/load_set_id_helper.h"
#include "system/loadset/load_set_manager.h"
#include "system/loadset/loadset_list.h"

namespace Game::PhotoMode {
namespace {

// Copies take ids of their own, apart from the scene's characters.
constexpr uint16_t kFirstCopyId = 9000;
constexpr uint16_t kCopyIdEnd = 9100;
// Every list takes one bank slot, under instance 0.
constexpr int32_t kListSlots = 1;
constexpr uint32_t kInstance = 0;
// The types drawn shorter than their models, and their vertical scales.
constexpr int32_t kShortTypeA = 3;
constexpr int32_t kShortTypeB = 18;
constexpr float kShortScaleAB = 0.925f;
constexpr int32_t kShortTypeC = 14;
constexpr float kShortScaleC = 0.885f;
constexpr int32_t kNoLoadSet = -1;

PhotoModeLoader g_defaultLoader;
PhotoModeLoader* g_loader = nullptr;

System::LoadsetList ToList(const std::vector<int32_t>& ids)
{
    System::LoadsetList list;
    for (int32_t id : ids)
        list.push_back(id);
    return list;
}

const LoadSet* FindSet(int32_t loadSet)
{
    const System::LoadSetManager* sets = System::LoadSetManager::GetInstance();
    if (sets == nullptr || loadSet < 0)
        return nullptr;
    return sets->FindLoadSet(static_cast<uint32_t>(loadSet), kInstance);
}

}  // namespace

bool PhotoModeLoader::IsPhotoBankPending() { return PhotoModeBankManager::GetInstance()->HasQueuedCommands(); }

bool PhotoModeLoader::AreCommonBanksPending()
{
    return CommonBankManager::GetInstance()->HasQueuedCommands() ||
           CommonEffectBankManager::GetInstance()->HasQueuedCommands();
}

bool PhotoModeLoader::HasFreeSlot() { return PhotoModeBankManager::GetInstance()->FindFreeSlotRun(kListSlots) >= 0; }

bool PhotoModeLoader::RequestList(const std::vector<int32_t>& list)
{
    return PhotoModeBankManager::GetInstance()->LoadLoadsetListToSlot(ToList(list), -1, kListSlots, kInstance) != 0;
}

void PhotoModeLoader::ReleaseList(const std::vector<int32_t>& list)
{
    PhotoModeBankManager::GetInstance()->ReleaseLoadsetList(ToList(list), kInstance);
}

bool PhotoModeLoader::IsPresent(int32_t loadSet) { return FindSet(loadSet) != nullptr; }

bool PhotoModeLoader::IsReady(int32_t loadSet)
{
    const LoadSet* set = FindSet(loadSet);
    return set != nullptr && set->IsReady();
}

bool PhotoModeLoader::IsReleasing(int32_t loadSet)
{
    const System::LoadSetManager* sets = System::LoadSetManager::GetInstance();
    return sets != nullptr && loadSet >= 0 && !sets->IsReleased(static_cast<uint32_t>(loadSet), kInstance) &&
           FindSet(loadSet) == nullptr;
}

int32_t PhotoModeLoader::GetCharacterLoadSet(int32_t type) { return Item::FindSpawnLoadSet(type); }

int32_t PhotoModeLoader::GetItemLoadSet(int32_t itemType)
{
    const int32_t set = System::LoadSetIdHelper::GetInstance()->FindItemLoadSet(itemType);
    return set == System::kNoLoadSet ? kNoLoadSet : set;
}

Character::CharacterObject* PhotoModeLoader::CreateCopy(int32_t type, int32_t characterId,
                                                        const Math::Matrix44& placement)
{
    const LoadSet* set = Item::FindReadySpawnSet(characterId, static_cast<int32_t>(kInstance));
    if (set == nullptr)
        return nullptr;
    const uint16_t id = Character::CharacterManager::FindFreeId(type, kFirstCopyId, kCopyIdEnd);
    if (id == kCopyIdEnd)
        return nullptr;
    Character::CharacterObject* copy =
        Character::CharacterManager::CreateCharacterEx(type, id, static_cast<int32_t>(kInstance), true);
    if (copy == nullptr)
        return nullptr;
    const float v = type == kShortTypeA || type == kShortTypeB ? kShortScaleAB
                    : type == kShortTypeC                       ? kShortScaleC
                                                                : 1.0f;
    Item::SetUpFromLoadSet(copy, *set, Math::Vector4{1.0f, v, 1.0f, 1.0f});
    copy->SetWorldMatrix(placement);
    // A posed copy is nobody's enemy.
    copy->flags &= ~Character::kCharacterFlagIsEnemy;
    Character::CharacterObject::CreateBehavior(copy);
    return copy;
}

void PhotoModeLoader::ReleaseCopy(Character::CharacterObject* copy)
{
    if (copy == nullptr)
        return;
    if (Item::IsItemManagerCreated())
        Item::ReleaseItemsOfCharacter(copy);
    Character::CharacterManager::ReleaseCharacter(copy);
}

PhotoModeLoader& GetPhotoModeLoader() { return g_loader != nullptr ? *g_loader : g_defaultLoader; }

void SetPhotoModeLoader(PhotoModeLoader* loader) { g_loader = loader; }

}  // namespace Game::PhotoMode
