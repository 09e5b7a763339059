// Views of one variable cell of a running context: the variable handle and
// its array and structure forms. Each is {32-bit address, execution context}
// and owns nothing; it stays valid while the context is bound to the same
// program and segment. Every operation reads the cell through the context
// first and fails when that read fails; outputs are written only on success.
#pragma once
#include <cstdint>

#include "qmgl/script/script_cell.h"

namespace qmgl {

class CScriptArray;
class CScriptExecutionContext;
class CScriptStruct;
class CScriptValue;

// Variable kinds a handle reports.
enum : int32_t {
    kScriptVariableOther = 0,
    kScriptVariableInteger = 1,
    kScriptVariableFloat = 2,
    kScriptVariableBoolean = 3,
    kScriptVariableString = 4,
    kScriptVariableStruct = 5,
    kScriptVariableArray = 6,
};

class CScriptVariable {
public:
    CScriptVariable() = default;
    CScriptVariable(uint32_t address, CScriptExecutionContext* context) : m_address(address), m_context(context) {}

    // The raw cell's kind; references are not followed (they report 0).
    int32_t GetKind() const;
    bool ReadCell(S_SCRIPT_CELL* cell) const;
    // Only a cell of exactly that type.
    bool GetInt(int32_t* value) const;
    bool GetFloat(float* value) const;
    bool GetBool(uint8_t* value) const;
    // Only a cell of exactly that type; the cell keeps it and is written back.
    bool SetInt(int32_t value) const;
    bool SetFloat(float value) const;
    bool SetBool(uint8_t value) const;
    bool AsArray(CScriptArray* array) const;
    bool AsStruct(CScriptStruct* structure) const;

    uint32_t GetAddress() const { return m_address; }
    CScriptExecutionContext* GetContext() const { return m_context; }

protected:
    uint32_t m_address = 0xFFFFFFFFu;
    CScriptExecutionContext* m_context = nullptr;
};

class CScriptArray : public CScriptVariable {
public:
    using CScriptVariable::CScriptVariable;
    // The element's handle on the same context; fails past the count.
    bool GetElement(CScriptVariable* element, uint16_t index) const;
    // 0 when the variable is no array or cannot be read.
    uint16_t GetLength() const;
};

class CScriptStruct : public CScriptVariable {
public:
    using CScriptVariable::CScriptVariable;
    // One value per member in order; the caller sizes the array by GetMemberCount.
    bool GetMemberValues(CScriptValue* values) const;
    bool GetMembers(CScriptVariable* members) const;
    // 0 on any failure.
    uint16_t GetMemberCount() const;
};

}  // namespace qmgl
