// The equipment's calls into its item script: made from the load set's
// script data on Attach, started with "EQUIP" and "UNEQUIP", stepped every
// update with the target position, destroyed on Detach and with the work.
//
// The item script itself is built apart from the equipment; until it is
// joined here the equipment finds no script to run (m_script stays null)
// and behaves as an item whose load set carries none.
#include "item/character_equipment.h"

#include "system/loadset/load_set.h"

namespace Item {

void CharacterEquipment::CreateScript(const LoadSet& set, ItemObject* item)
{
    DestroyScript();
    (void)set;
    (void)item;
}

void CharacterEquipment::DestroyScript()
{
    m_script = nullptr;
    m_scriptAllocator = nullptr;
}

void CharacterEquipment::StartScript(const char* entry)
{
    (void)entry;
}

bool CharacterEquipment::StepScript(float dt, bool followedJoint)
{
    (void)dt;
    (void)followedJoint;
    return true;
}

}  // namespace Item
