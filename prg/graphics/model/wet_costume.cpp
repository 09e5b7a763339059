#include "graphics/model/wet_costume.h"

#include <string>

#include "character/character_manager.h"
#include "character/model/character_model_data.h"
#include "character/model/model_reference.h"
#include "graphics/model/cloth_parameter_set_file.h"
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
// Suffixes of a costume's dry, wet and mark parts.
constexpr char kDrySuffix[] = "_P_dry";
constexpr char kWetSuffix[] = "_P_wet";
constexpr char kMarkSuffix[] = "_P_jyuin";
// The shaders' base tint, used by the wetness and the mark blocks alike.
constexpr float kBaseTint = 0.3f;

void WriteModelWetness(const WetLook& look, qmgl::CModelObject* model, const ModelOperationTable* operations)
{
    if (model == nullptr || operations == nullptr || operations->getWetnessBlock == nullptr)
        return;
    if (Math::Vector4* block = operations->getWetnessBlock(model))
        WriteWetnessParameters(look, block);
}

void NoClothBlend(const WetClothSource&, float, const char*, size_t, qmgl::CModelObject*, const ModelOperationTable*)
{
}

// Pairs of (bare-foot or sock part, footwear part), tried in order.
struct FootwearRow {
    const char* bareFoot;
    const char* footwear;
};
constexpr FootwearRow kFootwear[] = {
    {"H_VOZ_A_P_socks_dry", "H_VOZ_A_P_boots_dry"}, {"H_VOZ_A_P_socks_wet", "H_VOZ_A_P_boots_wet"},
    {"H_DIZ_A_P_socks_dry", "H_DIZ_A_P_shoes_dry"}, {"H_DIZ_A_P_socks_wet", "H_DIZ_A_P_shoes_wet"},
    {"H_VUD_A_P_sox", "H_VUD_A_P_shoes"},           {"H_DUD_A_P_sox", "H_DUD_A_P_boots"},
    {"H_ZID_A_P_foot", "H_ZID_A_P_shoes"},          {"H_DAV_A_P_foot", "H_DAV_A_P_shoes"},
    {"H_RUV_A_P_foot", "H_RUV_A_P_shoes"},
};

int64_t FindPart(const Character::CharacterObject& c, const char* name)
{
    return c.FindPartIndex(name, std::char_traits<char>::length(name));
}

const ModelOperationTable* TableOf(const void* operations)
{
    return static_cast<const ModelOperationTable*>(operations);
}

void WriteByKind(const WetLook& look, void* model, const void* operations)
{
    auto* object = static_cast<qmgl::CModelObject*>(model);
    const int32_t kind = WetModelKind(object, TableOf(operations));
    if (kind >= 0 && kind < kWetKindCount)
        WetnessParameterWriters[kind](look, object, TableOf(operations));
}

void BlendByKind(const WetClothSource& cloth, float wetness, const WetPartName& name, void* model,
                 const void* operations)
{
    auto* object = static_cast<qmgl::CModelObject*>(model);
    const int32_t kind = WetModelKind(object, TableOf(operations));
    if (kind >= 0 && kind < kWetKindCount)
        WetClothBlenders[kind](cloth, wetness, name.data(), name.size(), object, TableOf(operations));
}

// The costume's name: the two pieces of the name table's entry for the
// character's part index. False when the entry is not in the table.
bool CostumeName(const Character::CharacterObject& c, WetPartName* out)
{
    const auto* data = static_cast<const Character::CharacterModelData*>(c.modelData);
    qmx::data::Name prefix;
    qmx::data::Name suffix;
    if (data == nullptr || c.modelVariant < 0 ||
        !qmx::data::NameIndexTable::GetEntryName(data->partNameStrings, static_cast<uint64_t>(c.modelVariant),
                                                 &prefix, &suffix))
        return false;
    out->assign(prefix.characters, prefix.length);
    out->append(suffix.characters, suffix.length);
    return true;
}

}  // namespace

const WetnessParameterWriter WetnessParameterWriters[kWetKindCount] = {&WriteModelWetness, &WriteModelWetness,
                                                                       &WriteModelWetness, &WriteModelWetness};
const WetClothBlender WetClothBlenders[kWetKindCount] = {&NoClothBlend, &NoClothBlend, &BlendWetClothParameters,
                                                         &BlendWetClothParameters};

void WriteWetnessParameters(const WetLook& look, Math::Vector4* block)
{
    const float v = look.value;
    const bool l = look.wetLevel;
    block[0] = Math::Vector4{kBaseTint, kBaseTint, kBaseTint, 1.0f};
    block[1] = l ? Math::Vector4{1.0f, 1.0f, 1.0f, 1.0f} : Math::Vector4{0.0f, 0.0f, 0.0f, 0.0f};
    block[2] = Math::Vector4{v, l ? v : 0.0f, 0.0f, 0.0f};
    block[3] = Math::Vector4{kBaseTint, kBaseTint, kBaseTint, 1.0f};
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

void BlendWetClothParameters(const WetClothSource& cloth, float wetness, const char* name, size_t length,
                             qmgl::CModelObject* model, const ModelOperationTable* operations)
{
    if (cloth.data == nullptr || name == nullptr || model == nullptr || operations == nullptr ||
        operations->getClothPartCount == nullptr || operations->setClothPartParameters == nullptr)
        return;
    const ClothParameterSetFile file(cloth.data, cloth.size);
    if (file.GetSetCount() < kMinimumSets)
        return;
    WetPartName wetName(name, length);
    wetName += kWetSetSuffix;
    const int64_t dry = file.FindSet(name, length);
    const int64_t wet = file.FindSet(wetName.data(), wetName.size());
    if (dry < 0 || wet < 0)
        return;
    const uint32_t parts = operations->getClothPartCount(model);
    for (uint32_t i = 0; i < parts; ++i) {
        qmgl::ClothParameters blended;
        if (ClothParameterSetFile::Blend(file.GetRecord(dry, i), file.GetRecord(wet, i), wetness, &blended))
            operations->setClothPartParameters(model, i, blended);
    }
}

void WriteCharacterWetLook(Character::CharacterObject& character, const WetLook& look)
{
    WriteByKind(look, character.model, character.modelOps);
    for (const Character::AttachedModel& attached : character.attachedModels)
        WriteByKind(look, attached.model, attached.operations);
}

void UpdateWetCostumeParts(Character::CharacterObject& c, bool soaked, const WetClothSource& cloth, float wetness)
{
    WetPartName costume;
    if (!CostumeName(c, &costume))
        return;
    const WetPartName dryName = costume + kDrySuffix;
    const WetPartName wetName = costume + kWetSuffix;
    // FindPartIndex answers -1 for a part outside the visibility array.
    const int64_t dry = c.FindPartIndex(dryName.data(), dryName.size());
    const int64_t wet = c.FindPartIndex(wetName.data(), wetName.size());
    const bool blend = cloth.data != nullptr;
    if (dry < 0 || wet < 0) {
        if (blend)
            BlendByKind(cloth, wetness, costume, c.model, c.modelOps);
        return;
    }
    c.partVisible[static_cast<size_t>(dry)] = soaked ? 0 : 1;
    c.partVisible[static_cast<size_t>(wet)] = soaked ? 1 : 0;
    if (!blend)
        return;
    const size_t models = c.attachedModels.size();
    if (static_cast<size_t>(dry) < models)
        BlendByKind(cloth, wetness, dryName, c.attachedModels[static_cast<size_t>(dry)].model,
                    c.attachedModels[static_cast<size_t>(dry)].operations);
    if (static_cast<size_t>(wet) < models)
        BlendByKind(cloth, wetness, wetName, c.attachedModels[static_cast<size_t>(wet)].model,
                    c.attachedModels[static_cast<size_t>(wet)].operations);
}

void WriteCostumeMark(Character::CharacterObject& c, float strength)
{
    WetPartName costume;
    if (!CostumeName(c, &costume))
        return;
    costume += kMarkSuffix;
    const int64_t part = c.FindPartIndex(costume.data(), costume.size());
    if (part < 0 || static_cast<size_t>(part) >= c.attachedModels.size())
        return;
    const Character::AttachedModel& attached = c.attachedModels[static_cast<size_t>(part)];
    const ModelOperationTable* operations = TableOf(attached.operations);
    auto* model = static_cast<qmgl::CModelObject*>(attached.model);
    if (model == nullptr || operations == nullptr || operations->getWetnessBlock == nullptr)
        return;
    Math::Vector4* block = operations->getWetnessBlock(model);
    if (block == nullptr)
        return;
    block[0] = Math::Vector4{kBaseTint, kBaseTint, kBaseTint, 1.0f};
    block[1] = Math::Vector4{0.0f, 0.0f, 0.0f, 0.0f};
    block[2] = Math::Vector4{strength, strength, 0.0f, 0.0f};
}

void ChooseFootwearParts(Character::CharacterObject& c, bool bareFoot)
{
    for (const FootwearRow& row : kFootwear) {
        const int64_t shown = FindPart(c, bareFoot ? row.bareFoot : row.footwear);
        const int64_t hidden = FindPart(c, bareFoot ? row.footwear : row.bareFoot);
        if (shown < 0 || hidden < 0)
            continue;
        c.partVisible[static_cast<size_t>(shown)] = 1;
        c.partVisible[static_cast<size_t>(hidden)] = 0;
        return;
    }
}

}  // namespace Graphics
