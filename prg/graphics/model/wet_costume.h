// What wetness does to a model: the wetness block each model object carries
// for the character shaders, and the blend of a cloth model's parameters
// between a dry and a wet set of a cloth parameter file
// (graphics/model/cloth_parameter_set_file.h). The character's costume
// parts that use them are chosen in character/model/character_wet_look.h.
//
// The per-kind tables are indexed by model-object kind (0 plain, 1 facial,
// 2 cloth, 3 cloth-facial); a kind outside them is skipped. Every kind
// carries a wetness block; only the cloth kinds blend cloth.
//
// Thread rules: update thread.
#pragma once
#include <cstddef>
#include <cstdint>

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
// The shaders' base tint, used by the wetness and the mark blocks alike.
constexpr float kWetBaseTint = 0.3f;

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

// The set indices of a name's dry and wet sets in a cloth file.
struct WetClothSets {
    int64_t dry = -1;
    int64_t wet = -1;
};

// The dry set is `name`, the wet set `name` + "_wet". False, both -1,
// without a cloth file, with fewer than 2 sets in it, or when either set is
// missing. The sets of a file and name do not change: callers find them
// once and blend with them on every change of the wetness.
bool FindWetClothSets(const WetClothSource& cloth, const char* name, size_t length, WetClothSets* out);

// Each answers how many cloth parts took a blended record (0 for the kinds
// that carry no cloth).
using WetClothBlender = uint32_t (*)(const WetClothSource& cloth, const WetClothSets& sets, float wetness,
                                     qmgl::CModelObject* model, const ModelOperationTable* operations);
extern const WetClothBlender WetClothBlenders[kWetKindCount];

// Each cloth part i takes record i of both sets blended by `wetness` (a
// part without both records keeps its parameters); nothing without a cloth
// file or with a set outside it. Answers the parts blended.
uint32_t BlendWetClothSets(const WetClothSource& cloth, const WetClothSets& sets, float wetness,
                       qmgl::CModelObject* model, const ModelOperationTable* operations);

// The model's kind by its table (-1 when it has none to report).
int32_t WetModelKind(qmgl::CModelObject* model, const ModelOperationTable* operations);

}  // namespace Graphics
