#include "app/hookup/game_item_hookup.h"

#include "app/platform/platform.h"
#include "game/camera/camera_manager.h"
#include "game/event2d/layout_handle.h"
#include "game/finder/customize/finder_customize_manager.h"
#include "game/player/player_object.h"
#include "game/story/start_point.h"
#include "game/story/story_manager.h"
#include "game/touch/touchmode_manager.h"
#include "item/inventory/inventory_game_services.h"
#include "item/item_game_services.h"
#include "layout/screen_data/mission_data_manager.h"

namespace Game {
namespace {

int32_t PlayerKindForItems()
{
    const Player::PlayerObject* player = Player::GetPlayerObject();
    return player != nullptr ? player->GetCharacterKind() : -1;
}

bool PlayerFinderRaisedForItems()
{
    const Player::PlayerObject* player = Player::GetPlayerObject();
    return player != nullptr && player->IsFinderRaised();
}

bool PlayerAltFinderChargingForItems()
{
    const Player::PlayerObject* player = Player::GetPlayerObject();
    return player != nullptr && player->IsAltFinderCharging();
}

bool PlayerAltFinderChargedForItems()
{
    const Player::PlayerObject* player = Player::GetPlayerObject();
    return player != nullptr && player->IsAltFinderCharged();
}

float PlayerAltFinderChargeRatioForItems()
{
    const Player::PlayerObject* player = Player::GetPlayerObject();
    return player != nullptr ? player->GetAltFinderChargeRatio() : 0.0f;
}

void SetPlayerWetnessForItems(float level)
{
    if (Player::PlayerObject* player = Player::GetPlayerObject())
        player->SetWetness(level);
}

void ChangePlayerWetStateForItems(bool wet)
{
    if (Player::PlayerObject* player = Player::GetPlayerObject())
        player->ChangeWetState(wet);
}

void FillPlayerHudGauge2ForItems()
{
    if (Player::PlayerObject* player = Player::GetPlayerObject())
        player->SetHudGauge2(Player::PlayerObject::GetGaugeScale());
}

bool TouchActiveForItems()
{
    const Touchmode::TouchmodeManager* touch = Touchmode::TouchmodeManager::GetInstance();
    return touch != nullptr && touch->IsActive();
}

bool TouchEntryEnabledForItems(int32_t entry)
{
    const Touchmode::TouchmodeManager* touch = Touchmode::TouchmodeManager::GetInstance();
    return touch != nullptr && touch->IsEntryEnabled(entry);
}

bool TouchEntryInState3ForItems(int32_t entry)
{
    const Touchmode::TouchmodeManager* touch = Touchmode::TouchmodeManager::GetInstance();
    return touch != nullptr && touch->IsEntryState3(entry);
}

void SetFilmAvailableForInventory(int32_t film, bool available)
{
    Player::FinderCustomizeManager::GetInstance()->SetFilmAvailable(film, available);
}

void SetEquippedFilmForInventory(int32_t film)
{
    Player::FinderCustomizeManager::GetInstance()->SetEquippedFilm(film);
}

void SetLensOwnedForInventory(int32_t lens, bool owned)
{
    Player::FinderCustomizeManager::GetInstance()->SetLensOwned(lens, owned);
}

void SetPartOwnedForInventory(int32_t part, bool owned)
{
    Player::FinderCustomizeManager::GetInstance()->SetPartOwned(part, owned);
}

int32_t HealingUseCountForInventory()
{
    return Story::StoryManager::GetInstance()->GetHealingUseCount();
}

void SetHealingUseCountForInventory(int32_t count)
{
    Story::StoryManager::GetInstance()->SetHealingUseCount(count);
}

void UnlockAchievementForInventory(int32_t index)
{
    System::UnlockAchievement(index);
}

bool MissionItemForInventory(int32_t startPoint, int32_t index, Item::MissionItemCounts* out)
{
    const Story::StartPoint* point = Story::GetStartPoint(startPoint);
    if (point == nullptr)
        return false;
    const Layout::MissionRecord& mission = Layout::MissionDataManager::GetMission(point->missionRecordIndex);
    if (index < 0 || index >= mission.itemCount)
        return false;
    const Layout::MissionItem& entry = mission.items[index];
    out->item = entry.item;
    for (int32_t d = 0; d < 3; ++d)
        out->counts[d] = entry.counts[d];
    return true;
}

void PlayLifeGaugeRecoverForInventory()
{
    Event2D::Event2D_Test::GetInstance()->PlayLifeGaugeRecover();
}

void PlayFinderLifeGaugeRecoverForInventory()
{
    if (Player::PlayerObject* player = Player::GetPlayerObject())
        player->PlayLifeGaugeRecover();
}

}  // namespace

void InstallGameItemServices()
{
    Item::ItemGameServices game;
    game.playerCharacter = &Player::GetPlayerCharacter;
    game.playerKind = &PlayerKindForItems;
    game.playerFinderRaised = &PlayerFinderRaisedForItems;
    game.playerAltFinderCharging = &PlayerAltFinderChargingForItems;
    game.playerAltFinderCharged = &PlayerAltFinderChargedForItems;
    game.playerAltFinderChargeRatio = &PlayerAltFinderChargeRatioForItems;
    game.setPlayerWetness = &SetPlayerWetnessForItems;
    game.changePlayerWetState = &ChangePlayerWetStateForItems;
    game.fillPlayerHudGauge2 = &FillPlayerHudGauge2ForItems;
    game.touchActive = &TouchActiveForItems;
    game.touchEntryEnabled = &TouchEntryEnabledForItems;
    game.touchEntryInState3 = &TouchEntryInState3ForItems;
    game.activeView = &Camera::CameraManager::GetActiveView;
    Item::SetItemGameServices(game);

    Item::InventoryGameServices inventory;
    inventory.setFilmAvailable = &SetFilmAvailableForInventory;
    inventory.setEquippedFilm = &SetEquippedFilmForInventory;
    inventory.setLensOwned = &SetLensOwnedForInventory;
    inventory.setPartOwned = &SetPartOwnedForInventory;
    inventory.healingUseCount = &HealingUseCountForInventory;
    inventory.setHealingUseCount = &SetHealingUseCountForInventory;
    inventory.unlockAchievement = &UnlockAchievementForInventory;
    inventory.missionItem = &MissionItemForInventory;
    inventory.playEventLifeGaugeRecover = &PlayLifeGaugeRecoverForInventory;
    inventory.playFinderLifeGaugeRecover = &PlayFinderLifeGaugeRecoverForInventory;
    Item::SetInventoryGameServices(inventory);
}

void RemoveGameItemServices()
{
    Item::SetItemGameServices(Item::ItemGameServices{});
    Item::SetInventoryGameServices(Item::InventoryGameServices{});
}

}  // namespace Game
