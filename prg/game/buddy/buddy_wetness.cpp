// The companion's wetness step: rain, hits and joint acts wet her, dry
// weather dries her; the result drives the wetness blocks of her models,
// the drip effect, the dry/wet costume parts and the cloth blend.
#include <string>

#include "character/character_model_data.h"
#include "character/motion/model_reference.h"
#include "game/buddy/buddy_wet_costume.h"
#include "game/buddy/buddy_work.h"
#include "game/environment/weather_state.h"
#include "system/memory/byte_allocator.h"

namespace Game::Buddy {
namespace {

// Rain adds this much per update, whatever the step's length.
constexpr float kRainWetting = 0.0025f;
// The drip effect runs while the wetness is at least this.
constexpr float kDripThreshold = 0.5f;
// The drip effect's number, and its end mode (runs until stopped).
constexpr uint32_t kWetnessDripEffect = 11;
constexpr int32_t kDripEndMode = 4;
// The step's part names live only during the step; they come from the game
// arena, not the general heap.
using WetPartName = std::basic_string<char, std::char_traits<char>,
                                      System::arena_allocator<char, System::get_game_allocator>>;

// Suffixes of a costume's dry and wet parts.
constexpr char kDrySuffix[] = "_P_dry";
constexpr char kWetSuffix[] = "_P_wet";

const Graphics::ModelOperationTable* TableOf(const void* operations)
{
    return static_cast<const Graphics::ModelOperationTable*>(operations);
}

void WriteWetness(const BuddyWork& work, void* model, const void* operations)
{
    auto* object = static_cast<qmgl::CModelObject*>(model);
    const int32_t kind = Graphics::WetModelKind(object, TableOf(operations));
    if (kind >= 0 && kind < Graphics::kWetKindCount)
        Graphics::WetnessParameterWriters[kind](work, object, TableOf(operations));
}

void BlendCloth(const BuddyWork& work, const WetPartName& name, void* model, const void* operations)
{
    auto* object = static_cast<qmgl::CModelObject*>(model);
    const int32_t kind = Graphics::WetModelKind(object, TableOf(operations));
    if (kind >= 0 && kind < Graphics::kWetKindCount)
        Graphics::WetClothBlenders[kind](work, name.data(), name.size(), object, TableOf(operations));
}

// The variant's name: the two pieces of the name table's entry for the
// variant index. False when the entry is not in the table.
bool VariantName(const Character::CharacterObject& c, WetPartName* out)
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

void UpdateCostume(const BuddyWork& work, Character::CharacterObject& c)
{
    WetPartName variant;
    if (!VariantName(c, &variant))
        return;
    const WetPartName dryName = variant + kDrySuffix;
    const WetPartName wetName = variant + kWetSuffix;
    const int64_t dry = c.FindPartIndex(dryName.data(), dryName.size());
    const int64_t wet = c.FindPartIndex(wetName.data(), wetName.size());
    const bool cloth = work.clothParameters != nullptr;
    if (dry < 0 || wet < 0) {
        if (cloth)
            BlendCloth(work, variant, c.model, c.modelOps);
        return;
    }
    c.partVisible[static_cast<size_t>(dry)] = work.soaked != 0 ? 0 : 1;
    c.partVisible[static_cast<size_t>(wet)] = work.soaked != 0 ? 1 : 0;
    if (!cloth)
        return;
    const size_t models = c.attachedModels.size();
    if (static_cast<size_t>(dry) < models)
        BlendCloth(work, dryName, c.attachedModels[static_cast<size_t>(dry)].model,
                   c.attachedModels[static_cast<size_t>(dry)].operations);
    if (static_cast<size_t>(wet) < models)
        BlendCloth(work, wetName, c.attachedModels[static_cast<size_t>(wet)].model,
                   c.attachedModels[static_cast<size_t>(wet)].operations);
}

}  // namespace

void BuddyWork::UpdateWetness(float dt, Character::CharacterObject* c)
{
    if (c == nullptr)
        return;
    const Environment::WeatherState* weather = Environment::GetWeatherState();
    float w = wetness + pendingWetness;
    wetness = w;
    if (w > 1.0f)
        soaked = 1;
    float rate = dryingRate;
    pendingWetness = 0.0f;
    if (weather != nullptr && weather->IsRainEnabled() && inRain != 0) {
        w += kRainWetting;
        rate = 0.0f;
    }
    // Written so that a NaN becomes 0.
    if (!(w - 0.0f >= 0.0f))
        w = 0.0f;
    if (w - 1.0f >= 0.0f)
        w = 1.0f;
    wetness = w;
    const Character::ActLink& link = c->GetActLink();
    if (link.holding != 0 && link.attackerSide == 0 && w >= 1.0f)
        soaked = 1;
    w -= rate * dt;
    if (w < 0.0f)
        w = 0.0f;
    wetness = w;
    if (soaked != 0)
        wetness = w = 1.0f;
    if (previousWetness < kDripThreshold && w >= kDripThreshold)
        c->effects.Start(0, kWetnessDripEffect, kDripEndMode);
    else if (previousWetness >= kDripThreshold && w < kDripThreshold)
        c->effects.Stop(kWetnessDripEffect);
    previousWetness = w;
    WriteWetness(*this, c->model, c->modelOps);
    for (const Character::AttachedModel& attached : c->attachedModels)
        WriteWetness(*this, attached.model, attached.operations);
    UpdateCostume(*this, *c);
}

}  // namespace Game::Buddy
