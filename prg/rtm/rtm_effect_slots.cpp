#include "rtm/rtm_effect_slots.h"

#include "effect/character/effect_character_slots.h"

namespace Rtm {

namespace {

// The character types whose effect data a cutscene registers; their slots
// are the game's own.
constexpr int32_t kCutsceneEffectTypes[] = {1, 28, 30, 36, 40, 45, 48, 50, 51, 54, 55};

}  // namespace

int32_t CharacterEffectDataSlot(int32_t characterType)
{
    for (const int32_t type : kCutsceneEffectTypes)
        if (type == characterType)
            return Effect::GetCharacterEffectSlot(type);
    return -1;
}

}  // namespace Rtm
