#include "qmgl/script/script_variable.h"

#include "qmgl/script/script_execution_context.h"
#include "qmgl/script/script_value.h"
#include "qmgl/script/script_variable_cell.h"

namespace qmgl {

bool CScriptVariable::ReadCell(S_SCRIPT_CELL* cell) const
{
    return m_context != nullptr && m_context->ResolveReference(m_address, cell);
}

int32_t CScriptVariable::GetKind() const
{
    S_SCRIPT_CELL cell{};
    if (!ReadCell(&cell))
        return kScriptVariableOther;
    switch (cell.type) {
    case kScriptCellInteger: return kScriptVariableInteger;
    case kScriptCellFloat: return kScriptVariableFloat;
    case kScriptCellBoolean: return kScriptVariableBoolean;
    case kScriptCellString: return kScriptVariableString;
    case kScriptCellStructure: return kScriptVariableStruct;
    case kScriptCellArray: return kScriptVariableArray;
    default: return kScriptVariableOther;
    }
}

bool CScriptVariable::GetInt(int32_t* value) const
{
    S_SCRIPT_CELL cell{};
    return ReadCell(&cell) && CScriptVariableCell::GetInt(cell, value);
}

bool CScriptVariable::GetFloat(float* value) const
{
    S_SCRIPT_CELL cell{};
    return ReadCell(&cell) && CScriptVariableCell::GetFloat(cell, value);
}

bool CScriptVariable::GetBool(uint8_t* value) const
{
    S_SCRIPT_CELL cell{};
    return ReadCell(&cell) && CScriptVariableCell::GetBool(cell, value);
}

bool CScriptVariable::SetInt(int32_t value) const
{
    S_SCRIPT_CELL cell{};
    return ReadCell(&cell) && CScriptVariableCell::SetInt(&cell, value) && m_context->StoreReference(cell, m_address);
}

bool CScriptVariable::SetFloat(float value) const
{
    S_SCRIPT_CELL cell{};
    return ReadCell(&cell) && CScriptVariableCell::SetFloat(&cell, value) &&
           m_context->StoreReference(cell, m_address);
}

bool CScriptVariable::SetBool(uint8_t value) const
{
    S_SCRIPT_CELL cell{};
    return ReadCell(&cell) && CScriptVariableCell::SetBool(&cell, value) && m_context->StoreReference(cell, m_address);
}

bool CScriptVariable::AsArray(CScriptArray* array) const
{
    if (GetKind() != kScriptVariableArray)
        return false;
    *array = CScriptArray(m_address, m_context);
    return true;
}

bool CScriptVariable::AsStruct(CScriptStruct* structure) const
{
    if (GetKind() != kScriptVariableStruct)
        return false;
    *structure = CScriptStruct(m_address, m_context);
    return true;
}

bool CScriptArray::GetElement(CScriptVariable* element, uint16_t index) const
{
    S_SCRIPT_CELL cell{};
    uint32_t address = 0;
    if (!ReadCell(&cell) || !CScriptVariableCell::ElementAddress(cell, m_address, index, &address))
        return false;
    *element = CScriptVariable(address, m_context);
    return true;
}

uint16_t CScriptArray::GetLength() const
{
    S_SCRIPT_CELL cell{};
    uint16_t count = 0;
    return ReadCell(&cell) && CScriptVariableCell::GetArrayCount(cell, &count) ? count : 0;
}

bool CScriptStruct::GetMemberValues(CScriptValue* values) const
{
    S_SCRIPT_CELL cell{};
    return ReadCell(&cell) && CScriptVariableCell::StructToValues(m_context, cell, m_address, values);
}

bool CScriptStruct::GetMembers(CScriptVariable* members) const
{
    S_SCRIPT_CELL cell{};
    return ReadCell(&cell) && CScriptVariableCell::StructToVariables(m_context, cell, m_address, members);
}

uint16_t CScriptStruct::GetMemberCount() const
{
    S_SCRIPT_CELL cell{};
    return ReadCell(&cell) ? CScriptVariableCell::StructMemberCount(m_context, cell, m_address) : 0;
}

}  // namespace qmgl
