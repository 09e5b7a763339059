#include "game/story/event_script/event_code_scan.h"

#include "game/story/event_script/script_opcodes.h"
#include "game/story/event_script/script_thread.h"
#include "game/story/event_script/world_opcodes/opcodes_selection.h"
#include "game/story/event_script/world_opcodes/opcodes_world.h"

namespace Game::Story::EventScript {
namespace {

constexpr int32_t kConditionPlayerInBox = 9;
constexpr int32_t kConditionPlayerInCylinder = 10;
constexpr int32_t kConditionPositionOnScreen = 43;
constexpr int32_t kConditionTouchInState2 = 44;
constexpr int32_t kCandidateInBox = 7;

// Which operands of a position-taking opcode name positions.
struct PositionOperands {
    uint32_t opcode;
    int32_t first;
    int32_t second;  // 0: none
};

constexpr PositionOperands kPositionOpcodes[] = {
    {127, 2, 0}, {157, 2, 0}, {238, 2, 0}, {337, 2, 0}, {338, 2, 0}, {341, 2, 0}, {343, 2, 0},
    {349, 2, 0}, {350, 2, 0}, {352, 2, 0}, {354, 2, 0}, {57, 4, 0},  {59, 1, 0},  {60, 1, 0},
    {61, 1, 0},  {134, 1, 0}, {186, 1, 0}, {362, 1, 0}, {363, 1, 0}, {165, 1, 2}, {361, 1, 2},
};

void CollectAt(const ScriptThread& code, const uint8_t* at, EventRecordKind kind, std::set<int32_t>* out)
{
    const uint32_t opcode = code.OpcodeAt(at);
    if (opcode == kOpTest) {
        const int32_t condition = code.OperandAt(at, 1);
        const bool named = (kind == EventRecordKind::Box && condition == kConditionPlayerInBox) ||
                           (kind == EventRecordKind::Cylinder && condition == kConditionPlayerInCylinder) ||
                           (kind == EventRecordKind::Position && condition == kConditionPositionOnScreen) ||
                           (kind == EventRecordKind::TouchId && condition == kConditionTouchInState2);
        if (named)
            out->insert(code.OperandAt(at, 2));
        return;
    }
    if (kind == EventRecordKind::Box) {
        if (opcode == kOpPlaceEventCollision) {
            // The box record is the row's second operand (its first is the
            // collision's id), which the row itself reads; taking the first
            // named the id as a box.
            out->insert(code.OperandAt(at, 2));
        } else if (opcode == kOpDeselect) {
            // The candidate that follows the deselect's inverts.
            const uint8_t* next = code.NextInstruction(at);
            while (code.HasInstructionAt(next) && code.OpcodeAt(next) == kOpNot)
                next = code.NextInstruction(next);
            if (code.HasInstructionAt(next) && code.OpcodeAt(next) == kOpCandidate &&
                code.OperandAt(next, 1) == kCandidateInBox)
                out->insert(code.OperandAt(next, 3));
        }
        return;
    }
    if (kind == EventRecordKind::Position) {
        for (const PositionOperands& row : kPositionOpcodes) {
            if (row.opcode != opcode)
                continue;
            out->insert(code.OperandAt(at, row.first));
            if (row.second != 0)
                out->insert(code.OperandAt(at, row.second));
        }
    }
}

}  // namespace

void CollectEventRecords(const uint8_t* code, uint32_t size, EventRecordKind kind, std::set<int32_t>* out)
{
    if (code == nullptr || out == nullptr)
        return;
    const ScriptThread reader(-1, code, size, kNoTime);
    for (const uint8_t* at = code; reader.HasInstructionAt(at); at = reader.NextInstruction(at)) {
        if (reader.OpcodeAt(at) == kOpEnd)
            break;
        CollectAt(reader, at, kind, out);
    }
}

}  // namespace Game::Story::EventScript
