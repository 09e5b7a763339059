// What the companion's wetness drives in her models: the wetness block each
// model object carries for the character shaders, and the blend of her
// cloth parameters between a dry and a wet parameter set of her cloth
// parameter file (graphics/model/cloth_parameter_set_file.h).
//
// Both tables are indexed by model-object kind (0 plain, 1 facial, 2 cloth,
// 3 cloth-facial); a kind outside them is skipped. Every kind carries a
// wetness block; only the cloth kinds blend cloth.
//
// Thread rules: update thread.
#pragma once
#include <cstddef>
#include <cstdint>

namespace Game::Buddy {
class BuddyWork;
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
constexpr int32_t kWetKindCount = 4;

// Writes the ten vectors from the work's wetness w: (0.3, 0.3, 0.3, 1),
// 0, (w, 0), (0.3, 0.3, 0.3, 1), (w), (1, 1, 1, 0), (0.5, 0.5, 0.5, 0),
// (16, 16, 16, 0), 0, (w, 128, 1); unnamed components are 0.
void WriteWetnessParameters(const Game::Buddy::BuddyWork& work, Math::Vector4* block);

// One model's step: nothing for a null model or a model without a block.
using WetnessParameterWriter = void (*)(const Game::Buddy::BuddyWork& work, qmgl::CModelObject* model,
                                        const ModelOperationTable* operations);
extern const WetnessParameterWriter WetnessParameterWriters[kWetKindCount];

using WetClothBlender = void (*)(const Game::Buddy::BuddyWork& work, const char* name, size_t length,
                                 qmgl::CModelObject* model, const ModelOperationTable* operations);
extern const WetClothBlender WetClothBlenders[kWetKindCount];

// The dry set is `name`, the wet set `name` + "_wet"; nothing without the
// work's cloth file, with fewer than 2 sets in it, or when either set is
// missing. Each cloth part i takes record i of both sets blended by the
// work's wetness (a part without both records keeps its parameters).
void BlendWetClothParameters(const Game::Buddy::BuddyWork& work, const char* name, size_t length,
                             qmgl::CModelObject* model, const ModelOperationTable* operations);

// The model's kind by its table (-1 when it has none to report).
int32_t WetModelKind(qmgl::CModelObject* model, const ModelOperationTable* operations);

}  // namespace Graphics
