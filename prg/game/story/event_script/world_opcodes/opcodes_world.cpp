// The world rows: items and records (145-152), the empty 163 and the event
// collisions (328, 329); the installer of every world row.
#include "game/story/event_script/world_opcodes/opcodes_world.h"

#include <cstdint>

#include "game/story/story_data/data_manage.h"
#include "game/story/event_script/event_script_control.h"
#include "game/story/event_script/handler_table.h"
#include "game/story/event_script/script_operands.h"
#include "game/story/event_script/script_thread.h"
#include "game/finder/customize/finder_customize_manager.h"
#include "item/inventory/item_state.h"
#include "layout/ingame_window/layout_ingame_window.h"

namespace Game::Story::EventScript {
namespace {

Item::ItemState* Items() { return Item::ItemState::GetInstance(); }

uint32_t GiveItem(ScriptThread* thread)
{
    Items()->AddItemCount(thread->GetOperand(1), thread->GetOperand(2));
    return kResultAdvance;
}

uint32_t TakeItem(ScriptThread* thread)
{
    // Negated in 64 bits: the most negative amount would not turn positive.
    const int64_t amount = -static_cast<int64_t>(thread->GetOperand(2));
    const int32_t delta = amount > INT32_MAX ? INT32_MAX : static_cast<int32_t>(amount);
    Items()->AddItemCount(thread->GetOperand(1), delta);
    return kResultAdvance;
}

uint32_t ClearItem(ScriptThread* thread)
{
    Items()->SetItemCount(thread->GetOperand(1), 0);
    return kResultAdvance;
}

uint32_t MarkCollected(ScriptThread* thread)
{
    Items()->SetCollectionObtained(thread->GetOperand(1), 1);
    return kResultAdvance;
}

// The message window's speaker of an item message: none.
constexpr int32_t kItemMessageSpeaker = 0;
// The collection kind of documents, which the window keeps for reading.
constexpr int32_t kDocumentCollectionKind = 4;

void ShowItemMessage(int32_t message)
{
    if (Layout::LayoutIngameWindow* window = Layout::GetIngameTextWindow()) {
        window->SetSpeakerName(kItemMessageSpeaker);
        window->ShowMessage(message, true);
    }
}

uint32_t CollectWithMessage(ScriptThread* thread)
{
    const int32_t entry = thread->GetOperand(1);
    Items()->SetCollectionObtained(entry, 1);
    ShowItemMessage(thread->GetOperand(2));
    if (Layout::LayoutIngameWindow* window = Layout::GetIngameTextWindow()) {
        window->ShowCollectionPicture(entry);
        if (thread->GetOperand(3) != 0 && Items()->GetCollectionKind(entry) == kDocumentCollectionKind)
            window->SetPendingCollection(entry);
    }
    return kResultAdvance;
}

uint32_t GetItemWithMessage(ScriptThread* thread)
{
    const int32_t slot = thread->GetOperand(1);
    Items()->SetTakenItemCount(slot, 1);
    ShowItemMessage(thread->GetOperand(2));
    if (Layout::LayoutIngameWindow* window = Layout::GetIngameTextWindow())
        window->ShowItemPicture(slot);
    return kResultAdvance;
}

// The story switches a part off for a while (flag 1) and back (flag 0);
// the player's own switch from the customisation menu stays as it is.
uint32_t SetFinderPartMark(ScriptThread* thread)
{
    Player::FinderCustomizeManager::GetInstance()->SetPartSuppressed(thread->GetOperand(1),
                                                                     thread->GetOperand(2) != 0);
    return kResultAdvance;
}

uint32_t ObtainRecordB(ScriptThread* thread)
{
    const int32_t record = thread->GetOperand(1);
    if (Item::ItemState::IsValidMemoIndex(record))
        Items()->SetMemoObtained(record, 1);
    return kResultAdvance;
}

uint32_t WorldNoEffect(ScriptThread*) { return kResultAdvance; }

uint32_t PlaceEventCollision(ScriptThread* thread)
{
    const ScriptOperands operands(thread);
    // A box index outside the table names no record: nothing is added.
    // A present id keeps the collision it has (the map's own rule).
    if (const EventBox* box = operands.Box(2))
        EventScriptControl::GetInstance()->AddEventCollision(operands.Int(1), *box, operands.Flag(3),
                                                             operands.Flag(4), operands.Flag(5));
    return kResultAdvance;
}

uint32_t DropEventCollision(ScriptThread* thread)
{
    EventScriptControl::GetInstance()->RemoveEventCollision(thread->GetOperand(1));
    return kResultAdvance;
}

}  // namespace

void InstallWorldHandlers(HandlerEntry* table)
{
    static constexpr OpcodeRow kRows[] = {
        {kOpGiveItem, GiveItem},
        {kOpTakeItem, TakeItem},
        {kOpClearItem, ClearItem},
        {kOpMarkCollected, MarkCollected},
        {kOpCollectWithMessage, CollectWithMessage},
        {kOpGetItemWithMessage, GetItemWithMessage},
        {kOpObtainRecordB, ObtainRecordB},
        {kOpSetFinderPartMark, SetFinderPartMark},
        {kOpWorldNoEffect, WorldNoEffect},
        {kOpPlaceEventCollision, PlaceEventCollision},
        {kOpDropEventCollision, DropEventCollision},
    };
    InstallOpcodeRows(table, kRows);
    InstallLoadingHandlers(table);
    InstallEnvironmentHandlers(table);
    InstallStageObjectHandlers(table);
}

}  // namespace Game::Story::EventScript
