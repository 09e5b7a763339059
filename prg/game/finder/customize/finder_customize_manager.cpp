#include "game/finder/customize/finder_customize_manager.h"

#include <algorithm>
#include <cstring>

#include "system/singleton_ptr.h"
#include "game/finder/customize/finder_customize_data.h"
#include "game/player/player_object.h"
#include "item/inventory/item_state.h"

namespace Game::Player {
namespace {

using Data = FinderCustomizeData;

constexpr int32_t kFilmCount = Data::kFilmCount;
constexpr int32_t kAbilityCount = Data::kAbilityCount;
constexpr int32_t kLensCount = Data::kLensCount;
constexpr int32_t kPartCount = Data::kPartCount;
constexpr int32_t kMaxLevel = Data::kMaxLevel;
constexpr int32_t kBurstChoiceCount = 2;
constexpr int32_t kNoLens = -1;
constexpr int32_t kStartLens = 4;       // in slot 1 and owned from the start
constexpr int32_t kLevelledLens = 2;    // has no values and starts at the top level
constexpr int32_t kFilmlessKind = 3;    // the player kind without a film of its own
constexpr int32_t kLongBurstLevel = 2;  // burst interval level that allows the long burst

// Save layout, from the block's start.
constexpr uint32_t kSaveSlots = 0;
constexpr uint32_t kSaveSelectedSlot = 12;
constexpr uint32_t kSaveBurstSelection = 16;
constexpr uint32_t kSaveFilm = 20;
constexpr uint32_t kSaveAbilities = 24;
constexpr uint32_t kSaveBurstAbilities = 40;
constexpr uint32_t kSaveFilmAvailable = 56;
constexpr uint32_t kSaveLensOwned = 61;  // 3 bytes after it are left alone
constexpr uint32_t kSaveLensLevels = 76;
constexpr uint32_t kSavePartOwned = 124;
constexpr uint32_t kSavePartEnabled = 129;

bool InRange(int32_t index, int32_t count)
{
    return static_cast<uint32_t>(index) < static_cast<uint32_t>(count);
}

void PutWord(uint8_t* at, int32_t value)
{
    const uint32_t v = static_cast<uint32_t>(value);
    for (int b = 0; b < 4; ++b)
        at[b] = static_cast<uint8_t>(v >> (8 * b));
}
int32_t GetWord(const uint8_t* at)
{
    uint32_t v = 0;
    for (int b = 0; b < 4; ++b)
        v |= static_cast<uint32_t>(at[b]) << (8 * b);
    return static_cast<int32_t>(v);
}
int32_t ClampLevel(int32_t level)
{
    return std::clamp(level, 0, kMaxLevel);
}

// The points of the next level, or false when there is no next level.
bool NextCost(bool valid, int32_t level, uint32_t (Data::*cost)(int32_t, int32_t) const, int32_t index,
              uint32_t* out)
{
    if (!valid || level + 1 > kMaxLevel)
        return false;
    *out = (Data::GetInstance()->*cost)(index, level + 1);
    return true;
}

// Spends the cost through the item state and raises the level.
bool Buy(bool valid, int32_t* level, uint32_t (Data::*cost)(int32_t, int32_t) const, int32_t index)
{
    uint32_t price = 0;
    if (!NextCost(valid, *level, cost, index, &price))
        return false;
    Item::ItemState* items = Item::ItemState::GetInstance();
    if (static_cast<int64_t>(items->GetPoints()) < static_cast<int64_t>(price))
        return false;
    items->AddPoints(-static_cast<int32_t>(price));
    ++*level;
    return true;
}

}  // namespace

FinderCustomizeManager::FinderCustomizeManager() : m_slots{kNoLens, kStartLens, kNoLens}
{
    m_filmAvailable[0] = true;
    m_lensOwned[kStartLens] = true;
    m_lensLevels[kLevelledLens] = kMaxLevel;
    m_partEnabled[0] = m_partEnabled[1] = m_partEnabled[2] = true;
}

FinderCustomizeManager* FinderCustomizeManager::GetInstance()
{
    return System::SingletonPtr<FinderCustomizeManager>::GetInstance();
}

float FinderCustomizeManager::GetChargeTime() const
{
    return Data::GetInstance()->GetFilmChargeTime(m_film);
}
float FinderCustomizeManager::GetChainChargeTime() const
{
    return Data::GetInstance()->GetFilmChainChargeTime(m_film);
}
float FinderCustomizeManager::GetFilmPower() const
{
    return Data::GetInstance()->GetFilmPower(m_film);
}
float FinderCustomizeManager::GetBurstRate() const
{
    return Data::GetInstance()->GetFilmBurstRate(m_film);
}
float FinderCustomizeManager::GetLongBurstRate() const
{
    return Data::GetInstance()->GetFilmLongBurstRate(m_film);
}

int32_t FinderCustomizeManager::HasFilmLeft() const
{
    if (m_film == 0) {
        const PlayerObject* player = GetPlayerObject();
        return player != nullptr && player->GetCharacterKind() == kFilmlessKind ? 0 : 1;
    }
    // Only a real film is asked about: a film outside 0..4 has no shots.
    if (!InRange(m_film, kFilmCount))
        return 0;
    return Item::ItemState::GetInstance()->GetFilmCount(m_film);
}

void FinderCustomizeManager::ConsumeFilm()
{
    if (m_film != 0 && InRange(m_film, kFilmCount))
        Item::ItemState::GetInstance()->ConsumeFilm(m_film);
}

bool FinderCustomizeManager::SelectNextFilm(bool forward)
{
    for (int32_t step = 1; step < kFilmCount; ++step) {
        const int32_t candidate = forward ? (m_film + step) % kFilmCount : (m_film - step + kFilmCount) % kFilmCount;
        if (candidate < 0)
            return false;  // an equipped film out of range has no neighbours
        if (candidate == 0 || Item::ItemState::GetInstance()->GetFilmCount(candidate) > 0) {
            const bool changed = candidate != m_film;
            m_film = candidate;
            return changed;
        }
    }
    return false;
}

bool FinderCustomizeManager::IsFilmAvailable(int32_t film) const
{
    return InRange(film, kFilmCount) && m_filmAvailable[film];
}
void FinderCustomizeManager::SetFilmAvailable(int32_t film, bool available)
{
    if (InRange(film, kFilmCount))
        m_filmAvailable[film] = available;
}

void FinderCustomizeManager::SetSelectedLensSlot(int32_t slot)
{
    if (InRange(slot, kLensSlotCount))
        m_selectedSlot = slot;
}
bool FinderCustomizeManager::SelectNextLensSlot(bool forward)
{
    m_selectedSlot = forward ? (m_selectedSlot + 1) % kLensSlotCount
                             : (m_selectedSlot + kLensSlotCount - 1) % kLensSlotCount;
    return true;
}
int32_t FinderCustomizeManager::GetLensInSlot(int32_t slot) const
{
    return InRange(slot, kLensSlotCount) ? m_slots[slot] : kNoLens;
}
void FinderCustomizeManager::SetLensInSlot(int32_t slot, int32_t lens)
{
    if (InRange(slot, kLensSlotCount))
        m_slots[slot] = lens;
}
bool FinderCustomizeManager::IsLensEquipped(int32_t lens) const
{
    return std::find(std::begin(m_slots), std::end(m_slots), lens) != std::end(m_slots);
}
uint32_t FinderCustomizeManager::GetSelectedLensGaugeCost() const
{
    const int32_t lens = GetSelectedLens();
    return Data::GetInstance()->GetLensGaugeCost(lens, GetLensLevel(lens));
}
float FinderCustomizeManager::GetSelectedLensPower() const
{
    const int32_t lens = GetSelectedLens();
    return InRange(lens, kLensCount) ? Data::GetInstance()->GetLensPower(lens, GetLensLevel(lens)) : 1.0f;
}
float FinderCustomizeManager::GetSelectedLensSecondaryPower() const
{
    const int32_t lens = GetSelectedLens();
    return InRange(lens, kLensCount) ? Data::GetInstance()->GetLensSecondaryPower(lens, GetLensLevel(lens)) : 1.0f;
}

int32_t FinderCustomizeManager::GetLensLevel(int32_t lens) const
{
    return InRange(lens, kLensCount) ? m_lensLevels[lens] : 0;
}
void FinderCustomizeManager::SetLensLevel(int32_t lens, int32_t level)
{
    if (InRange(lens, kLensCount))
        m_lensLevels[lens] = level;
}
int32_t FinderCustomizeManager::GetLensGroup(int32_t lens) const
{
    return Data::GetInstance()->GetLensGroup(lens);
}
int32_t FinderCustomizeManager::GetLensNameTextId(int32_t lens) const
{
    return Data::GetInstance()->GetLensNameTextId(lens);
}
uint32_t FinderCustomizeManager::GetLensGaugeCost(int32_t lens) const
{
    return InRange(lens, kLensCount) ? Data::GetInstance()->GetLensGaugeCost(lens, m_lensLevels[lens]) : 0;
}
bool FinderCustomizeManager::IsLensOwned(int32_t lens) const
{
    return InRange(lens, kLensCount) && m_lensOwned[lens];
}
void FinderCustomizeManager::SetLensOwned(int32_t lens, bool owned)
{
    if (InRange(lens, kLensCount))
        m_lensOwned[lens] = owned;
}

int32_t FinderCustomizeManager::GetAbilityLevel(int32_t ability) const
{
    return InRange(ability, kAbilityCount) ? m_abilityLevels[ability] : 0;
}
void FinderCustomizeManager::SetAbilityLevel(int32_t ability, int32_t level)
{
    if (InRange(ability, kAbilityCount))
        m_abilityLevels[ability] = level;
}
int32_t FinderCustomizeManager::GetBurstAbilityLevel(int32_t ability) const
{
    return InRange(ability, kAbilityCount) ? m_burstAbilityLevels[ability] : 0;
}
void FinderCustomizeManager::SetBurstAbilityLevel(int32_t ability, int32_t level)
{
    if (InRange(ability, kAbilityCount))
        m_burstAbilityLevels[ability] = level;
}
float FinderCustomizeManager::GetAbilityValue(int32_t ability) const
{
    return Data::GetInstance()->GetAbilityValue(ability, GetAbilityLevel(ability));
}
float FinderCustomizeManager::GetBurstAbilityValue(int32_t ability) const
{
    return Data::GetInstance()->GetBurstAbilityValue(ability, GetBurstAbilityLevel(ability));
}

uint32_t FinderCustomizeManager::GetAbilityUpgradeCost(int32_t ability) const
{
    uint32_t cost = 0;
    NextCost(InRange(ability, kAbilityCount), GetAbilityLevel(ability), &Data::GetAbilityCost, ability, &cost);
    return cost;
}
uint32_t FinderCustomizeManager::GetBurstAbilityUpgradeCost(int32_t ability) const
{
    uint32_t cost = 0;
    NextCost(InRange(ability, kAbilityCount), GetBurstAbilityLevel(ability), &Data::GetBurstAbilityCost, ability,
             &cost);
    return cost;
}
uint32_t FinderCustomizeManager::GetLensUpgradeCost(int32_t lens) const
{
    uint32_t cost = 0;
    NextCost(InRange(lens, kLensCount), GetLensLevel(lens), &Data::GetLensLevelCost, lens, &cost);
    return cost;
}
bool FinderCustomizeManager::UpgradeAbility(int32_t ability)
{
    const bool valid = InRange(ability, kAbilityCount);
    return valid && Buy(valid, &m_abilityLevels[ability], &Data::GetAbilityCost, ability);
}
bool FinderCustomizeManager::UpgradeBurstAbility(int32_t ability)
{
    const bool valid = InRange(ability, kAbilityCount);
    return valid && Buy(valid, &m_burstAbilityLevels[ability], &Data::GetBurstAbilityCost, ability);
}
bool FinderCustomizeManager::UpgradeLens(int32_t lens)
{
    const bool valid = InRange(lens, kLensCount);
    return valid && Buy(valid, &m_lensLevels[lens], &Data::GetLensLevelCost, lens);
}
bool FinderCustomizeManager::IsFullyUpgraded() const
{
    auto top = [](int32_t level) { return level == kMaxLevel; };
    return std::all_of(std::begin(m_abilityLevels), std::end(m_abilityLevels), top) &&
           std::all_of(std::begin(m_burstAbilityLevels), std::end(m_burstAbilityLevels), top) &&
           std::all_of(std::begin(m_lensLevels), std::end(m_lensLevels), top);
}

bool FinderCustomizeManager::IsPartOwned(int32_t part) const
{
    return InRange(part, kPartCount) && m_partOwned[part];
}
void FinderCustomizeManager::SetPartOwned(int32_t part, bool owned)
{
    if (InRange(part, kPartCount))
        m_partOwned[part] = owned;
}
void FinderCustomizeManager::SetPartEnabled(int32_t part, bool enabled)
{
    if (InRange(part, kPartCount))
        m_partEnabled[part] = enabled;
}
void FinderCustomizeManager::SetPartSuppressed(int32_t part, bool suppressed)
{
    if (InRange(part, kPartCount))
        m_partSuppressed[part] = suppressed;
}
bool FinderCustomizeManager::IsPartActive(int32_t part) const
{
    return InRange(part, kPartCount) && m_partOwned[part] && m_partEnabled[part] && !m_partSuppressed[part];
}
void FinderCustomizeManager::ClearPartSuppression()
{
    std::fill(std::begin(m_partSuppressed), std::end(m_partSuppressed), false);
}

void FinderCustomizeManager::SetBurstSelection(int32_t selection)
{
    if (InRange(selection, kBurstChoiceCount))
        m_burstSelection = selection;
}
bool FinderCustomizeManager::ToggleBurstSelection()
{
    m_burstSelection = m_burstSelection == 0 ? 1 : 0;
    return true;
}
int32_t FinderCustomizeManager::GetBurstVariantState(int32_t variant) const
{
    if (!InRange(variant, kBurstChoiceCount))
        return -1;
    if (variant == 0)
        return 0;
    return GetBurstAbilityLevel(kBurstAbilityInterval) >= kLongBurstLevel ? 1 : -1;
}

void FinderCustomizeManager::WriteSave(uint8_t* gameData) const
{
    uint8_t* block = gameData + kSaveOffset;
    for (int32_t i = 0; i < kLensSlotCount; ++i)
        PutWord(block + kSaveSlots + 4 * i, m_slots[i]);
    PutWord(block + kSaveSelectedSlot, m_selectedSlot);
    PutWord(block + kSaveBurstSelection, m_burstSelection);
    PutWord(block + kSaveFilm, m_film);
    for (int32_t i = 0; i < kAbilityCount; ++i) {
        PutWord(block + kSaveAbilities + 4 * i, m_abilityLevels[i]);
        PutWord(block + kSaveBurstAbilities + 4 * i, m_burstAbilityLevels[i]);
    }
    for (int32_t i = 0; i < kFilmCount; ++i)
        block[kSaveFilmAvailable + i] = m_filmAvailable[i] ? 1 : 0;
    for (int32_t i = 0; i < kLensCount; ++i) {
        block[kSaveLensOwned + i] = m_lensOwned[i] ? 1 : 0;
        PutWord(block + kSaveLensLevels + 4 * i, m_lensLevels[i]);
    }
    for (int32_t i = 0; i < kPartCount; ++i) {
        block[kSavePartOwned + i] = m_partOwned[i] ? 1 : 0;
        block[kSavePartEnabled + i] = m_partEnabled[i] ? 1 : 0;
    }
}

bool FinderCustomizeManager::IsSaveReadable(const uint8_t* gameData)
{
    const uint8_t* block = gameData + kSaveOffset;
    const auto isLevel = [](int32_t level) { return level >= 0 && level <= kMaxLevel; };
    for (int32_t i = 0; i < kLensSlotCount; ++i) {
        const int32_t lens = GetWord(block + kSaveSlots + 4 * i);
        if (lens != kNoLens && !InRange(lens, kLensCount))
            return false;
    }
    if (!InRange(GetWord(block + kSaveSelectedSlot), kLensSlotCount) ||
        !InRange(GetWord(block + kSaveBurstSelection), kBurstChoiceCount) ||
        !InRange(GetWord(block + kSaveFilm), kFilmCount))
        return false;
    for (int32_t i = 0; i < kAbilityCount; ++i)
        if (!isLevel(GetWord(block + kSaveAbilities + 4 * i)) || !isLevel(GetWord(block + kSaveBurstAbilities + 4 * i)))
            return false;
    for (int32_t i = 0; i < kLensCount; ++i)
        if (!isLevel(GetWord(block + kSaveLensLevels + 4 * i)))
            return false;
    return true;
}

void FinderCustomizeManager::ReadSave(const uint8_t* gameData)
{
    // A forged block is brought into range: levels to 0..3, unknown lenses
    // to none, a film, slot or burst choice out of range to 0.
    const uint8_t* block = gameData + kSaveOffset;
    for (int32_t i = 0; i < kLensSlotCount; ++i) {
        const int32_t lens = GetWord(block + kSaveSlots + 4 * i);
        m_slots[i] = lens >= kNoLens && lens < kLensCount ? lens : kNoLens;
    }
    const int32_t slot = GetWord(block + kSaveSelectedSlot);
    m_selectedSlot = InRange(slot, kLensSlotCount) ? slot : 0;
    const int32_t burst = GetWord(block + kSaveBurstSelection);
    m_burstSelection = InRange(burst, kBurstChoiceCount) ? burst : 0;
    const int32_t film = GetWord(block + kSaveFilm);
    m_film = InRange(film, kFilmCount) ? film : 0;
    for (int32_t i = 0; i < kAbilityCount; ++i) {
        m_abilityLevels[i] = ClampLevel(GetWord(block + kSaveAbilities + 4 * i));
        m_burstAbilityLevels[i] = ClampLevel(GetWord(block + kSaveBurstAbilities + 4 * i));
    }
    for (int32_t i = 0; i < kFilmCount; ++i)
        m_filmAvailable[i] = block[kSaveFilmAvailable + i] != 0;
    for (int32_t i = 0; i < kLensCount; ++i) {
        m_lensOwned[i] = block[kSaveLensOwned + i] != 0;
        m_lensLevels[i] = ClampLevel(GetWord(block + kSaveLensLevels + 4 * i));
    }
    for (int32_t i = 0; i < kPartCount; ++i) {
        m_partOwned[i] = block[kSavePartOwned + i] != 0;
        m_partEnabled[i] = block[kSavePartEnabled + i] != 0;
    }
}

}  // namespace Game::Player
