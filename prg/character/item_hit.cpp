#include "character/item_hit.h"

namespace Character {
namespace {

ItemHitCheck g_itemHitCheck = nullptr;

}  // namespace

bool CheckItemHit(CharacterObject* character, Item::ItemObject* item, const uint8_t* data)
{
    return g_itemHitCheck != nullptr && g_itemHitCheck(character, item, data);
}

ItemHitCheck SetItemHitCheck(ItemHitCheck check)
{
    const ItemHitCheck previous = g_itemHitCheck;
    g_itemHitCheck = check;
    return previous;
}

}  // namespace Character
