#include "item/equipment/equipment_script.h"

#include "character/character_handle.h"
#include "character/character_manager.h"
#include "item/item_kinds.h"
#include "item/item_object.h"
#include "item/script/item_script.h"
#include "system/milestone_report.h"
#include "system/loadset/load_set.h"
#include "system/loadset/load_set_factory.h"
#include "system/loadset/load_set_id_helper.h"
#include "system/loadset/load_set_manager.h"
#include "system/resource/file/file_data_resource.h"

namespace Item {

void EquipmentScript::Create(const Character::CharacterObject* owner, ItemObject* item)
{
    System::LoadSetIdHelper* ids = System::LoadSetIdHelper::GetInstance();
    System::LoadSetManager* sets = System::LoadSetManager::GetInstance();
    if (item == nullptr || ids == nullptr || sets == nullptr)
        return;
    const int32_t index = ids->FindItemLoadSet(item->key.kind);
    const int32_t instance = owner != nullptr ? owner->GetResourceInstance() : 0;
    const LoadSet* set = index >= 0 && index != System::kNoLoadSet
                             ? sets->FindLoadSet(static_cast<uint32_t>(index), static_cast<uint32_t>(instance))
                             : nullptr;
    System::FileDataResource<void>* data = set != nullptr ? set->FindScriptData() : nullptr;
    if (data != nullptr && data->GetData() != nullptr)
        CreateFrom(data, data->GetData(), data->GetDataSize(), item);
}

void EquipmentScript::CreateFrom(qmgl::CSafeResource* resource, const void* image, uint64_t size, ItemObject* item)
{
    Destroy();
    if (item == nullptr)
        return;
    m_script = CreateItemScript(item->allocator, resource, image, size);
    if (m_script == nullptr)
        return;
    m_allocator = item->allocator;
    m_script->target = item;
}

void EquipmentScript::Destroy()
{
    DestroyItemScript(m_script, m_allocator);
    m_script = nullptr;
    m_allocator = nullptr;
}

void EquipmentScript::Start(const char* entry, uint64_t length, const Math::Vector4& targetPosition)
{
    if (m_script == nullptr)
        return;
    m_script->PullTargetPose();
    m_script->targetPosition = targetPosition;
    m_script->Start(entry, length, 0);
    if (m_script->IsRunning() && m_script->target != nullptr) {
        const ItemKindName kind = GetItemKindName(m_script->target->key.kind);
        System::ReportMilestone("item: %.*s's script runs %.*s", static_cast<int>(kind.length), kind.name,
                                static_cast<int>(length), entry);
    }
}

bool EquipmentScript::Step(float dt, bool followed, const Math::Vector4& targetPosition)
{
    if (m_script == nullptr || !m_script->IsActive())
        return true;
    // The script moves on from the pose the joint just gave the item.
    if (followed)
        m_script->PullTargetPose();
    m_script->targetPosition = targetPosition;
    m_script->Update(dt);
    return m_script->IsActive();
}

Math::Vector4 GetEquipmentTargetPosition(const Character::CharacterHandle& target, int32_t joint)
{
    const Character::CharacterObject* character = target.character;
    if (character == nullptr)
        return Math::Vector4{0.0f, 0.0f, 0.0f, 0.0f};
    if (joint == -1)
        return character->GetWorldMatrix().r[3];
    return Character::CharacterObject::GetJointPosition(character, joint);
}

}  // namespace Item
