// What the condition handlers share: the comparison code, operand access
// by the condition table's numbering (operand 1 is the condition number or
// candidate index, the condition's own operands follow), the player and
// the characters that operands name.
//
// Thread rules: update thread only, inside a thread's step.
#pragma once
#include <cstddef>
#include <cstdint>

#include "game/story/event_script/handler_table.h"
#include "game/story/event_script/script_thread.h"
#include "qmgl/core/math/math_types.h"

namespace Character {
class CharacterObject;
}

namespace Game::Story::EventScript::Conditions {

// Comparison codes: the tested quantity on the left.
constexpr int32_t kCompareGreater = 0;
constexpr int32_t kCompareGreaterOrEqual = 1;
constexpr int32_t kCompareEqual = 2;
constexpr int32_t kCompareLessOrEqual = 3;
constexpr int32_t kCompareLess = 4;

// Any other code makes the comparing condition false.
template <class T>
bool CompareByCode(int32_t code, T quantity, T value)
{
    switch (code) {
    case kCompareGreater: return quantity > value;
    case kCompareGreaterOrEqual: return quantity >= value;
    case kCompareEqual: return quantity == value;
    case kCompareLessOrEqual: return quantity <= value;
    case kCompareLess: return quantity < value;
    default: return false;
    }
}

// One test-form condition of a group, and a group's rows put into the table.
struct TestRow {
    int32_t condition;
    ConditionHandler handler;
};
template <size_t N>
void InstallTestRows(HandlerEntry* table, const TestRow (&rows)[N])
{
    for (const TestRow& row : rows)
        table[ConditionEntry(row.condition)].condition = row.handler;
}

// Operand n of the instruction the condition tests (0 when it has none).
inline int32_t Operand(const ScriptThread* thread, const uint8_t* const* pc, int32_t n)
{
    return thread->OperandAt(*pc, n);
}

// State flag bits of characters that only conditions read (the shared
// ones are the character core's kCharacterBit...).
constexpr int32_t kStateBit5 = 5;
constexpr int32_t kStateBit6 = 6;
constexpr int32_t kStateBit7 = 7;
constexpr int32_t kStateBit8 = 8;
constexpr int32_t kStateBit12 = 12;
constexpr int32_t kStateBit17 = 17;
constexpr int32_t kStateBit28 = 28;

// Bit `bit` (0 .. 31) of a character's state flag word.
bool HasStateBit(const Character::CharacterObject& character, int32_t bit);

// The character named by operands n (its type) and n + 1 (the low 16 bits
// are its id); null when it does not exist.
Character::CharacterObject* FindOperandCharacter(const ScriptThread* thread, const uint8_t* const* pc, int32_t n);
// Where a character stands (its world translation, w 1).
Math::Vector4 CharacterPosition(const Character::CharacterObject& character);

}  // namespace Game::Story::EventScript::Conditions
