#include "character/model/character_wet_look.h"

#include <string>

#include "character/character_manager.h"
#include "character/model/character_model_data.h"
#include "graphics/model/model_operation_table.h"
#include "graphics/model/wet_costume.h"
#include "qmgl/core/math/math_types.h"
#include "system/memory/byte_allocator.h"
#include "system/milestone_report.h"

namespace Character {
namespace {

// Names built during a step live only for it, on the game arena.
using WetPartName = std::basic_string<char, std::char_traits<char>,
                                      System::arena_allocator<char, System::get_game_allocator>>;

// Suffixes of a costume's dry, wet and mark parts.
constexpr char kDrySuffix[] = "_P_dry";
constexpr char kWetSuffix[] = "_P_wet";
constexpr char kMarkSuffix[] = "_P_jyuin";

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

int64_t FindPart(const CharacterObject& c, const char* name)
{
    return c.FindPartIndex(name, std::char_traits<char>::length(name));
}

const Graphics::ModelOperationTable* TableOf(const void* operations)
{
    return static_cast<const Graphics::ModelOperationTable*>(operations);
}

void WriteByKind(const Graphics::WetLook& look, void* model, const void* operations)
{
    auto* object = static_cast<qmgl::CModelObject*>(model);
    const int32_t kind = Graphics::WetModelKind(object, TableOf(operations));
    if (kind >= 0 && kind < Graphics::kWetKindCount)
        Graphics::WetnessParameterWriters[kind](look, object, TableOf(operations));
}

// The cloth parts that took a blended record.
uint32_t BlendByKind(const Graphics::WetClothSource& cloth, const Graphics::WetClothSets& sets, float wetness,
                     void* model, const void* operations)
{
    auto* object = static_cast<qmgl::CModelObject*>(model);
    const int32_t kind = Graphics::WetModelKind(object, TableOf(operations));
    if (kind < 0 || kind >= Graphics::kWetKindCount)
        return 0;
    return Graphics::WetClothBlenders[kind](cloth, sets, wetness, object, TableOf(operations));
}

// The two pieces of the name table's entry for the character's part index,
// read in place. False when the entry is not in the table.
bool CostumeNameParts(const CharacterObject& c, qmx::data::Name* prefix, qmx::data::Name* suffix)
{
    const auto* data = static_cast<const CharacterModelData*>(c.modelData);
    return data != nullptr && c.modelVariant >= 0 &&
           qmx::data::NameIndexTable::GetEntryName(data->partNameStrings, static_cast<uint64_t>(c.modelVariant),
                                                   prefix, suffix);
}

// The costume's name. False when the entry is not in the table.
bool CostumeName(const CharacterObject& c, WetPartName* out)
{
    qmx::data::Name prefix;
    qmx::data::Name suffix;
    if (!CostumeNameParts(c, &prefix, &suffix))
        return false;
    out->assign(prefix.characters, prefix.length);
    out->append(suffix.characters, suffix.length);
    return true;
}

// Tells the log that the costume now shows its wet (or dry) part, naming it
// from the table in place: a swap builds no name.
void TellCostumeSwap(const CharacterObject& c, bool wet)
{
    qmx::data::Name prefix;
    qmx::data::Name suffix;
    if (!CostumeNameParts(c, &prefix, &suffix))
        return;
    System::ReportMilestone("costume: %.*s%.*s wears its %s part", static_cast<int>(prefix.length),
                            prefix.characters, static_cast<int>(suffix.length), suffix.characters,
                            wet ? "wet" : "dry");
}

// The part numbers for the character's model data as it is now; found by
// name only when the data, the variant or the flag count changed.
const WetCostumeCache& FindCostumeParts(CharacterObject& c)
{
    WetCostumeCache& cache = c.wetCostume;
    const auto* data = static_cast<const CharacterModelData*>(c.modelData);
    const uint8_t* strings = data != nullptr ? data->partNameStrings.data : nullptr;
    const uint64_t bytes = data != nullptr ? data->partNameStrings.size : 0;
    if (cache.found && cache.modelData == c.modelData && cache.nameStrings == strings && cache.nameBytes == bytes &&
        cache.variant == c.modelVariant && cache.flagCount == c.partVisible.size())
        return cache;
    cache = WetCostumeCache{};
    cache.modelData = c.modelData;
    cache.nameStrings = strings;
    cache.nameBytes = bytes;
    cache.variant = c.modelVariant;
    cache.flagCount = c.partVisible.size();
    cache.found = true;
    WetPartName costume;
    if (!CostumeName(c, &costume))
        return cache;
    cache.hasCostume = true;
    // FindPartIndex answers -1 for a part outside the visibility array.
    const auto find = [&](const char* suffix) {
        const WetPartName name = costume + suffix;
        return c.FindPartIndex(name.data(), name.size());
    };
    cache.dryPart = find(kDrySuffix);
    cache.wetPart = find(kWetSuffix);
    cache.markPart = find(kMarkSuffix);
    return cache;
}

// Blends the target's model once its sets are known and when the model or
// the wetness differ from the last blend; the sets are found again for
// another cloth file.
void BlendTarget(CharacterObject& c, int32_t target, const Graphics::WetClothSource& cloth, float wetness,
                 void* model, const void* operations)
{
    WetCostumeCache::ClothTarget& t = c.wetCostume.cloth[target];
    if (t.file != cloth.data || t.size != cloth.size) {
        t = WetCostumeCache::ClothTarget{};
        t.file = cloth.data;
        t.size = cloth.size;
        WetPartName name;
        if (CostumeName(c, &name)) {
            if (target == WetCostumeCache::kTargetDryPart)
                name += kDrySuffix;
            else if (target == WetCostumeCache::kTargetWetPart)
                name += kWetSuffix;
            Graphics::WetClothSets sets;
            t.setsFound = Graphics::FindWetClothSets(cloth, name.data(), name.size(), &sets);
            t.drySet = sets.dry;
            t.wetSet = sets.wet;
        }
    }
    if (!t.setsFound)
        return;
    if (t.blended && t.model == model && t.operations == operations && t.wetness == wetness)
        return;
    const uint32_t parts = BlendByKind(cloth, Graphics::WetClothSets{t.drySet, t.wetSet}, wetness, model, operations);
    if (parts > 0 && wetness > 0.0f && !t.toldWet) {
        t.toldWet = true;
        System::ReportMilestone("cloth: character type %d blends its cloth towards its wet set, %u part(s)", c.GetType(),
                                parts);
    }
    t.model = model;
    t.operations = operations;
    t.wetness = wetness;
    t.blended = true;
}

}  // namespace

void WriteCharacterWetLook(CharacterObject& character, const Graphics::WetLook& look)
{
    WriteByKind(look, character.model, character.modelOps);
    for (const AttachedModel& attached : character.attachedModels)
        WriteByKind(look, attached.model, attached.operations);
}

void UpdateWetCostumeParts(CharacterObject& c, bool soaked, const Graphics::WetClothSource& cloth, float wetness)
{
    const WetCostumeCache& parts = FindCostumeParts(c);
    if (!parts.hasCostume)
        return;
    const int64_t dry = parts.dryPart;
    const int64_t wet = parts.wetPart;
    const bool blend = cloth.data != nullptr;
    if (dry < 0 || wet < 0) {
        if (blend)
            BlendTarget(c, WetCostumeCache::kTargetCostume, cloth, wetness, c.model, c.modelOps);
        return;
    }
    const bool wasWet = c.partVisible[static_cast<size_t>(wet)] != 0 && c.partVisible[static_cast<size_t>(dry)] == 0;
    c.partVisible[static_cast<size_t>(dry)] = soaked ? 0 : 1;
    c.partVisible[static_cast<size_t>(wet)] = soaked ? 1 : 0;
    if (soaked != wasWet)
        TellCostumeSwap(c, soaked);
    if (!blend)
        return;
    const size_t models = c.attachedModels.size();
    if (static_cast<size_t>(dry) < models)
        BlendTarget(c, WetCostumeCache::kTargetDryPart, cloth, wetness, c.attachedModels[static_cast<size_t>(dry)].model,
                    c.attachedModels[static_cast<size_t>(dry)].operations);
    if (static_cast<size_t>(wet) < models)
        BlendTarget(c, WetCostumeCache::kTargetWetPart, cloth, wetness, c.attachedModels[static_cast<size_t>(wet)].model,
                    c.attachedModels[static_cast<size_t>(wet)].operations);
}

void WriteCostumeMark(CharacterObject& c, float strength)
{
    const int64_t part = FindCostumeParts(c).markPart;
    if (part < 0 || static_cast<size_t>(part) >= c.attachedModels.size())
        return;
    const AttachedModel& attached = c.attachedModels[static_cast<size_t>(part)];
    const Graphics::ModelOperationTable* operations = TableOf(attached.operations);
    auto* model = static_cast<qmgl::CModelObject*>(attached.model);
    if (model == nullptr || operations == nullptr || operations->getWetnessBlock == nullptr)
        return;
    Math::Vector4* block = operations->getWetnessBlock(model);
    if (block == nullptr)
        return;
    block[0] = Math::Vector4{Graphics::kWetBaseTint, Graphics::kWetBaseTint, Graphics::kWetBaseTint, 1.0f};
    block[1] = Math::Vector4{0.0f, 0.0f, 0.0f, 0.0f};
    block[2] = Math::Vector4{strength, strength, 0.0f, 0.0f};
}

void ChooseFootwearParts(CharacterObject& c, bool bareFoot)
{
    for (const FootwearRow& row : kFootwear) {
        const int64_t shown = FindPart(c, bareFoot ? row.bareFoot : row.footwear);
        const int64_t hidden = FindPart(c, bareFoot ? row.footwear : row.bareFoot);
        if (shown < 0 || hidden < 0)
            continue;
        const bool changes =
            c.partVisible[static_cast<size_t>(shown)] != 1 || c.partVisible[static_cast<size_t>(hidden)] != 0;
        c.partVisible[static_cast<size_t>(shown)] = 1;
        c.partVisible[static_cast<size_t>(hidden)] = 0;
        if (changes)
            System::ReportMilestone("costume: %s shown, %s hidden", bareFoot ? row.bareFoot : row.footwear,
                                    bareFoot ? row.footwear : row.bareFoot);
        return;
    }
}

}  // namespace Character
