#include "graphics/model/wet_costume.h"

#include <string>

#include "graphics/model/cloth_parameter_set_file.h"
#include "graphics/model/model_operation_table.h"
#include "qmgl/cloth/part/cloth_parameters.h"
#include "qmgl/core/math/math_types.h"
#include "system/memory/byte_allocator.h"

namespace Graphics {
namespace {

// Names built during a step live only for it, on the game arena.
using WetPartName = std::basic_string<char, std::char_traits<char>,
                                      System::arena_allocator<char, System::get_game_allocator>>;

// The suffix of a dry cloth set's wet twin.
constexpr char kWetSetSuffix[] = "_wet";
// The blend needs a dry and a wet set.
constexpr uint32_t kMinimumSets = 2;

void WriteModelWetness(const WetLook& look, qmgl::CModelObject* model, const ModelOperationTable* operations)
{
    if (model == nullptr || operations == nullptr || operations->getWetnessBlock == nullptr)
        return;
    if (Math::Vector4* block = operations->getWetnessBlock(model))
        WriteWetnessParameters(look, block);
}

uint32_t NoClothBlend(const WetClothSource&, const WetClothSets&, float, qmgl::CModelObject*, const ModelOperationTable*)
{
    return 0;
}

}  // namespace

const WetnessParameterWriter WetnessParameterWriters[kWetKindCount] = {&WriteModelWetness, &WriteModelWetness,
                                                                       &WriteModelWetness, &WriteModelWetness};
const WetClothBlender WetClothBlenders[kWetKindCount] = {&NoClothBlend, &NoClothBlend, &BlendWetClothSets,
                                                         &BlendWetClothSets};

void WriteWetnessParameters(const WetLook& look, Math::Vector4* block)
{
    const float v = look.value;
    const bool l = look.wetLevel;
    block[0] = Math::Vector4{kWetBaseTint, kWetBaseTint, kWetBaseTint, 1.0f};
    block[1] = l ? Math::Vector4{1.0f, 1.0f, 1.0f, 1.0f} : Math::Vector4{0.0f, 0.0f, 0.0f, 0.0f};
    block[2] = Math::Vector4{v, l ? v : 0.0f, 0.0f, 0.0f};
    block[3] = Math::Vector4{kWetBaseTint, kWetBaseTint, kWetBaseTint, 1.0f};
    block[4] = Math::Vector4{v, 0.0f, 0.0f, 0.0f};
    block[5] = l ? Math::Vector4{0.0f, 0.0f, 0.0f, 2.0f} : Math::Vector4{1.0f, 1.0f, 1.0f, 0.0f};
    block[6] = Math::Vector4{0.5f, 0.5f, 0.5f, 0.0f};
    block[7] = Math::Vector4{16.0f, 16.0f, 16.0f, 0.0f};
    block[8] = Math::Vector4{0.0f, 0.0f, 0.0f, 0.0f};
    block[9] = Math::Vector4{v, 128.0f, 1.0f, 0.0f};
}

int32_t WetModelKind(qmgl::CModelObject* model, const ModelOperationTable* operations)
{
    if (model == nullptr || operations == nullptr || operations->getModelKind == nullptr)
        return -1;
    return operations->getModelKind(model);
}

bool FindWetClothSets(const WetClothSource& cloth, const char* name, size_t length, WetClothSets* out)
{
    *out = WetClothSets{};
    if (cloth.data == nullptr || name == nullptr)
        return false;
    const ClothParameterSetFile file(cloth.data, cloth.size);
    if (file.GetSetCount() < kMinimumSets)
        return false;
    WetPartName wetName(name, length);
    wetName += kWetSetSuffix;
    const int64_t dry = file.FindSet(name, length);
    const int64_t wet = file.FindSet(wetName.data(), wetName.size());
    if (dry < 0 || wet < 0)
        return false;
    *out = WetClothSets{dry, wet};
    return true;
}

uint32_t BlendWetClothSets(const WetClothSource& cloth, const WetClothSets& sets, float wetness,
                           qmgl::CModelObject* model, const ModelOperationTable* operations)
{
    if (cloth.data == nullptr || model == nullptr || operations == nullptr ||
        operations->getClothPartCount == nullptr || operations->setClothPartParameters == nullptr)
        return 0;
    const ClothParameterSetFile file(cloth.data, cloth.size);
    const uint32_t parts = operations->getClothPartCount(model);
    uint32_t blendedParts = 0;
    for (uint32_t i = 0; i < parts; ++i) {
        qmgl::ClothParameters blended;
        if (ClothParameterSetFile::Blend(file.GetRecord(sets.dry, i), file.GetRecord(sets.wet, i), wetness, &blended)) {
            operations->setClothPartParameters(model, i, blended);
            ++blendedParts;
        }
    }
    return blendedParts;
}

}  // namespace Graphics
