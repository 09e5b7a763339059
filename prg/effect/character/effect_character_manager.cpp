#include "effect/character/effect_character_manager.h"

#include "character/character_load_set_resources.h"
#include "character/character_manager.h"
#include "character/character_types.h"
#include "character/motion/animation/animation_pack_data.h"
#include "effect/character/effect_character_slots.h"
#include "effect/data/effect_data_load_set.h"
#include "effect/effect_kinds.h"
#include "effect/effect_manager.h"
#include "effect/control/tool_effect_control_object.h"
#include "item/equipment/costume_data.h"
#include "system/loadset/load_set.h"
#include "system/loadset/load_set_factory.h"
#include "system/loadset/load_set_id_helper.h"
#include "system/loadset/load_set_manager.h"

namespace Effect {
namespace {

// The standing effects run until they finish or are stopped.
constexpr int32_t kStandingEndMode = Character::CharacterEffectList::kEndNever;

EffectCharacterManager::SourceFinder g_sourceFinder = nullptr;

bool FindLoadSetSource(const Character::CharacterObject* character, CharacterEffectSource* out)
{
    const System::LoadSetManager* sets = System::LoadSetManager::GetInstance();
    if (sets == nullptr)
        return false;
    const int32_t index = FindWornCharacterLoadSet(character->GetType());
    if (index < 0 || index == System::kNoLoadSet)
        return false;
    const LoadSet* set =
        sets->FindLoadSet(static_cast<uint32_t>(index), static_cast<uint32_t>(character->GetResourceInstance()));
    if (set == nullptr)
        return false;
    out->loadSetIndex = index;
    // Only a type with a slot offers its effect package.
    if (GetCharacterEffectSlot(character->GetType(), character->alternativeData) >= 0)
        out->data = FindEffectData(*set);
    const System::FileDataResource<Animation::AnimationPackData>* pack = Animation::FindAnimationPackData(*set);
    // The section's own record list: reading the entry's bytes as records up
    // to the image end would take whatever follows it for effects.
    const ModelEffectSection section = FindModelEffectSection(pack != nullptr ? pack->GetProduct() : nullptr);
    out->records = section.records;
    out->recordBytes = section.bytes;
    return true;
}

int32_t RegisteredSlot(const Character::CharacterObject* character)
{
    return GetCharacterEffectSlot(character->GetType(), character->alternativeData);
}

void StartModelEffects(Character::CharacterObject* character, const CharacterEffectSource& source)
{
    const uint32_t count = CountModelEffectRecords(source.recordBytes);
    for (uint32_t i = 0; i < count; ++i) {
        ModelEffectRecord record;
        if (!ReadModelEffectRecord(source.records, source.recordBytes, i, &record))
            break;
        ToolAttachEffectParam request;
        request.target = &character->GetKey();
        request.joint = record.joint;
        request.tool.preRoll = record.preRoll;
        request.tool.secondQueue = 0;
        for (int k = 0; k < 3; ++k) {
            request.tool.position[k] = record.offset[k];
            request.tool.scale[k] = record.scale[k];
        }
        for (int k = 0; k < 4; ++k) {
            request.tool.rotation[k] = record.rotation[k];
            request.tool.colour[k] = record.colour[k];
        }
        character->effects.AddModelEffect(&request, record.name);
    }
}

// Types whose standing effect carries its own end condition on the list.
void StartStandingEffect(Character::CharacterObject* character, const StandingEffect& effect)
{
    Character::CharacterEffectList& list = character->effects;
    using Entry = Character::CharacterEffectList::Entry;
    switch (character->GetType()) {
    case 28:
        list.StartWithMotionsUnique(effect.slot, static_cast<uint32_t>(effect.kind), 3, 60, -1, -1);
        return;
    case 36: {
        Entry entry;
        entry.number = static_cast<uint32_t>(effect.kind);
        entry.endMode = 3;
        const int32_t motions[5] = {23, 57, 58, 61, -1};
        const float frames[5] = {32.0f, 0.0f, 0.0f, 40.0f, -1.0f};
        for (int k = 0; k < 5; ++k) {
            entry.motions[k] = motions[k];
            entry.frames[k] = frames[k];
        }
        list.Restart(effect.slot, &entry);
        return;
    }
    case 37: {
        Entry entry;
        entry.number = static_cast<uint32_t>(effect.kind);
        entry.endMode = 3;
        const int32_t motions[5] = {19, 37, 38, 39, 40};
        const float frames[5] = {1.0f, 0.0f, 0.0f, 0.0f, 0.0f};
        for (int k = 0; k < 5; ++k) {
            entry.motions[k] = motions[k];
            entry.frames[k] = frames[k];
        }
        list.Restart(effect.slot, &entry);
        return;
    }
    default:
        list.Start(effect.slot, static_cast<uint32_t>(effect.kind), kStandingEndMode);
        return;
    }
}

}  // namespace

void EffectCharacterManager::SetSourceFinder(SourceFinder finder)
{
    g_sourceFinder = finder;
}

bool EffectCharacterManager::FindSource(const Character::CharacterObject* character, CharacterEffectSource* out)
{
    if (character == nullptr || out == nullptr)
        return false;
    *out = {};
    return g_sourceFinder != nullptr ? g_sourceFinder(character, out) : FindLoadSetSource(character, out);
}

void EffectCharacterManager::OnCharacterCreated(Character::CharacterObject* character)
{
    if (character == nullptr)
        return;
    CharacterEffectSource source;
    if (FindSource(character, &source)) {
        character->effects.SetNamedFlag(character->alternativeData ? 1 : 0);
        character->effects.SetNamedParameter(source.loadSetIndex);
        const int32_t slot = RegisteredSlot(character);
        if (slot >= 0)
            Manager::GetInstance()->RegisterEffectData(slot, source.data, character->GetResourceInstance());
        StartModelEffects(character, source);
    }
    StandingEffect standing[kMaxStandingEffects];
    const int32_t type = character->GetType();
    const int32_t count =
        GetStandingEffects(type, Character::GetCharacterTraits(static_cast<uint32_t>(type)), standing);
    for (int32_t i = 0; i < count; ++i)
        StartStandingEffect(character, standing[i]);
}

void EffectCharacterManager::OnCharacterReleased(Character::CharacterObject* character)
{
    if (character == nullptr)
        return;
    CharacterEffectSource source;
    if (!FindSource(character, &source))
        return;
    const int32_t slot = RegisteredSlot(character);
    if (slot >= 0)
        Manager::GetInstance()->ReleaseEffectData(slot, character->GetResourceInstance());
}

}  // namespace Effect
