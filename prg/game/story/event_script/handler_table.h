// Game::Story::EventScript handler table: the one table through which every
// instruction and every condition test of an event script is dispatched.
//
// Entry 0 is empty; entry n + 1 runs opcode n (0 .. 369); entries 371 .. 491
// test conditions 0 .. 120; entries 492 .. 495 are the four facial-value
// setters that opcode 236 picks by a model's kind; entry 496 is empty. Each
// entry keeps the one kind of pointer its position calls for; the others
// stay null. Conditions 0 .. 105 have the test form (a testing instruction),
// conditions 106 .. 120 the candidate form (a candidate instruction and the
// object it offers); a condition reached through the form it lacks tests
// false.
//
// Thread rules: update thread only. The table is filled once before the
// first script runs; SwapHandlerEntry is the test seam.
#pragma once
#include <cstddef>
#include <cstdint>

namespace Character {
class CharacterObject;
}
namespace Item {
class ItemObject;
}

namespace Game::Story::EventScript {

class ScriptThread;

// What a candidate instruction offers one candidate condition: a character
// or a placed object (an item of the control's holder character); exactly
// one of the two is set.
struct Candidate {
    Character::CharacterObject* character = nullptr;
    Item::ItemObject* item = nullptr;
};

// Runs the instruction at the thread's program counter; returns result bits.
using OpcodeHandler = uint32_t (*)(ScriptThread* thread);
// Tests the condition of the testing instruction at *pc; may move *pc.
using ConditionHandler = bool (*)(ScriptThread* thread, const uint8_t** pc);
// Tests a candidate condition of the candidate instruction at *pc on one
// candidate; never moves *pc.
using CandidateHandler = bool (*)(ScriptThread* thread, const Candidate& candidate, const uint8_t** pc);
// Stores a facial value into one kind's override slot of a model object.
using FacialValueSetter = void (*)(float value, void* modelObject);

struct HandlerEntry {
    OpcodeHandler opcode = nullptr;
    ConditionHandler condition = nullptr;
    CandidateHandler candidate = nullptr;
    FacialValueSetter facialValue = nullptr;
};

// Result bits of an opcode handler.
constexpr uint32_t kResultAdvance = 1;    // move past the current instruction
constexpr uint32_t kResultYield = 2;      // end the thread's step for this update
constexpr uint32_t kResultKeepClock = 4;  // do not add this step's time to the clock

constexpr int32_t kHandlerTableSize = 497;
constexpr int32_t kOpcodeCount = 370;      // opcodes 0 .. 369
constexpr int32_t kConditionCount = 121;   // conditions 0 .. 120
constexpr int32_t kFirstConditionEntry = 371;
constexpr int32_t kFirstCandidateCondition = 106;  // candidate k is condition 106 + k
constexpr int32_t kCandidateCount = 15;
constexpr int32_t kFirstFacialValueEntry = 492;
constexpr int32_t kFacialValueCount = 4;

constexpr int32_t OpcodeEntry(int32_t opcode) { return opcode + 1; }
constexpr int32_t ConditionEntry(int32_t condition) { return kFirstConditionEntry + condition; }

// One opcode's row, as the opcode groups list them.
struct OpcodeRow {
    uint32_t opcode;
    OpcodeHandler handler;
};
// Puts each row's handler into `table` (497 entries) at its opcode's entry.
void InstallOpcodeRows(HandlerEntry* table, const OpcodeRow* rows, size_t count);
template <size_t N>
void InstallOpcodeRows(HandlerEntry* table, const OpcodeRow (&rows)[N])
{
    InstallOpcodeRows(table, rows, N);
}

// The table (497 entries).
const HandlerEntry* GetHandlerTable();
// The handler of an opcode, or null for an empty entry or an opcode outside
// 0 .. 369 (so a stray opcode never reaches a condition entry).
OpcodeHandler FindOpcodeHandler(uint32_t opcode);
// The handler of a condition, or null outside 0 .. 120 or for an empty entry.
ConditionHandler FindConditionHandler(int32_t condition);
// The handler of candidate k (condition 106 + k), or null outside 0 .. 14 or
// for an entry without the candidate form.
CandidateHandler FindCandidateHandler(int32_t k);
// Setter n (0 .. 3) of the facial-value table, or null outside it.
FacialValueSetter FindFacialValueSetter(int32_t n);
// Replaces entry `index` (0 .. 496) and returns what it held; an index
// outside the table changes nothing and returns an empty entry.
HandlerEntry SwapHandlerEntry(int32_t index, const HandlerEntry& entry);

}  // namespace Game::Story::EventScript
