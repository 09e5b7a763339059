// The map rows: the map markers, the map managers' entry and area marks and
// the map code's script switches; the installer of every message row.
#include "system/singleton_ptr.h"
#include "game/story/event_script/handler_table.h"
#include "game/story/event_script/script_thread.h"
#include "game/story/event_script/world_opcodes/world_opcodes.h"
#include "game/story/story_manager.h"
#include "layout/map/guide_map_ctrl.h"
#include "layout/map/inventory_map_manager.h"
#include "layout/map/map_state.h"
#include "layout/map/sub_screen_map_manager.h"

namespace Game::Story::EventScript {
namespace {

// The running story manager, never one made here.
StoryManager* MapRowStoryManager() { return System::SingletonPtr<StoryManager>::Holder().Peek(); }

// The second-screen guide map is told the same pair; it has no screen here,
// so the notification does nothing.
uint32_t AddMapMarker(ScriptThread* thread)
{
    const int32_t marker = thread->GetOperand(1);
    Map::AddMarker(marker, thread->GetOperand(2));
    Layout::SubScreenGuideMapCtrl::GetInstance()->AddMapEntry(marker, thread->GetOperand(2));
    if (thread->GetOperand(3) != 0) {
        // Script mark A makes the in-game scene open its map menu on the marker.
        if (StoryManager* story = MapRowStoryManager())
            story->SetScriptMarkA(true);
        if (Map::InventoryMapManager* map = Map::InventoryMapManager::GetInstance())
            map->SetSelectedMarker(marker);
    }
    return kResultAdvance;
}

uint32_t RemoveMapMarker(ScriptThread* thread)
{
    Map::RemoveMarker(thread->GetOperand(1));
    Layout::SubScreenGuideMapCtrl::GetInstance()->RemoveMapEntries(thread->GetOperand(1));
    return kResultAdvance;
}

uint32_t SetMapEntryMark(ScriptThread* thread)
{
    Map::SubScreenMapManager::GetInstance().SetEntryMark(thread->GetOperand(1), thread->GetOperand(2));
    return kResultAdvance;
}

uint32_t ShowMapEntry(ScriptThread* thread)
{
    Map::SubScreenMapManager::GetInstance().ShowMap(thread->GetOperand(1));
    return kResultAdvance;
}

uint32_t SetMapEntryVisible(ScriptThread* thread)
{
    Map::SubScreenMapManager::GetInstance().SetEntryVisible(thread->GetOperand(1), 1);
    return kResultAdvance;
}

uint32_t ClearMapEntryVisible(ScriptThread* thread)
{
    Map::SubScreenMapManager::GetInstance().SetEntryVisible(thread->GetOperand(1), 0);
    return kResultAdvance;
}

uint32_t SetMapAreaMark(ScriptThread* thread)
{
    Map::SubScreenMapManager::GetInstance().SetAreaMark(thread->GetOperand(1), thread->GetOperand(2));
    return kResultAdvance;
}

uint32_t SetMapOptionA(ScriptThread* thread)
{
    Map::SetScriptSwitchA(thread->GetOperand(1));
    return kResultAdvance;
}

uint32_t SetMapOptionB(ScriptThread* thread)
{
    Map::SetScriptSwitchB(thread->GetOperand(1));
    return kResultAdvance;
}

uint32_t MessageNoEffect(ScriptThread*) { return kResultAdvance; }

}  // namespace

void InstallMessageHandlers(HandlerEntry* table)
{
    static constexpr OpcodeRow kRows[] = {
        {kOpAddMapMarker, AddMapMarker},
        {kOpRemoveMapMarker, RemoveMapMarker},
        {kOpSetMapEntryMark, SetMapEntryMark},
        {kOpShowMapEntry, ShowMapEntry},
        {kOpSetMapEntryVisible, SetMapEntryVisible},
        {kOpClearMapEntryVisible, ClearMapEntryVisible},
        {kOpSetMapAreaMark, SetMapAreaMark},
        {kOpSetMapOptionA, SetMapOptionA},
        {kOpSetMapOptionB, SetMapOptionB},
    };
    InstallOpcodeRows(table, kRows);
    InstallTextWindowHandlers(table);
    InstallMessagePanelHandlers(table);
    for (uint32_t opcode : kOpMessageNoEffect) {
        const OpcodeRow row{opcode, MessageNoEffect};
        InstallOpcodeRows(table, &row, 1);
    }
}

}  // namespace Game::Story::EventScript
