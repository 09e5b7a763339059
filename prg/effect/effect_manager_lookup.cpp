#include <cstring>

#include "character/character_manager.h"
#include "effect/data/effect_data_resource.h"
#include "effect/effect_handle_ops.h"
#include "effect/effect_kinds.h"
#include "effect/effect_manager.h"
#include "effect/kinds/torch_control_objects.h"
#include "qmx/math/murmur_hash.h"

namespace Effect {
namespace {

// A character effect of the shared package that a stage slot also holds.
constexpr int32_t kTypeSlotWithFlag = 99;
constexpr int32_t kAlternativeSlot = 140;
constexpr int32_t kAlternativeId = 591;
constexpr int32_t kDefaultToolId = 0xFFFF;

// The bare file name of a package path ("RES:/effect/ab.c.gepk" gives "ab"):
// false for a path without a slash. The path is read up to its 1,024th
// character and never copied past the buffer.
bool BareFileName(const char* path, char (&out)[Manager::kMaxPathLength + 1])
{
    size_t length = 0;
    while (length < static_cast<size_t>(Manager::kMaxPathLength) && path[length] != '\0')
        ++length;
    size_t slash = length;
    for (size_t i = 0; i < length; ++i)
        if (path[i] == '/')
            slash = i;
    if (slash == length)
        return false;
    size_t end = slash + 1;
    while (end < length && path[end] != '.')
        ++end;
    const size_t bare = end - (slash + 1);
    std::memcpy(out, path + slash + 1, bare);
    out[bare] = '\0';
    return true;
}

struct ScriptEffect {
    const char* name;
    int32_t slot;
    int32_t kind;
    bool enabled;
};

const ScriptEffect kScriptEffects[] = {
    {"COMMON.HAKAMORI_FIREBALL:FLYING", 0, kHakamoriFireball, true},
    {"COMMON.MUSUBIME_SPIRIT:FLYING", 0, kMusubiSpirit, true},
    {"HAKAMORI.FIREBALL_FIRE:FLYING", 106, kHakamoriFireballFire, true},
    {"COMMON.KAGOME_HAIRBALL:FLYING", 0, kKagomeHairBall, true},
    {"COMMON.TADASUME_SPIRIT:FLYING", 0, kTadasumeSpirit, true},
};
constexpr uint32_t kScriptBuckets = 5;

}  // namespace

int32_t Manager::FindDataSlotByFileName(const char* name, int32_t set) const
{
    if (name == nullptr)
        return -1;
    char bare[kMaxPathLength + 1];
    for (int32_t slot = 0; slot < kSlotCount; ++slot) {
        const EffectDataResource* data = GetEffectData(slot, set);
        if (data == nullptr || !BareFileName(data->path, bare))
            continue;
        if (std::strstr(name, bare) != nullptr)
            return slot;
    }
    return -1;
}

bool Manager::FindEffectByName(const char* name, int32_t set, int32_t* slot, int32_t* index) const
{
    for (int32_t s = 0; s < kSlotCount; ++s) {
        const EffectDataResource* data = GetEffectData(s, set);
        if (data == nullptr)
            continue;
        const int32_t found = data->FindEffect(name);
        if (found != -1) {
            *slot = s;
            *index = found;
            return true;
        }
    }
    return false;
}

int32_t Manager::CreateEffectByFileName(const void* attach, const char* name, int32_t kind, int32_t set,
                                        uint8_t flag, int32_t id)
{
    if (name == nullptr)
        return -1;
    int32_t slot = FindDataSlotByFileName(name, set);
    if (slot == kTypeSlotWithFlag && flag != 0 && id == kAlternativeId)
        slot = kAlternativeSlot;
    int32_t index = -1;
    if (slot != -1) {
        const EffectDataResource* data = GetEffectData(slot, set);
        if (data == nullptr)
            return -1;
        index = data->FindEffect(name);
    }
    if ((slot == -1 || index == -1) && !FindEffectByName(name, set, &slot, &index)) {
        ReportMissingEffect(name);
        return -1;
    }
    return CreateEffect(slot, attach, kind, set, index);
}

int32_t Manager::CreateToolEffectByName(const void* attach, const char* name, int32_t set)
{
    return CreateEffectByFileName(attach, name, kToolEffectControlObject, set, 0, kDefaultToolId);
}

int32_t Manager::CreateToolHeightmapEffectByName(const void* attach, const char* name, int32_t set)
{
    return CreateEffectByFileName(attach, name, kToolHeightmapEffectControlObject, set, 0, kDefaultToolId);
}

int32_t Manager::CreateToolAttachEffectByName(const void* attach, const char* name, int32_t set, uint8_t flag,
                                              int32_t id)
{
    return CreateEffectByFileName(attach, name, kToolAttachEffectControlObject, set, flag, id);
}

int32_t Manager::CreateToolAttachGhostEffectByName(const void* attach, const char* name, int32_t set,
                                                   uint8_t flag, int32_t id)
{
    return CreateEffectByFileName(attach, name, kToolAttachGhostEffectControlObject, set, flag, id);
}

int32_t Manager::CreateToolAttachHeightmapEffectByName(const void* attach, const char* name, int32_t set,
                                                       uint8_t flag, int32_t id)
{
    return CreateEffectByFileName(attach, name, kToolAttachHeightmapEffectControlObject, set, flag, id);
}

int32_t Manager::CreateToolAttachCameraEffectByName(const void* attach, const char* name, int32_t set,
                                                    uint8_t flag, int32_t id)
{
    return CreateEffectByFileName(attach, name, kToolAttachCameraEffectControlObject, set, flag, id);
}

bool FindScriptEffect(const char* name, int32_t* slot, int32_t* kind)
{
    if (name == nullptr)
        return false;
    const size_t length = std::strlen(name);
    const uint32_t bucket = qmx::math::MurmurHash2Name(name, length) % kScriptBuckets;
    // Entries are chained per bucket in table order.
    for (const ScriptEffect& entry : kScriptEffects) {
        const size_t entryLength = std::strlen(entry.name);
        if (qmx::math::MurmurHash2Name(entry.name, entryLength) % kScriptBuckets != bucket)
            continue;
        if (entryLength == length && std::memcmp(entry.name, name, length) == 0) {
            if (!entry.enabled)
                return false;
            *slot = entry.slot;
            *kind = entry.kind;
            return true;
        }
    }
    return false;
}

int32_t CreateScriptEffect(const char* name, const ItemReference& item)
{
    int32_t slot = -1;
    int32_t kind = -1;
    if (!FindScriptEffect(name, &slot, &kind))
        return -1;
    const ItemReference attach = item;
    return Manager::GetInstance()->CreateEffect(slot, &attach, kind, 0, 0);
}

namespace {

// The common package's slot, and the end mode "until the effect ends".
constexpr int32_t kGroundCommonSlot = 0;
constexpr int32_t kGroundEffectUntilFinished = 4;

void StartGroundEffect(Character::CharacterObject* character, int32_t waterKind, int32_t dustKind)
{
    if (character == nullptr)
        return;
    int32_t kind = waterKind;
    if (!character->moveState.HasGroundFlags()) {
        if (character->moveState.QueryZone())
            return;
        kind = dustKind;
    }
    character->effects.Start(kGroundCommonSlot, static_cast<uint32_t>(kind), kGroundEffectUntilFinished);
}

}  // namespace

void StartFallEffect(Character::CharacterObject* character)
{
    StartGroundEffect(character, kDownWaterSplash, kDownDust);
}

void StartFootstepEffect(Character::CharacterObject* character, bool left)
{
    StartGroundEffect(character, left ? kLFootWaterSplash : kRFootWaterSplash, left ? kLFootDust : kRFootDust);
}

}  // namespace Effect
