// Native arguments, and the host's access to script variables and to the
// results of the functions it called.
#include <cstring>

#include "qmgl/script/script_allocator.h"
#include "qmgl/script/script_execution_context.h"
#include "qmgl/script/script_value.h"
#include "qmgl/script/script_variable_cell.h"
#include "qmgl/script/script_variable_key.h"

namespace qmgl {
namespace {

bool ReadInt(const S_SCRIPT_CELL& cell, void* value)
{
    return CScriptVariableCell::GetInt(cell, static_cast<int32_t*>(value));
}
bool ReadFloat(const S_SCRIPT_CELL& cell, void* value)
{
    return CScriptVariableCell::GetFloat(cell, static_cast<float*>(value));
}
bool ReadBool(const S_SCRIPT_CELL& cell, void* value)
{
    return CScriptVariableCell::GetBool(cell, static_cast<uint8_t*>(value));
}
bool WriteInt(S_SCRIPT_CELL* cell, const void* value)
{
    int32_t number = 0;
    std::memcpy(&number, value, sizeof(number));
    return CScriptVariableCell::SetInt(cell, number);
}
bool WriteFloat(S_SCRIPT_CELL* cell, const void* value)
{
    float number = 0.0f;
    std::memcpy(&number, value, sizeof(number));
    return CScriptVariableCell::SetFloat(cell, number);
}
bool WriteBool(S_SCRIPT_CELL* cell, const void* value)
{
    return CScriptVariableCell::SetBool(cell, *static_cast<const uint8_t*>(value));
}

}  // namespace

bool CScriptExecutionContext::TakeArguments(CScriptValue* values)
{
    const uint64_t count = m_state->argumentCount;
    const uint64_t depth = GetDepth(kScriptValueStack);
    if (depth < count)
        return false;
    for (uint64_t k = 0; k < count; ++k) {
        if (!CScriptVariableCell::StackCellToValue(this, Values()[depth - count + k], &values[k]))
            return false;
    }
    m_state->stacks[kScriptValueStack].size = depth - count;
    return true;
}

bool CScriptExecutionContext::DropArguments()
{
    const uint64_t depth = GetDepth(kScriptValueStack);
    if (depth < m_state->argumentCount)
        return false;
    m_state->stacks[kScriptValueStack].size = depth - m_state->argumentCount;
    return true;
}

bool CScriptExecutionContext::LookUpVariable(const CScriptVariableKey& key, bool checkStopped, S_SCRIPT_CELL* cell,
                                             uint32_t* address)
{
    if (checkStopped && IsStopped())
        return false;
    uint32_t start = 0;
    return FindVariableValue(key, cell, address, &start);
}

bool CScriptExecutionContext::LookUpElement(const CScriptVariableKey& key, uint16_t index, S_SCRIPT_CELL* cell,
                                            uint32_t* address)
{
    S_SCRIPT_CELL array{};
    uint32_t arrayAddress = 0;
    S_SCRIPT_CELL element{};
    uint32_t elementAddress = 0;
    if (!LookUpVariable(key, true, &array, &arrayAddress) ||
        !CScriptVariableCell::Element(this, array, arrayAddress, index, &element, &elementAddress))
        return false;
    if (IsScriptReferenceType(element.type) &&
        !CScriptVariableCell::Follow(this, element, elementAddress, &element, &elementAddress))
        return false;
    *cell = element;
    *address = elementAddress;
    return true;
}

bool CScriptExecutionContext::GetElementWith(const CScriptVariableKey& key, uint16_t index, void* value,
                                             ElementGetter getter)
{
    S_SCRIPT_CELL cell{};
    uint32_t address = 0;
    return LookUpElement(key, index, &cell, &address) && getter(cell, value);
}

bool CScriptExecutionContext::SetElementWith(const CScriptVariableKey& key, uint16_t index, const void* value,
                                             ElementSetter setter)
{
    S_SCRIPT_CELL cell{};
    uint32_t address = 0;
    return LookUpElement(key, index, &cell, &address) && setter(&cell, value) && StoreReference(cell, address);
}

bool CScriptExecutionContext::GetArrayWith(const CScriptVariableKey& key, uint8_t* values, uint64_t stride,
                                           ElementGetter getter)
{
    uint16_t count = 0;
    if (!GetArraySize(key, &count))
        return false;
    for (uint16_t i = 0; i < count; ++i) {
        if (!GetElementWith(key, i, values + i * stride, getter))
            return false;
    }
    return true;
}

bool CScriptExecutionContext::SetArrayWith(const CScriptVariableKey& key, const uint8_t* values, uint64_t stride,
                                           ElementSetter setter)
{
    uint16_t count = 0;
    if (!GetArraySize(key, &count))
        return false;
    for (uint16_t i = 0; i < count; ++i) {
        if (!SetElementWith(key, i, values + i * stride, setter))
            return false;
    }
    return true;
}

bool CScriptExecutionContext::GetValue(const CScriptVariableKey& key, CScriptValue* value)
{
    S_SCRIPT_CELL cell{};
    uint32_t address = 0;
    CScriptValue converted;
    if (!LookUpVariable(key, true, &cell, &address) ||
        !CScriptVariableCell::VariableToValue(this, cell, address, &converted))
        return false;
    *value = converted;
    return true;
}

bool CScriptExecutionContext::GetInt(const CScriptVariableKey& key, int32_t* value)
{
    CScriptValue converted;
    return GetValue(key, &converted) && converted.GetInt(value);
}

bool CScriptExecutionContext::GetFloat(const CScriptVariableKey& key, float* value)
{
    CScriptValue converted;
    return GetValue(key, &converted) && converted.GetFloat(value);
}

bool CScriptExecutionContext::GetBool(const CScriptVariableKey& key, uint8_t* value)
{
    CScriptValue converted;
    return GetValue(key, &converted) && converted.GetBool(value);
}

bool CScriptExecutionContext::GetString(const CScriptVariableKey& key, const char** text)
{
    CScriptValue converted;
    return GetValue(key, &converted) && converted.GetStringText(text);
}

bool CScriptExecutionContext::GetStringRecord(const CScriptVariableKey& key, const S_SCRIPT_STRING** record)
{
    CScriptValue converted;
    return GetValue(key, &converted) && converted.GetStringRecord(record);
}

bool CScriptExecutionContext::SetInt(const CScriptVariableKey& key, int32_t value)
{
    S_SCRIPT_CELL cell{};
    uint32_t address = 0;
    return LookUpVariable(key, true, &cell, &address) && CScriptVariableCell::SetInt(&cell, value) &&
           StoreReference(cell, address);
}

bool CScriptExecutionContext::SetFloat(const CScriptVariableKey& key, float value)
{
    S_SCRIPT_CELL cell{};
    uint32_t address = 0;
    return LookUpVariable(key, true, &cell, &address) && CScriptVariableCell::SetFloat(&cell, value) &&
           StoreReference(cell, address);
}

bool CScriptExecutionContext::SetBool(const CScriptVariableKey& key, uint8_t value)
{
    S_SCRIPT_CELL cell{};
    uint32_t address = 0;
    return LookUpVariable(key, true, &cell, &address) && CScriptVariableCell::SetBool(&cell, value) &&
           StoreReference(cell, address);
}

bool CScriptExecutionContext::GetArraySize(const CScriptVariableKey& key, uint16_t* count)
{
    S_SCRIPT_CELL cell{};
    uint32_t address = 0;
    return LookUpVariable(key, true, &cell, &address) && CScriptVariableCell::GetArrayCount(cell, count);
}

bool CScriptExecutionContext::GetIntElement(const CScriptVariableKey& key, int32_t* value, uint16_t index)
{
    return GetElementWith(key, index, value, &ReadInt);
}

bool CScriptExecutionContext::GetFloatElement(const CScriptVariableKey& key, float* value, uint16_t index)
{
    return GetElementWith(key, index, value, &ReadFloat);
}

bool CScriptExecutionContext::GetBoolElement(const CScriptVariableKey& key, uint8_t* value, uint16_t index)
{
    return GetElementWith(key, index, value, &ReadBool);
}

bool CScriptExecutionContext::SetIntElement(const CScriptVariableKey& key, int32_t value, uint16_t index)
{
    return SetElementWith(key, index, &value, &WriteInt);
}

bool CScriptExecutionContext::SetFloatElement(const CScriptVariableKey& key, float value, uint16_t index)
{
    return SetElementWith(key, index, &value, &WriteFloat);
}

bool CScriptExecutionContext::SetBoolElement(const CScriptVariableKey& key, uint8_t value, uint16_t index)
{
    return SetElementWith(key, index, &value, &WriteBool);
}

bool CScriptExecutionContext::GetIntArray(const CScriptVariableKey& key, int32_t* values)
{
    return GetArrayWith(key, reinterpret_cast<uint8_t*>(values), sizeof(int32_t), &ReadInt);
}

bool CScriptExecutionContext::GetFloatArray(const CScriptVariableKey& key, float* values)
{
    return GetArrayWith(key, reinterpret_cast<uint8_t*>(values), sizeof(float), &ReadFloat);
}

bool CScriptExecutionContext::GetBoolArray(const CScriptVariableKey& key, uint8_t* values)
{
    return GetArrayWith(key, values, 1, &ReadBool);
}

bool CScriptExecutionContext::SetIntArray(const CScriptVariableKey& key, const int32_t* values)
{
    return SetArrayWith(key, reinterpret_cast<const uint8_t*>(values), sizeof(int32_t), &WriteInt);
}

bool CScriptExecutionContext::SetFloatArray(const CScriptVariableKey& key, const float* values)
{
    return SetArrayWith(key, reinterpret_cast<const uint8_t*>(values), sizeof(float), &WriteFloat);
}

bool CScriptExecutionContext::SetBoolArray(const CScriptVariableKey& key, const uint8_t* values)
{
    return SetArrayWith(key, values, 1, &WriteBool);
}

bool CScriptExecutionContext::IsNativeFunction(const CScriptVariableKey& key)
{
    S_SCRIPT_CELL cell{};
    uint32_t address = 0;
    return key.GetName() != nullptr && LookUpVariable(key, false, &cell, &address) &&
           cell.type == kScriptCellNativeFunction;
}

bool CScriptExecutionContext::HasValue(const CScriptVariableKey& key)
{
    S_SCRIPT_CELL cell{};
    uint32_t address = 0;
    CScriptValue value;
    return key.GetName() != nullptr && LookUpVariable(key, false, &cell, &address) &&
           CScriptVariableCell::VariableToValue(this, cell, address, &value);
}

uint16_t CScriptExecutionContext::GetResultCount() const
{
    uint16_t count = 0;
    if (IsStopped() || !CountAboveMark(&count, 0))
        return 0;
    return count;
}

bool CScriptExecutionContext::GetResults(CScriptValue* values)
{
    uint16_t mark = 0;
    const uint64_t depth = GetDepth(kScriptValueStack);
    if (IsStopped() || !GetTopMark(&mark) || depth < mark)
        return false;
    for (uint64_t i = mark; i < depth; ++i) {
        if (!CScriptVariableCell::StackCellToValue(this, Values()[i], &values[i - mark]))
            return false;
    }
    --m_state->stacks[kScriptMarkStack].size;
    m_state->stacks[kScriptValueStack].size = mark;
    return true;
}

bool CScriptExecutionContext::DropResults()
{
    uint16_t mark = 0;
    if (IsStopped() || !GetTopMark(&mark) || GetDepth(kScriptValueStack) < mark)
        return false;
    --m_state->stacks[kScriptMarkStack].size;
    m_state->stacks[kScriptValueStack].size = mark;
    return true;
}

bool CScriptExecutionContext::SetText(const char* text)
{
    if (text == nullptr)
        return false;
    IMemoryAllocator* allocator = m_messageAllocator != nullptr ? m_messageAllocator : GetScriptAllocator();
    const uint64_t length = std::strlen(text);
    char* copy = static_cast<char*>(ScriptAllocate(allocator, length + 1));
    if (copy == nullptr)
        return false;
    std::memcpy(copy, text, length + 1);
    ScriptFree(allocator, m_message);
    m_message = copy;
    return true;
}

uint64_t CScriptExecutionContext::GetTextLength() const
{
    return m_message != nullptr ? std::strlen(m_message) : 0;
}

}  // namespace qmgl
