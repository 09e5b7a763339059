// The four status effects of a character (slow, stop and two timed
// states), shown one at a time through the character's effect list.
#include "character/character_effect_list.h"
#include "character/character_manager.h"

namespace Character {
namespace {

constexpr int32_t kStatusEffectSlot = 0;
// The shown status is the effect number less this.
constexpr int32_t kStatusEffectBase = 49;
constexpr int32_t kShownSlow = 1;
constexpr int32_t kShownStop = 2;
constexpr int32_t kShownStatus52 = 3;
constexpr int32_t kShownStatus53 = 4;

}  // namespace

void CharacterObject::ShowStatusEffect()
{
    lensStatus = 0;
    uint32_t number = 0;
    if (stopTimer > 0.0f)
        number = kStopEffect;
    else if (slowTimer > 0.0f)
        number = kSlowEffect;
    else if (status3Timer > 0.0f)
        number = kStatus52Effect;
    else if (status4Value != 0.0f)
        number = kStatus53Effect;
    if (number == 0)
        return;
    effects.Start(kStatusEffectSlot, number, CharacterEffectList::kEndNever);
    lensStatus = static_cast<int32_t>(number) - kStatusEffectBase;
}

void CharacterObject::ClearStop()
{
    stopTimer = 0.0f;
    stopOverride = 0.0f;
    effects.Stop(kStopEffect);
    if (lensStatus == kShownStop)
        ShowStatusEffect();
}

void CharacterObject::ClearSlow()
{
    slowTimer = 0.0f;
    effects.Stop(kSlowEffect);
    slowFactor = 1.0f;
    if (lensStatus == kShownSlow)
        ShowStatusEffect();
}

void CharacterObject::ClearStatus52()
{
    status3Timer = 0.0f;
    effects.Stop(kStatus52Effect);
    if (lensStatus == kShownStatus52)
        ShowStatusEffect();
}

void CharacterObject::ClearStatus53()
{
    status4Value = 0.0f;
    effects.Stop(kStatus53Effect);
    if (lensStatus == kShownStatus53)
        ShowStatusEffect();
}

namespace {

void ShowAppliedStatus(CharacterObject& character, uint32_t number)
{
    for (uint32_t other = CharacterObject::kSlowEffect; other <= CharacterObject::kStatus53Effect; ++other)
        if (other != number)
            character.effects.Stop(other);
    character.effects.Start(kStatusEffectSlot, number, CharacterEffectList::kEndNever);
    character.lensStatus = static_cast<int32_t>(number) - kStatusEffectBase;
}

}  // namespace

void CharacterObject::ApplySlow(float duration, float factor)
{
    slowTimer += duration;
    slowFactor = factor;
    ShowAppliedStatus(*this, kSlowEffect);
}

void CharacterObject::ApplyStop(float duration, float stopOverrideValue)
{
    stopTimer += duration;
    stopOverride = stopOverrideValue;
    ShowAppliedStatus(*this, kStopEffect);
}

void CharacterObject::ApplyStatus52(float duration)
{
    status3Timer += duration;
    ShowAppliedStatus(*this, kStatus52Effect);
}

void CharacterObject::ApplyStatus53()
{
    status4Value = 1.0f;
    ShowAppliedStatus(*this, kStatus53Effect);
}

}  // namespace Character
