#include "game/story/event_script/handler_table.h"

#include "game/story/event_script/conditions/condition_install.h"
#include "game/story/event_script/core_opcodes/core_opcodes.h"
#include "game/story/event_script/world_opcodes/opcodes_hint.h"
#include "game/story/event_script/world_opcodes/opcodes_player.h"
#include "game/story/event_script/world_opcodes/opcodes_selection.h"
#include "game/story/event_script/world_opcodes/opcodes_sound.h"
#include "game/story/event_script/world_opcodes/opcodes_systems.h"
#include "game/story/event_script/world_opcodes/opcodes_world.h"
#include "game/story/event_script/script_opcodes.h"
#include "game/story/event_script/world_opcodes/world_opcodes.h"

namespace Game::Story::EventScript {
namespace {

struct Table {
    HandlerEntry entries[kHandlerTableSize];
    Table()
    {
        InstallFlowHandlers(entries);
        InstallCoreHandlers(entries);
        InstallPlayerHandlers(entries);
        InstallSelectionHandlers(entries);
        InstallSoundHandlers(entries);
        InstallWorldHandlers(entries);
        InstallConditionHandlers(entries);
        InstallCameraHandlers(entries);
        InstallMessageHandlers(entries);
        InstallHintHandlers(entries);
        InstallSystemHandlers(entries);
    }
};

Table& TheTable()
{
    static Table table;
    return table;
}

}  // namespace

void InstallOpcodeRows(HandlerEntry* table, const OpcodeRow* rows, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        if (rows[i].opcode < static_cast<uint32_t>(kOpcodeCount))
            table[OpcodeEntry(static_cast<int32_t>(rows[i].opcode))].opcode = rows[i].handler;
}

const HandlerEntry* GetHandlerTable() { return TheTable().entries; }

OpcodeHandler FindOpcodeHandler(uint32_t opcode)
{
    if (opcode >= static_cast<uint32_t>(kOpcodeCount))
        return nullptr;
    return TheTable().entries[OpcodeEntry(static_cast<int32_t>(opcode))].opcode;
}

ConditionHandler FindConditionHandler(int32_t condition)
{
    if (condition < 0 || condition >= kConditionCount)
        return nullptr;
    return TheTable().entries[ConditionEntry(condition)].condition;
}

CandidateHandler FindCandidateHandler(int32_t k)
{
    if (k < 0 || k >= kCandidateCount)
        return nullptr;
    return TheTable().entries[ConditionEntry(kFirstCandidateCondition + k)].candidate;
}

FacialValueSetter FindFacialValueSetter(int32_t n)
{
    if (n < 0 || n >= kFacialValueCount)
        return nullptr;
    return TheTable().entries[kFirstFacialValueEntry + n].facialValue;
}

HandlerEntry SwapHandlerEntry(int32_t index, const HandlerEntry& entry)
{
    if (index < 0 || index >= kHandlerTableSize)
        return HandlerEntry{};
    HandlerEntry old = TheTable().entries[index];
    TheTable().entries[index] = entry;
    return old;
}

}  // namespace Game::Story::EventScript
