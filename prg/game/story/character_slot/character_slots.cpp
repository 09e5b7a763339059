#include "game/story/character_slot/character_slots.h"

#include <algorithm>

#include "character/character_manager.h"
#include "item/put/put_item.h"

namespace Game::Story {
namespace {

// State bits a slot character's flags carry or lose.
constexpr uint32_t kSlotFlagPausedBefore = 1u << 1;  // set: the animation is not paused again
constexpr uint32_t kSlotFlagSlotCharacter = 1u << 2;

CharacterSlot g_characterSlots[kCharacterSlotCount];

}  // namespace

CharacterSlot* GetCharacterSlot(int32_t n)
{
    if (static_cast<uint32_t>(n) >= static_cast<uint32_t>(kCharacterSlotCount))
        return nullptr;
    return &g_characterSlots[n];
}

void AssignCharacter(CharacterSlot* entry, const Item::PutObject& object)
{
    if (entry == nullptr)
        return;
    Character::CharacterObject* c = object.character;
    if (c != nullptr && c->GetKey().category != Character::kCharacterKeyCategory)
        c = nullptr;
    if (entry->link.character != nullptr)
        Character::CharacterHandle::Unlink(&entry->link);
    entry->link = Character::CharacterHandle{c, nullptr, nullptr};
    if (c == nullptr)
        return;
    Character::CharacterHandle::Link(&entry->link);
    if (c->GetKey().id >= kSlotCharacterIdBase) {
        const bool wasPaused = (c->flags & kSlotFlagPausedBefore) != 0;
        c->flags |= kSlotFlagSlotCharacter;
        if (!wasPaused)
            c->animation.pauseFlag = 1;
        c->flags &= ~Character::kCharacterFlagIsEnemy;
    }
    const int32_t h = entry->hitPoints;
    if (h != 0) {
        if (h > c->maxHitPoints)
            c->maxHitPoints = h;
        // A negative maximum must not make the range empty: 0 wins.
        c->hitPoints = std::max(0, std::min(h, c->maxHitPoints));
    }
}

}  // namespace Game::Story
