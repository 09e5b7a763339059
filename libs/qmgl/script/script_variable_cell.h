// Loads, stores and the following of references, arrays and structures on
// variable cells, and the conversion of cells into value records. Every
// operation that reads or writes another cell does so through the execution
// context, so that spaces, parents and links are resolved in one place.
//
// Reference chains and structure copies are bounded: a program file may hold
// a cycle (a type-15 cell naming itself), and it must fail, not hang.
#pragma once
#include <cstdint>

#include "qmgl/script/script_cell.h"

namespace qmgl {

class CScriptExecutionContext;
class CScriptValue;
class CScriptVariable;

// The steps a reference chain may take before the operation gives up.
constexpr uint32_t kScriptFollowLimit = 64;
// Structures nested deeper than this are not assigned member by member.
constexpr uint32_t kScriptStructNestingLimit = 64;

// The argument of a store: the value, where it goes, and the space whose
// code produced it (a stored string records it).
struct S_SCRIPT_STORE_RECORD {
    S_SCRIPT_CELL cell;
    CScriptExecutionContext* context;
    uint32_t address;
    uint16_t originSpace;
};

class CScriptVariableCell {
public:
    // Stack-cell getters: false unless the tag matches.
    static bool GetStackInt(const S_SCRIPT_CELL& cell, int32_t* value);
    static bool GetStackFloat(const S_SCRIPT_CELL& cell, float* value);
    static bool GetStackBool(const S_SCRIPT_CELL& cell, uint8_t* value);
    // Stack-cell setters: payload and tag, the auxiliary word untouched.
    static void SetStackInt(S_SCRIPT_CELL* cell, int32_t value);
    static void SetStackFloat(S_SCRIPT_CELL* cell, float value);
    static void SetStackBool(S_SCRIPT_CELL* cell, uint8_t value);

    // Variable-cell getters: false unless the type matches.
    static bool GetInt(const S_SCRIPT_CELL& cell, int32_t* value);
    static bool GetBool(const S_SCRIPT_CELL& cell, uint8_t* value);
    static bool GetFloat(const S_SCRIPT_CELL& cell, float* value);
    static bool GetArrayCount(const S_SCRIPT_CELL& cell, uint16_t* count);
    static bool GetStructSize(const S_SCRIPT_CELL& cell, uint16_t* size);
    // Variable-cell setters: false unless the type matches; only the value changes.
    static bool SetInt(S_SCRIPT_CELL* cell, int32_t value);
    static bool SetBool(S_SCRIPT_CELL* cell, uint8_t value);
    static bool SetFloat(S_SCRIPT_CELL* cell, float value);
    // Any cell becomes a native-function value {space, native index}.
    static void MakeNativeFunction(S_SCRIPT_CELL* cell, uint16_t space, uint16_t nativeIndex);

    // The stack cell a variable loads as; false for types without a load rule.
    static bool Load(const S_SCRIPT_CELL& variable, uint32_t address, S_SCRIPT_CELL* stackCell);
    // Stores into `destination` by its type and writes it back at the
    // record's address; nothing is written on a refusal.
    static bool Store(S_SCRIPT_CELL* destination, const S_SCRIPT_STORE_RECORD& record);
    // Member-by-member copy of the structure the record's address cell names.
    static bool AssignStruct(S_SCRIPT_CELL* destination, const S_SCRIPT_STORE_RECORD& record);
    // The final cell and address of a reference chain (a plain cell is its
    // own end); false when a step fails or the chain is longer than the limit.
    static bool Follow(CScriptExecutionContext* context, const S_SCRIPT_CELL& cell, uint32_t address,
                       S_SCRIPT_CELL* finalCell, uint32_t* finalAddress);

    static bool ElementAddress(const S_SCRIPT_CELL& array, uint32_t arrayAddress, uint16_t index, uint32_t* address);
    static bool Element(CScriptExecutionContext* context, const S_SCRIPT_CELL& array, uint32_t arrayAddress,
                        uint16_t index, S_SCRIPT_CELL* element, uint32_t* address);
    // `offset` counts cells inside the structure, not members.
    static bool MemberAddress(const S_SCRIPT_CELL& structure, uint32_t structAddress, uint16_t offset,
                              uint32_t* address);
    static bool Member(CScriptExecutionContext* context, const S_SCRIPT_CELL& structure, uint32_t structAddress,
                       uint16_t offset, S_SCRIPT_CELL* member, uint32_t* address);
    // Cells a member occupies: its size + 1 for arrays and structures, else 1.
    static uint32_t Occupation(const S_SCRIPT_CELL& member);

    static bool VariableToValue(CScriptExecutionContext* context, const S_SCRIPT_CELL& variable, uint32_t address,
                                CScriptValue* value);
    static bool StackCellToValue(CScriptExecutionContext* context, const S_SCRIPT_CELL& cell, CScriptValue* value);
    static bool StructToValues(CScriptExecutionContext* context, const S_SCRIPT_CELL& structure,
                               uint32_t address, CScriptValue* values);
    static bool StructToVariables(CScriptExecutionContext* context, const S_SCRIPT_CELL& structure,
                                  uint32_t address, CScriptVariable* variables);
    static uint16_t StructMemberCount(CScriptExecutionContext* context, const S_SCRIPT_CELL& structure,
                                      uint32_t address);
    // A handle on the variable at `address`: scalars are written back through
    // the handle's typed setter, arrays and structures only named; other types fail.
    static bool VariableToHandle(CScriptExecutionContext* context, const S_SCRIPT_CELL& variable, uint32_t address,
                                 CScriptVariable* handle);
    // The type test of import linking: the candidate (followed when it is a
    // reference) against the import's expected type.
    static bool MatchesImport(CScriptExecutionContext* context, uint16_t expectedType,
                              const S_SCRIPT_CELL& candidate, uint32_t address);

private:
    static bool AssignStructAt(S_SCRIPT_CELL* destination, const S_SCRIPT_STORE_RECORD& record, uint32_t depth);
    static bool StoreAt(S_SCRIPT_CELL* destination, const S_SCRIPT_STORE_RECORD& record, uint32_t depth);
};

}  // namespace qmgl
