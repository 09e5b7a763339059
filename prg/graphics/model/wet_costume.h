// What a character's wetness and floor drive in its models, shared by the
// player and the companion: the wetness block each model object carries for
// the character shaders, the skin-mark block, the swap of a costume's dry
// and wet parts, the blend of its cloth parameters between a dry and a wet
// set of its cloth parameter file (graphics/model/cloth_parameter_set_file.h),
// and the choice between bare-foot and footwear parts.
//
// The per-kind tables are indexed by model-object kind (0 plain, 1 facial,
// 2 cloth, 3 cloth-facial); a kind outside them is skipped. Every kind
// carries a wetness block; only the cloth kinds blend cloth.
//
// The costume name is the entry of the character's part index in its
// model's part-name table; its parts are named costume + "_P_dry",
// "_P_wet" and "_P_jyuin" (the mark on the skin).
//
// Thread rules: update thread.
#pragma once
#include <cstddef>
#include <cstdint>

namespace Character {
class CharacterObject;
}
namespace Math {
struct Vector4;
}
namespace qmgl {
class CModelObject;
}

namespace Graphics {

struct ModelOperationTable;

constexpr int32_t kWetnessVectorCount = 10;
constexpr int32_t kMarkVectorCount = 3;
constexpr int32_t kWetKindCount = 4;

// What the wet material setters receive: the shown wetness and whether the
// drenched state is on.
struct WetLook {
    float value = 0.0f;
    bool wetLevel = false;
};

// A cloth parameter file the caller keeps (null: none).
struct WetClothSource {
    const uint8_t* data = nullptr;
    uint64_t size = 0;
};

// The ten vectors from v = look.value, l = look.wetLevel:
// (0.3, 0.3, 0.3, 1), l ? (1, 1, 1, 1) : 0, (v, l ? v : 0, 0, 0),
// (0.3, 0.3, 0.3, 1), (v, 0, 0, 0), l ? (0, 0, 0, 2) : (1, 1, 1, 0),
// (0.5, 0.5, 0.5, 0), (16, 16, 16, 0), 0, (v, 128, 1, 0).
void WriteWetnessParameters(const WetLook& look, Math::Vector4* block);

// One model's step: nothing for a null model or a model without a block.
using WetnessParameterWriter = void (*)(const WetLook& look, qmgl::CModelObject* model,
                                        const ModelOperationTable* operations);
extern const WetnessParameterWriter WetnessParameterWriters[kWetKindCount];

using WetClothBlender = void (*)(const WetClothSource& cloth, float wetness, const char* name, size_t length,
                                 qmgl::CModelObject* model, const ModelOperationTable* operations);
extern const WetClothBlender WetClothBlenders[kWetKindCount];

// The dry set is `name`, the wet set `name` + "_wet"; nothing without a
// cloth file, with fewer than 2 sets in it, or when either set is missing.
// Each cloth part i takes record i of both sets blended by `wetness` (a
// part without both records keeps its parameters).
void BlendWetClothParameters(const WetClothSource& cloth, float wetness, const char* name, size_t length,
                             qmgl::CModelObject* model, const ModelOperationTable* operations);

// The model's kind by its table (-1 when it has none to report).
int32_t WetModelKind(qmgl::CModelObject* model, const ModelOperationTable* operations);

// The look into the main model and then every attached model, each by the
// writer of its kind.
void WriteCharacterWetLook(Character::CharacterObject& character, const WetLook& look);

// The dry and wet parts: with both present, the dry one shows unless
// `soaked`, the wet one only then, and with a cloth file each part's
// attached model blends the sets of the part's name; with either missing
// and a cloth file, the main model blends the sets of the costume name.
// Nothing without model data or a costume name.
void UpdateWetCostumeParts(Character::CharacterObject& character, bool soaked, const WetClothSource& cloth,
                           float wetness);

// The mark part's attached model takes (0.3, 0.3, 0.3, 1), 0 and
// (strength, strength, 0, 0) in its first three wetness vectors; nothing
// without the part, its attached model or a block.
void WriteCostumeMark(Character::CharacterObject& character, float strength);

// The footwear: the rows of (bare-foot or sock part, footwear part) are
// tried in order; the first row with both parts in the model shows the
// bare-foot part when `bareFoot`, else the footwear part, and hides the
// other one.
void ChooseFootwearParts(Character::CharacterObject& character, bool bareFoot);

}  // namespace Graphics
