// Conditions on the persistent character slots (62-64) and the
// monitoring-camera view (87-90).
#include "system/singleton_ptr.h"
#include "character/character_manager.h"
#include "game/direction/monitoring_camera_manager.h"
#include "game/story/character_slot/character_slots.h"
#include "game/story/event_script/conditions/condition_install.h"
#include "game/story/event_script/conditions/condition_support.h"
#include "game/story/story_bank_queries.h"
#include "system/loadset/load_set_id_helper.h"

namespace Game::Story::EventScript {
namespace {

using Conditions::Operand;
using ::Game::Direction::MonitoringCameraManager;

const CharacterSlot* Slot(ScriptThread* thread, const uint8_t** pc) { return GetCharacterSlot(Operand(thread, pc, 2)); }

bool IsSlotFilled(ScriptThread* thread, const uint8_t** pc)
{
    const CharacterSlot* slot = Slot(thread, pc);
    return slot != nullptr && slot->link.character != nullptr;
}

bool IsSlotSpawned(ScriptThread* thread, const uint8_t** pc)
{
    const CharacterSlot* slot = Slot(thread, pc);
    return slot != nullptr && slot->link.character != nullptr &&
           slot->link.character->GetKey().id < kSlotCharacterIdBase;
}

// Slots outside 0-5 and empty slots have nothing to load.
bool IsSlotLoaded(ScriptThread* thread, const uint8_t** pc)
{
    const CharacterSlot* slot = Slot(thread, pc);
    if (slot == nullptr || slot->characterType == 0)
        return true;
    return IsLoadSetInCharacterBank(
        System::LoadSetIdHelper::GetInstance()->FindCharacterLoadSet(slot->characterType));
}

// The view's manager as it stands; never made by asking.
const MonitoringCameraManager* Monitor() { return System::SingletonPtr<MonitoringCameraManager>::Holder().Peek(); }

// The view is requested: from the story's request until the sequence ends.
// The manager itself is there through the whole of play.
bool HasMonitoringCamera(ScriptThread*, const uint8_t**) { return Monitor() != nullptr && Monitor()->GetActive() != 0; }

bool IsMonitoringState3(ScriptThread*, const uint8_t**)
{
    return Monitor() != nullptr && Monitor()->GetState() == MonitoringCameraManager::kReady;
}

bool IsMonitoringState7(ScriptThread*, const uint8_t**)
{
    return Monitor() != nullptr && Monitor()->GetState() == MonitoringCameraManager::kHidden;
}

bool IsMonitoringState6Or7(ScriptThread*, const uint8_t**) { return Monitor() != nullptr && Monitor()->IsClosing(); }

}  // namespace

void InstallSlotAndMonitorConditions(HandlerEntry* table)
{
    static constexpr Conditions::TestRow kRows[] = {
        {62, IsSlotFilled},         {63, IsSlotSpawned},      {64, IsSlotLoaded},
        {87, HasMonitoringCamera},  {88, IsMonitoringState3}, {89, IsMonitoringState7},
        {90, IsMonitoringState6Or7},
    };
    Conditions::InstallTestRows(table, kRows);
}

}  // namespace Game::Story::EventScript
