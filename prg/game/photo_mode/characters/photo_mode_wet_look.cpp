#include "game/photo_mode/characters/photo_mode_wet_look.h"

#include "character/character_manager.h"
#include "character/model/character_wet_look.h"
#include "game/photo_mode/characters/photo_mode_character_slot.h"
#include "item/equipment/costume_data.h"

namespace Game::PhotoMode {
namespace {

// The drip effect runs from this wetness on (a saturated look counts as 1).
constexpr float kDripThreshold = 0.5f;
constexpr uint32_t kDripEffect = 11;
constexpr int32_t kEffectUntilStopped = 4;
// The costume that shows no wet look on the playable character of kind 1
// (character type 4).
constexpr int32_t kDryLookType = 4;
constexpr int32_t kDryLookKind = 1;
constexpr int32_t kDryLookCostume = 1;
// The playable kind whose costume carries the skin mark.
constexpr int32_t kMarkedKind = 3;

bool ShowsDryLook(const Character::CharacterObject& copy)
{
    const ::CostumeData* costumes = ::CostumeData::GetInstance();
    return copy.GetType() == kDryLookType && costumes != nullptr &&
           costumes->GetCharacterCostume(kDryLookKind) == kDryLookCostume;
}

}  // namespace

Graphics::WetLook CompanionWetLook(float v)
{
    return Graphics::WetLook{v, false};
}

void ApplyCopyWetLook(Character::CharacterObject* copy, const PhotoWetLook& wet, const CopyWetSource& source)
{
    if (copy == nullptr)
        return;
    const float drip = wet.saturated ? 1.0f : wet.wetness;
    if (drip >= kDripThreshold) {
        if (!copy->effects.Has(kDripEffect))
            copy->effects.Start(0, kDripEffect, kEffectUntilStopped);
    } else {
        copy->effects.Stop(kDripEffect);
    }
    const float value = ShowsDryLook(*copy) ? 0.0f : wet.value;
    const Graphics::WetLook look =
        source.form == WetForm::Player ? Graphics::WetLook{value, wet.wetLevel} : CompanionWetLook(value);
    Character::WriteCharacterWetLook(*copy, look);
    Character::UpdateWetCostumeParts(*copy, wet.saturated, source.cloth, wet.wetness);
    // The mark is the player's own skin: never written on the companion's copy.
    if (source.form == WetForm::Player && source.playerKind == kMarkedKind)
        Character::WriteCostumeMark(*copy, source.markStrength);
}

}  // namespace Game::PhotoMode
