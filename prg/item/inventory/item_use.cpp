// Using items on the player, and the item counts a mission starts with.
#include "character/character_manager.h"
#include "item/inventory/inventory_game_services.h"
#include "item/inventory/item_state.h"
#include "item/inventory/item_tables.h"
#include "item/inventory/life_gauge_recovery.h"
#include "item/item_game_services.h"
#include "sound/game_sound_manager.h"
#include "sound/se/game_se_manager.h"
#include "sound/se/se_play_param.h"

namespace Game::Baggage {
namespace {

// Slots with a use of their own.
constexpr int32_t kSlotHeal = 0;
constexpr int32_t kSlotFullHeal = 1;
constexpr int32_t kSlotDry = 2;
constexpr int32_t kSlotRevive = 3;
constexpr int32_t kSlotGauge = 9;
// The key item whose count a mission's item list never overrides.
constexpr int32_t kSlotKeptKeyItem = 26;
// The healing item gives back this share of the maximum life.
constexpr float kHealShare = 0.3f;
// The healing-use count that unlocks its achievement (and where it stops).
constexpr int32_t kHealingUsesForAchievement = 20;
constexpr int32_t kHealingAchievement = 35;
constexpr int32_t kReviveSound = 149;

int32_t FullLife(const Character::CharacterObject& character)
{
    return character.maxHitPoints < 0 ? 0 : character.maxHitPoints;
}

void CountHealingUse()
{
    const int32_t uses = Item::GetHealingUseCount() + 1;
    if (uses == kHealingUsesForAchievement || uses > kHealingUsesForAchievement)
        Item::UnlockInventoryAchievement(kHealingAchievement);
    if (uses <= kHealingUsesForAchievement)
        Item::SetHealingUseCount(uses);
}

}  // namespace

bool BaggageManager::UseItem(int32_t slot)
{
    if (!IsValidItemSlot(slot) || GetItemCategory(slot) != Item::kItemCategoryConsumable || GetItemCount(slot) <= 0)
        return false;
    Character::CharacterObject* character = Item::GetPlayerCharacter();
    if (character == nullptr)
        return false;
    switch (slot) {
    case kSlotHeal: {
        const int32_t maxLife = character->maxHitPoints;
        const float healed = static_cast<float>(character->hitPoints) + kHealShare * static_cast<float>(maxLife);
        const int32_t life = static_cast<int32_t>(healed);
        character->hitPoints = life < 0 ? 0 : (life > maxLife ? maxLife : life);
        CountHealingUse();
        break;
    }
    case kSlotFullHeal:
        character->hitPoints = FullLife(*character);
        break;
    case kSlotDry:
        Item::SetPlayerWetness(0.0f);
        Item::ChangePlayerWetState(false);
        break;
    case kSlotGauge:
        Item::FillPlayerHudGauge2();
        break;
    default:
        return false;
    }
    const int32_t left = GetItemCount(slot) - 1;
    SetItemCount(slot, left);
    if (left <= 0)
        SetItemSeen(slot, 1);
    return true;
}

bool BaggageManager::UseReviveItem()
{
    Character::CharacterObject* character = Item::GetPlayerCharacter();
    if (GetItemCount(kSlotRevive) <= 0 || character == nullptr)
        return false;
    character->hitPoints = FullLife(*character);
    Item::ChangePlayerWetState(false);
    AddItemCount(kSlotRevive, -1);
    if (GetItemCount(kSlotRevive) <= 0)
        SetItemSeen(kSlotRevive, 1);
    Item::PlayLifeGaugeRecover(Item::IsPlayerFinderRaised() ? Item::LifeGaugeDisplay::kFinderHud
                                                        : Item::LifeGaugeDisplay::kEventLayout);
    Sound::SePlayParam param;
    param.Init();
    Sound::GameSoundManager::GetSeManager().PlaySe(kReviveSound, param, 0, 0);
    return true;
}

void BaggageManager::PrepareMissionItems(int32_t startPoint, int32_t difficulty)
{
    const int32_t keptKeyItemCount = Item::ItemSlotTable()[kSlotKeptKeyItem].count;
    for (int32_t slot = 0; slot < kItemSlotCount; ++slot) {
        Item::ItemSlotRecord& r = Item::ItemSlotTable()[slot];
        if (r.category != Item::kItemCategoryKey) {
            r.count = 0;
            r.boughtCount = 0;
        }
    }
    Item::MissionItemCounts entry;
    for (int32_t i = 0; Item::GetMissionItem(startPoint, i, &entry); ++i) {
        if (!IsValidItemSlot(entry.item))
            continue;
        int32_t value = static_cast<uint32_t>(difficulty) < 3 ? entry.counts[difficulty] : 0;
        if (entry.item == kSlotKeptKeyItem)
            value = keptKeyItemCount;
        Item::ItemSlotRecord& r = Item::ItemSlotTable()[entry.item];
        r.count = value < 0 ? 0 : (value > r.maxCount ? r.maxCount : value);
        if (value > 0 && r.category == Item::kItemCategoryFilm)
            Item::SetFinderFilmAvailable(GetFilmOfItemSlot(entry.item), true);
    }
}

}  // namespace Game::Baggage
