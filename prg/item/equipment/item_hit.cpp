#include "item/equipment/item_hit.h"

#include <cstring>

#include "character/character_manager.h"
#include "item/equipment/character_props.h"

namespace Character {
namespace {

// Fields of an item kind's data record.
constexpr size_t kHitFlagsAt = 0;
constexpr size_t kHitDamageAt = 4;
constexpr size_t kHitPushAt = 8;

ItemHitCheck g_itemHitCheck = nullptr;

uint32_t RecordWord(const uint8_t* data, size_t at)
{
    return uint32_t{data[at]} | uint32_t{data[at + 1]} << 8 | uint32_t{data[at + 2]} << 16 |
           uint32_t{data[at + 3]} << 24;
}

}  // namespace

bool CheckItemHit(CharacterObject* character, Item::ItemObject* item, const uint8_t* data)
{
    if (g_itemHitCheck != nullptr)
        return g_itemHitCheck(character, item, data);
    if (item == nullptr)
        return false;
    EquipmentHit hit;
    if (data != nullptr) {
        hit.flags = RecordWord(data, kHitFlagsAt);
        hit.damage = static_cast<int32_t>(RecordWord(data, kHitDamageAt));
        const uint32_t push = RecordWord(data, kHitPushAt);
        std::memcpy(&hit.push, &push, sizeof(hit.push));
    }
    return Character::TestEquipmentHit(character, item, data != nullptr ? &hit : nullptr);
}

ItemHitCheck SetItemHitCheck(ItemHitCheck check)
{
    const ItemHitCheck previous = g_itemHitCheck;
    g_itemHitCheck = check;
    return previous;
}

}  // namespace Character
