// What a character's wetness and floor drive in its models, shared by the
// player and the companion: each model's wetness block (written by the
// writer of the model's kind, graphics/model/wet_costume.h), the skin-mark
// block, the swap of a costume's dry and wet parts with the blend of their
// cloth parameters, and the choice between bare-foot and footwear parts.
//
// The costume name is the entry of the character's part index in its
// model's part-name table; its parts are named costume + "_P_dry",
// "_P_wet" and "_P_jyuin" (the mark on the skin). The parts and the cloth
// sets found by these names stay in the character's WetCostumeCache, and a
// model is blended again only when the wetness or the cloth file changed.
//
// Thread rules: update thread.
#pragma once

namespace Graphics {
struct WetClothSource;
struct WetLook;
}

namespace Character {

class CharacterObject;

// The look into the main model and then every attached model, each by the
// writer of its kind.
void WriteCharacterWetLook(CharacterObject& character, const Graphics::WetLook& look);

// The dry and wet parts: with both present, the dry one shows unless
// `soaked`, the wet one only then, and with a cloth file each part's
// attached model blends the sets of the part's name; with either missing
// and a cloth file, the main model blends the sets of the costume name.
// Nothing without model data or a costume name.
void UpdateWetCostumeParts(CharacterObject& character, bool soaked, const Graphics::WetClothSource& cloth,
                           float wetness);

// The mark part's attached model takes (0.3, 0.3, 0.3, 1), 0 and
// (strength, strength, 0, 0) in its first three wetness vectors; nothing
// without the part, its attached model or a block.
void WriteCostumeMark(CharacterObject& character, float strength);

// The footwear: the rows of (bare-foot or sock part, footwear part) are
// tried in order; the first row with both parts in the model shows the
// bare-foot part when `bareFoot`, else the footwear part, and hides the
// other one.
void ChooseFootwearParts(CharacterObject& character, bool bareFoot);

}  // namespace Character
