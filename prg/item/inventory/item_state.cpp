#include "item/inventory/item_state.h"

#include <algorithm>

#include "system/singleton_ptr.h"
#include "item/inventory/inventory_game_services.h"
#include "item/inventory/item_tables.h"
#include "item/item_game_services.h"
#include "system/milestone_report.h"

namespace Game::Baggage {
namespace {

// The default film's slot: it never runs out, except for the player kind
// that has no Finder film.
constexpr int32_t kDefaultFilmSlot = 4;
constexpr int32_t kFilmlessPlayerKind = 3;
// Difficulty 3 prices as difficulty 0.
constexpr int32_t kDifficultyPricedAsZero = 3;

const Item::ItemSlotRecord* SlotRecord(int32_t slot)
{
    return BaggageManager::IsValidItemSlot(slot) ? &Item::ItemSlotTable()[slot] : nullptr;
}

Item::ItemSlotRecord* MutableSlot(int32_t slot)
{
    return BaggageManager::IsValidItemSlot(slot) ? &Item::ItemSlotTable()[slot] : nullptr;
}

int32_t ClampPoints(int64_t value)
{
    return static_cast<int32_t>(std::clamp<int64_t>(value, 0, BaggageManager::kMaxPoints));
}

int32_t ClampCount(const Item::ItemSlotRecord& record, int64_t value)
{
    return static_cast<int32_t>(std::clamp<int64_t>(value, 0, std::max(record.maxCount, 0)));
}

// The player got more of the slot's item: the run's log shows what and how much.
void ReportItemTaken(int32_t slot, int32_t oldCount, int32_t newCount)
{
    if (newCount > oldCount)
        System::ReportMilestone("item: slot %d taken, %d more, %d held", slot, newCount - oldCount, newCount);
}

const Item::FilmSlotRow* FilmRowOfFilm(int32_t film)
{
    for (const Item::FilmSlotRow& row : Item::kFilmSlotRows)
        if (row.film == film)
            return &row;
    return nullptr;
}

}  // namespace

BaggageManager* BaggageManager::GetInstance()
{
    return System::SingletonPtr<BaggageManager>::GetInstance();
}

int32_t BaggageManager::GetItemCategory(int32_t slot) const
{
    return Item::FieldOr(SlotRecord(slot), &Item::ItemSlotRecord::category, Item::kItemCategoryKey);
}
int32_t BaggageManager::GetItemNameTextId(int32_t slot) const
{
    return Item::FieldOr(SlotRecord(slot), &Item::ItemSlotRecord::nameTextId, 0);
}
int32_t BaggageManager::GetItemDescriptionTextId(int32_t slot) const
{
    return Item::FieldOr(SlotRecord(slot), &Item::ItemSlotRecord::descriptionTextId, 0);
}
int32_t BaggageManager::GetItemHelpTextId(int32_t slot) const
{
    return Item::FieldOr(SlotRecord(slot), &Item::ItemSlotRecord::helpTextId, 0);
}
int32_t BaggageManager::GetItemMaxCount(int32_t slot) const
{
    return Item::FieldOr(SlotRecord(slot), &Item::ItemSlotRecord::maxCount, 0);
}
int32_t BaggageManager::GetItemValue(int32_t slot, int32_t difficulty) const
{
    const Item::ItemSlotRecord* r = SlotRecord(slot);
    if (r == nullptr)
        return 0;
    if (difficulty == kDifficultyPricedAsZero)
        difficulty = 0;
    return static_cast<uint32_t>(difficulty) < 3 ? r->price[difficulty] : 0;
}
int32_t BaggageManager::GetItemImageId(int32_t slot) const
{
    return Item::FieldOr(SlotRecord(slot), &Item::ItemSlotRecord::imageId, -1);
}
int32_t BaggageManager::GetItemIconId(int32_t slot) const
{
    return Item::FieldOr(SlotRecord(slot), &Item::ItemSlotRecord::iconId, 0);
}

int32_t BaggageManager::GetItemCount(int32_t slot) const
{
    const Item::ItemSlotRecord* r = SlotRecord(slot);
    if (r == nullptr)
        return 0;
    if (slot == kDefaultFilmSlot) {
        return Item::GetPlayerKind() == kFilmlessPlayerKind ? 0 : r->maxCount;
    }
    return r->count;
}
int32_t BaggageManager::GetItemBoughtCount(int32_t slot) const
{
    return Item::FieldOr(SlotRecord(slot), &Item::ItemSlotRecord::boughtCount, 0);
}
bool BaggageManager::IsItemSeen(int32_t slot) const
{
    return Item::FieldOr(SlotRecord(slot), &Item::ItemSlotRecord::seen, uint8_t{1}) != 0;
}
void BaggageManager::SetItemSeen(int32_t slot, uint8_t seen)
{
    if (Item::ItemSlotRecord* r = MutableSlot(slot))
        r->seen = seen;
}
void BaggageManager::SetItemBoughtCount(int32_t slot, int32_t count)
{
    if (Item::ItemSlotRecord* r = MutableSlot(slot))
        r->boughtCount = count;
}

void BaggageManager::SetItemCount(int32_t slot, int32_t count)
{
    Item::ItemSlotRecord* r = MutableSlot(slot);
    if (r == nullptr)
        return;
    r->count = ClampCount(*r, count);
    if (count > 0)
        RegisterFilm(slot);
}

int32_t BaggageManager::AddItemCount(int32_t slot, int32_t delta)
{
    Item::ItemSlotRecord* r = MutableSlot(slot);
    if (r == nullptr)
        return 0;
    const int32_t old = r->count;
    r->count = ClampCount(*r, static_cast<int64_t>(old) + delta);
    if (delta > 0)
        RegisterFilm(slot);
    ReportItemTaken(slot, old, r->count);
    return r->count - old;
}

void BaggageManager::SetTakenItemCount(int32_t slot, int32_t count)
{
    const Item::ItemSlotRecord* r = SlotRecord(slot);
    if (r == nullptr)
        return;
    const int32_t old = r->count;
    SetItemCount(slot, count);
    ReportItemTaken(slot, old, r->count);
}

void BaggageManager::ClearItemCounts()
{
    for (int32_t slot = 0; slot < kItemSlotCount; ++slot)
        Item::ItemSlotTable()[slot].count = 0;
}

void BaggageManager::RegisterFilm(int32_t slot)
{
    if (GetItemCategory(slot) == Item::kItemCategoryFilm)
        Item::SetFinderFilmAvailable(GetFilmOfItemSlot(slot), true);
}

void BaggageManager::EquipFilmOfItem(int32_t slot)
{
    Item::SetFinderEquippedFilm(GetFilmOfItemSlot(slot));
}

void BaggageManager::ConsumeFilm(int32_t film)
{
    Item::ItemSlotRecord& r = Item::ItemSlotTable()[GetItemSlotOfFilm(film)];
    r.count = ClampCount(r, static_cast<int64_t>(r.count) - 1);
}

int32_t BaggageManager::GetFilmCount(int32_t film) const { return GetItemCount(GetItemSlotOfFilm(film)); }
int32_t BaggageManager::GetFilmNameTextId(int32_t film) const { return GetItemNameTextId(GetItemSlotOfFilm(film)); }
int32_t BaggageManager::GetFilmDescriptionTextId(int32_t film) const
{
    return GetItemDescriptionTextId(GetItemSlotOfFilm(film));
}
int32_t BaggageManager::GetFilmMaxCount(int32_t film) const { return GetItemMaxCount(GetItemSlotOfFilm(film)); }

int32_t BaggageManager::GetItemSlotOfFilm(int32_t film)
{
    const Item::FilmSlotRow* row = FilmRowOfFilm(film);
    return row != nullptr ? row->slot : kDefaultFilmSlot;
}

int32_t BaggageManager::GetFilmOfItemSlot(int32_t slot)
{
    for (const Item::FilmSlotRow& row : Item::kFilmSlotRows)
        if (row.slot == slot)
            return row.film;
    return 0;
}

void BaggageManager::AddPoints(int32_t delta)
{
    m_points = ClampPoints(static_cast<int64_t>(m_points) + delta);
    if (delta > 0)
        AddTotalPoints(delta);
}
void BaggageManager::AddTotalPoints(int32_t delta)
{
    m_totalPoints = ClampPoints(static_cast<int64_t>(m_totalPoints) + delta);
}
void BaggageManager::SetPoints(int32_t points) { m_points = ClampPoints(points); }
void BaggageManager::SetTotalPoints(int32_t points) { m_totalPoints = ClampPoints(points); }

void BaggageManager::ResetTables() { Item::ResetItemTables(); }

}  // namespace Game::Baggage
