#include "game/photo_mode/photo_mode_characters.h"

namespace Game::PhotoMode {

void PhotoModeCharacters::MoveSlot(float step, int32_t index, bool npc)
{
    // The index comes from the menu's cursor: outside the slots it moves nothing.
    if (npc ? index < 0 || index >= kNpcSlotCount : index != 0)
        return;
    ++moves;
    lastMovedIndex = index;
    lastMovedNpc = npc;
    lastMoveStep = step;
}

}  // namespace Game::PhotoMode
