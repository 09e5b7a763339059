#include <cstring>

#include "character/character_manager.h"
#include "effect/control/default_control_object.h"
#include "effect/data/effect_data_resource.h"
#include "effect/effect_handle_ops.h"
#include "effect/effect_kinds.h"
#include "effect/effect_manager.h"
#include "effect/data/stage_effect_data.h"
#include "game/stage/stage_object.h"
#include "game/stage/stage_registry.h"
#include "system/milestone_report.h"

namespace Effect {
namespace {

constexpr int32_t kSlotOffset = 2;
constexpr int32_t kLastNumber = 140;
// Event ids that make their effect every time and are not recorded.
constexpr int32_t kBubbleUpEvent = 171;
constexpr int32_t kBubbleDownEvent = 172;
constexpr int32_t kBubbleSlot = 91;
constexpr int32_t kBossMistSlot = 137;
constexpr int32_t kEventCommonSlot = 0;
constexpr int32_t kEventEffectUntilFinished = 4;

// The published keys by index (null: none published).
const uint32_t* g_stageObjectKeys[Manager::kStageObjectKeyCount] = {};

bool FindInRegistry(const uint32_t* key, int32_t joint, Math::Matrix44* out)
{
    const Stage::StageObject* object = Stage::FindStageObjectByKey(key);
    if (object == nullptr)
        return false;
    *out = object->GetWorldMatrix();
    object->GetJointMatrix(joint, out);
    return true;
}

Manager::StageObjectFinder g_stageObjectFinder = &FindInRegistry;

// The key of a key index, or null for an index without a registered key.
const uint32_t* KeyAt(int32_t keyIndex)
{
    if (keyIndex < 0 || keyIndex >= Manager::kStageObjectKeyCount)
        return nullptr;
    return g_stageObjectKeys[keyIndex];
}

// Records that are never created: no package, no object, out of range.
bool IsPlaceable(const StageEffectRecord& record)
{
    return record.number != -1 && record.keyIndex != -1 && record.number <= kLastNumber;
}

}  // namespace

void Manager::RegisterStageObjectKey(int32_t index, const uint32_t* key)
{
    if (index < 0 || index >= kStageObjectKeyCount || key == nullptr)
        return;
    g_stageObjectKeys[index] = key;
}

void Manager::ClearStageObjectKeys()
{
    for (const uint32_t*& entry : g_stageObjectKeys)
        entry = nullptr;
}

void Manager::SetStageObjectFinder(StageObjectFinder finder)
{
    g_stageObjectFinder = finder != nullptr ? finder : &FindInRegistry;
}

void Manager::SetStageEffectImage(const uint8_t* image, uint64_t size)
{
    m_stageImage = image;
    m_stageImageSize = image != nullptr ? size : 0;
}

void Manager::StageImage(const uint8_t** image, uint64_t* size) const
{
    if (m_stageImage != nullptr) {
        *image = m_stageImage;
        *size = m_stageImageSize;
        return;
    }
    *image = m_stageData != nullptr ? m_stageData->GetImage() : nullptr;
    *size = m_stageData != nullptr ? m_stageData->GetImageSize() : 0;
}

int32_t Manager::CreateStageEffect(const Stage::StageObject* object, const StageEffectRecord& record)
{
    if (object == nullptr)
        return -1;
    Math::Matrix44 matrix = object->GetWorldMatrix();
    object->GetJointMatrix(record.joint, &matrix);
    return CreateStageEffectAt(matrix, KeyAt(record.keyIndex), record);
}

int32_t Manager::CreateStageEffectAt(const Math::Matrix44& matrix, const uint32_t* key,
                                     const StageEffectRecord& record)
{
    const int32_t slot = record.number + kSlotOffset;
    if (record.number < 0 || slot > kLastNumber)
        return -1;
    DistReductionParam distance;
    distance.matrix = &matrix;
    distance.flag = true;
    distance.nearDistance = record.nearDistance;
    distance.farDistance = record.farDistance;
    StageAttachParam attach;
    attach.key = key;
    attach.joint = record.joint;
    const bool reduced = record.distanceReduced != 0;
    const void* param = reduced ? static_cast<const void*>(&distance) : static_cast<const void*>(&attach);
    const int32_t kind = reduced ? kDefaultDistReduction : kStageAttachControlObject;

    const EffectDataResource* data = GetEffectData(slot, 0);
    if (data == nullptr)
        return -1;
    int32_t index = data->FindEffect(record.name);
    int32_t chosen = slot;
    if (index == -1 && !FindEffectByName(record.name, 0, &chosen, &index)) {
        ReportMissingEffect(record.name);
        return -1;
    }
    return CreateEffect(chosen, param, kind, 0, index);
}

int32_t Manager::CreateRecordEffect(const StageEffectRecord& record)
{
    const uint32_t* key = KeyAt(record.keyIndex);
    Math::Matrix44 matrix;
    if (key == nullptr || !g_stageObjectFinder(key, record.joint, &matrix))
        return -1;
    return CreateStageEffectAt(matrix, key, record);
}

void Manager::StartStageEffects(int32_t key)
{
    Notify("start", key);
    const uint8_t* image = nullptr;
    uint64_t size = 0;
    StageImage(&image, &size);
    const uint32_t count = CountStageEffectRecords(image, size);
    StageEffectRecord record;
    for (uint32_t i = 0; i < count; ++i) {
        if (!ReadStageEffectRecord(image, size, i, &record) || !IsPlaceable(record) ||
            record.startsWithStage == 0 || record.number + kSlotOffset != key)
            continue;
        const int32_t handle = CreateRecordEffect(record);
        if (handle == -1)
            continue;
        m_stageEffects.push_back({key, handle, record.eventId});
        System::ReportMilestone("effect: stage effect %s starts on stage object key %d", record.name,
                                static_cast<int>(record.keyIndex));
    }
}

void Manager::StopStageEffects(int32_t key)
{
    Notify("stop", key);
    for (size_t i = 0; i < m_stageEffects.size();) {
        if (m_stageEffects[i].key != key) {
            ++i;
            continue;
        }
        if (m_stageEffects[i].handle != -1)
            DestroyEffect(m_stageEffects[i].handle);
        m_stageEffects.erase(m_stageEffects.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

void Manager::StartEventEffectById(int32_t id)
{
    const uint8_t* image = nullptr;
    uint64_t size = 0;
    StageImage(&image, &size);
    if (image == nullptr || id < 0 || id > kLastEventEffectId)
        return;
    if (id == kBubbleUpEvent || id == kBubbleDownEvent) {
        CreateEffect(kBubbleSlot, nullptr, id == kBubbleUpEvent ? kMagat00bubble_a00 : kMagat00bubble_a01, 0, 0);
        return;
    }
    if (IsEventEffectRunning(id))
        return;
    const uint32_t count = CountStageEffectRecords(image, size);
    StageEffectRecord record;
    for (uint32_t i = 0; i < count; ++i) {
        if (!ReadStageEffectRecord(image, size, i, &record) || record.eventId != id || !IsPlaceable(record))
            continue;
        const int32_t handle = CreateRecordEffect(record);
        if (handle != -1)
            m_stageEffects.push_back({record.number + kSlotOffset, handle, id});
    }
}

void Manager::StopEventEffectById(int32_t id)
{
    if (id > kLastEventEffectId)
        return;
    for (size_t i = 0; i < m_stageEffects.size();) {
        if (m_stageEffects[i].eventId != id) {
            ++i;
            continue;
        }
        if (m_stageEffects[i].handle != -1)
            DestroyEffect(m_stageEffects[i].handle);
        m_stageEffects.erase(m_stageEffects.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

bool Manager::IsEventEffectRunning(int32_t id) const
{
    if (id > kLastEventEffectId)
        return false;
    for (const StageEffectEntry& entry : m_stageEffects)
        if (entry.eventId == id && entry.handle != -1)
            return true;
    return false;
}

void Manager::StartEventEffect(int32_t id, int32_t category, void* object)
{
    if (id >= 0 && id <= kLastEventEffectId) {
        StartEventEffectById(id);
        return;
    }
    if (object == nullptr)
        return;
    if (id == kEventCharacterMist || id == kEventCharacterForbidden) {
        if (category != kCategoryCharacter)
            return;
        auto* character = static_cast<Character::CharacterObject*>(object);
        if (id == kEventCharacterMist)
            character->effects.Start(kBossMistSlot, kBossMist, kEventEffectUntilFinished);
        else
            character->effects.Start(kEventCommonSlot, kKindanChara, kEventEffectUntilFinished);
        return;
    }
    if (id == kEventEquipmentForbidden && category == kCategoryEquipment) {
        auto* equipment = static_cast<EquipmentEffectObject*>(object);
        equipment->effectHandle = CreateEffect(kEventCommonSlot, equipment, kKindanItem, 0, 0);
    }
}

}  // namespace Effect
