// How wet photo mode's copy of the player or the companion looks: the drip
// effect, the wetness block of its models (the player's form or the
// companion's), its dry and wet costume parts with the cloth blend, and the
// mark on the skin while the player plays kind 3. The player's form is
// the player's own wet block builder; the companion's form is that block
// with the drenched state off, as her own models show it.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "graphics/model/wet_costume.h"

namespace Character {
class CharacterObject;
}

namespace Game::PhotoMode {

struct PhotoWetLook;

enum class WetForm { Player, Companion };

// The companion's wetness block for her wet value v.
Graphics::WetLook CompanionWetLook(float v);

// What else the look needs of the live character and the player.
struct CopyWetSource {
    WetForm form = WetForm::Player;
    Graphics::WetClothSource cloth;  // the live character's cloth parameter file
    int32_t playerKind = 0;          // the player's playable kind
    float markStrength = 0.0f;       // the player's mark (on the player's form for kind 3 only)
};

// Applies the wet look to `copy` (nothing for null): `wet.wetness` (1 when
// saturated) starts or stops the drip and blends the cloth, `wet.value`
// is what the materials show.
void ApplyCopyWetLook(Character::CharacterObject* copy, const PhotoWetLook& wet, const CopyWetSource& source);

}  // namespace Game::PhotoMode
