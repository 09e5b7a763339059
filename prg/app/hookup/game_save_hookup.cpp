// The save data's and the album's view of the game (System::SaveServices),
// answered by the managers that own each fact, and the game's save owners.
#include "app/hookup/game_system_hookup.h"

#include "character/character_types.h"
#include "game/direction/after_photo_tables.h"
#include "item/equipment/costume_data.h"
#include "game/story/secret_release/secret_release_manager.h"
#include "item/inventory/item_state.h"
#include "layout/common/layout_common_loading_simple.h"
#include "layout/common/layout_common_window.h"
#include "layout/screen_data/ghost_data_manager.h"
#include "character/option/option_manager.h"
#include "system/save/save_owners.h"
#include "system/save/save_services.h"

namespace Game {
namespace {

void CopyOptionsToSaveHead(uint8_t* area)
{
    Menu::OptionManager::GetInstance()->CopyToSaveData(area);
}

void ApplyOptionsFromSaveHead(const uint8_t* area)
{
    Menu::OptionManager::GetInstance()->CopyFromSaveData(area);
}

void MergeSecretUnlockBits(uint8_t* words)
{
    SecretRelease::SecretReleaseManager::GetInstance()->MergeUnlockFlags(words);
}

void EvaluateSecretUnlocks()
{
    SecretRelease::SecretReleaseManager::GetInstance()->EvaluateSecrets();
}

void StoreCostumeAndPointsForSave(uint8_t* gameData)
{
    CostumeData::GetInstance()->WriteSave(gameData);
    Baggage::BaggageManager::GetInstance()->WritePointsToSave(gameData);
}

void ShowSaveIndicator()
{
    if (Layout::LayoutCommonLoadingSimple* indicator = Layout::GetCommonLoadingSimple())
        indicator->ShowSaving();
}

void HideSaveIndicator()
{
    if (Layout::LayoutCommonLoadingSimple* indicator = Layout::GetCommonLoadingSimple())
        indicator->Hide(false);
}

void OpenAlbumCommonWindow(int32_t messageId, uint32_t modeWord, int32_t autoTimer, int32_t holdTimer)
{
    Layout::OpenCommonWindow(messageId, modeWord, autoTimer, holdTimer);
}

// The ghost of a photo event, from the photo event table itself: the album
// is shown from the menus too, where the in-game scene has not built the
// event maps. -1 for an event the table lacks or one without a ghost.
int32_t PhotoEventGhostForAlbum(int32_t photoEventId)
{
    const Direction::PhotoEventRecord* table = Direction::GetPhotoEventTable();
    for (int32_t i = 0; table != nullptr && i < Direction::kPhotoEventCount; ++i)
        if (table[i].eventId == photoEventId)
            return table[i].ghostIndex;
    return -1;
}

int32_t GhostNameForAlbum(int32_t ghost)
{
    return Layout::GhostDataManager::FindGhost(ghost).name;
}

int32_t CharacterNameForAlbum(int32_t characterType)
{
    return Character::GetCharacterNameMessageId(static_cast<uint32_t>(characterType));
}

}  // namespace

void InstallGameSaveServices()
{
    System::SaveServices services;
    services.copyOptionsToHead = &CopyOptionsToSaveHead;
    services.applyOptionsFromHead = &ApplyOptionsFromSaveHead;
    services.mergeUnlockBits = &MergeSecretUnlockBits;
    services.evaluateSecrets = &EvaluateSecretUnlocks;
    services.storeCostumeAndPoints = &StoreCostumeAndPointsForSave;
    services.showSavingIndicator = &ShowSaveIndicator;
    services.hideSavingIndicator = &HideSaveIndicator;
    services.openCommonWindow = &OpenAlbumCommonWindow;
    services.closeCommonWindow = &Layout::CloseCommonWindow;
    services.isCommonWindowOpen = &Layout::IsCommonWindowOpen;
    services.photoEventGhost = &PhotoEventGhostForAlbum;
    services.ghostNameTextId = &GhostNameForAlbum;
    services.characterNameTextId = &CharacterNameForAlbum;
    System::SetSaveServices(services);
    size_t count = 0;
    const System::SaveOwner* owners = GetGameSaveOwners(&count);
    System::SetSaveOwners(owners, count);
}

}  // namespace Game
