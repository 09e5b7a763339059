#include "effect/character/effect_character_slots.h"

#include <cstring>

#include "character/character_types.h"
#include "character/motion/animation/animation_pack_data.h"
#include "effect/data/effect_bytes.h"
#include "effect/effect_kinds.h"

namespace Effect {
namespace {

struct TypeSlot {
    int32_t type;
    int32_t slot;
};

const TypeSlot kTypeSlots[] = {
    {1, 98},   {28, 99},  {29, 140}, {30, 100}, {31, 101}, {32, 102}, {33, 103}, {34, 104}, {35, 100},
    {36, 105}, {37, 106}, {38, 107}, {39, 108}, {40, 109}, {41, 110}, {42, 111}, {43, 112}, {44, 113},
    {45, 114}, {46, 115}, {47, 116}, {48, 117}, {49, 118}, {50, 119}, {51, 120}, {52, 121}, {53, 122},
    {54, 123}, {55, 124}, {56, 125}, {57, 126}, {58, 127}, {59, 128}, {60, 129}, {62, 130}, {63, 131},
    {64, 132}, {65, 133}, {66, 134}, {67, 135}, {68, 136}, {69, 137}, {70, 138}, {73, 139},
};
static_assert(sizeof(kTypeSlots) / sizeof(kTypeSlots[0]) == 44, "44 types have a slot");

constexpr int32_t kAlternativeType = 29;
constexpr int32_t kSharedTypeSlot = 99;
constexpr int32_t kAlternativeTypeSlot = 140;
constexpr int32_t kNoBlurType = 73;
constexpr char kModelEffectSectionName[] = "EFECT";
constexpr float kRotationUnits = 10000.0f;
constexpr float kLengthUnits = 100.0f;
constexpr float kFramesPerSecond = 60.0f;

int16_t I16(const uint8_t* at)
{
    return static_cast<int16_t>(bytes::U16(at));
}

}  // namespace

int32_t GetCharacterEffectSlot(int32_t type)
{
    for (const TypeSlot& entry : kTypeSlots)
        if (entry.type == type)
            return entry.slot;
    return -1;
}

int32_t GetCharacterEffectSlot(int32_t type, bool alternativeData)
{
    const int32_t slot = GetCharacterEffectSlot(type);
    if (type == kAlternativeType && slot == kAlternativeTypeSlot && !alternativeData)
        return kSharedTypeSlot;
    return slot;
}

int32_t GetStandingEffects(int32_t type, uint32_t traits, StandingEffect (&out)[kMaxStandingEffects])
{
    int32_t n = 0;
    if ((traits & Character::kTraitSpectral) != 0 && type != kNoBlurType)
        out[n++] = {0, kGhostBlur};
    switch (type) {
    case 1:
    case 3:
    case 4:
        out[n++] = {0, kWaterRipple};
        out[n++] = {0, kPlayerRainSplash};
        out[n++] = {0, kPlayerWetFinder};
        break;
    case 2: out[n++] = {0, kWaterRipple}; break;
    case 5:
        out[n++] = {0, kWaterRipple};
        out[n++] = {0, kPlayerRainSplash};
        break;
    case 28: out[n++] = {99, kKagomeBubble}; break;
    case 30: out[n++] = {100, kTorikoCommon}; break;
    case 36: out[n++] = {105, kSKillerTorch}; break;
    case 37: out[n++] = {106, kHakamoriTorch}; break;
    case 70: out[n++] = {138, kBossBubble}; break;
    default: break;
    }
    return n;
}

ModelEffectSection FindModelEffectSection(const Animation::AnimationPackData* pack)
{
    if (pack == nullptr)
        return {};
    const Animation::AnimationPackData::Section section =
        pack->FindSection(kModelEffectSectionName, sizeof(kModelEffectSectionName) - 1);
    if (section.index < 0 || section.record == nullptr || section.record->effectBegin == nullptr)
        return {};
    static_assert(sizeof(Animation::EffectEvent) == kModelEffectRecordBytes, "the copies lie back to back");
    ModelEffectSection out;
    out.records = section.record->effectBegin->bytes;
    out.bytes = uint64_t{section.record->GetEffectEventCount()} * kModelEffectRecordBytes;
    return out;
}

uint32_t CountModelEffectRecords(uint64_t sectionBytes)
{
    const uint64_t count = sectionBytes / kModelEffectRecordBytes;
    return count > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(count);
}

bool ReadModelEffectRecord(const uint8_t* section, uint64_t sectionBytes, uint32_t index, ModelEffectRecord* out)
{
    if (section == nullptr || index >= CountModelEffectRecords(sectionBytes))
        return false;
    const uint8_t* at = section + uint64_t{index} * kModelEffectRecordBytes;
    ModelEffectRecord record;
    for (int i = 0; i < 4; ++i)
        record.rotation[i] = static_cast<float>(I16(at + 2 * i)) / kRotationUnits;
    for (int i = 0; i < 3; ++i) {
        record.offset[i] = static_cast<float>(I16(at + 8 + 2 * i)) / kLengthUnits;
        record.scale[i] = static_cast<float>(I16(at + 80 + 2 * i)) / kLengthUnits;
    }
    record.time = static_cast<float>(bytes::U16(at + 88)) / kFramesPerSecond;
    // Format 0 keeps the joint in the second byte of the joint field.
    record.joint = I16(at + 14) != 0 ? I16(at + 92) : at[93];
    record.preRoll = static_cast<int8_t>(at[91]);
    for (int i = 0; i < 4; ++i)
        record.colour[i] = I16(at + 104 + 2 * i);
    size_t length = 0;
    while (length < 64 && at[16 + length] != 0)
        ++length;
    std::memcpy(record.name, at + 16, length);
    record.name[length] = '\0';
    if (std::strstr(record.name, "_mask") != nullptr)
        record.kind = kToolAttachGhostEffectControlObject;
    else if (std::strstr(record.name, "_HM") != nullptr)
        record.kind = kToolAttachHeightmapEffectControlObject;
    else
        record.kind = kToolAttachEffectControlObject;
    *out = record;
    return true;
}

}  // namespace Effect
