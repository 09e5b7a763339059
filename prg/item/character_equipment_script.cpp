// The equipment's calls into its item script: made from the load set's
// script data on Attach, started with "EQUIP" and "UNEQUIP", stepped every
// update with the target position, destroyed on Detach and with the work.
#include <cstring>

#include "item/character_equipment.h"
#include "item/item_script.h"
#include "system/loadset/load_set.h"
#include "system/resource/file_data_resource.h"

namespace Item {

void CharacterEquipment::CreateScript(const LoadSet& set, ItemObject* item)
{
    System::FileDataResource<void>* data = set.FindScriptData();
    if (data == nullptr || data->GetData() == nullptr)
        return;
    DestroyScript();
    // The script holds the resource: its program points into the image.
    m_script = CreateItemScript(item->allocator, data, data->GetData(), data->GetDataSize());
    if (m_script == nullptr)
        return;
    m_scriptAllocator = item->allocator;
    m_script->target = item;
}

void CharacterEquipment::DestroyScript()
{
    DestroyItemScript(m_script, m_scriptAllocator);
    m_script = nullptr;
    m_scriptAllocator = nullptr;
}

void CharacterEquipment::StartScript(const char* entry)
{
    if (m_script == nullptr)
        return;
    m_script->PullTargetPose();
    m_script->targetPosition = GetTargetPosition();
    m_script->Start(entry, std::strlen(entry), 0);
}

bool CharacterEquipment::StepScript(float dt, bool followedJoint)
{
    if (m_script == nullptr || !m_script->IsActive())
        return true;
    // The joint's pose is where this step starts from.
    if (followedJoint)
        m_script->PullTargetPose();
    m_script->targetPosition = GetTargetPosition();
    m_script->Update(dt);
    return m_script->IsActive();
}

}  // namespace Item
