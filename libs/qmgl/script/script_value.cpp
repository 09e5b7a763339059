#include "qmgl/script/script_value.h"

#include <cstring>

#include "qmgl/script/script_context.h"
#include "qmgl/script/module/script_module.h"
#include "qmgl/script/script_variable.h"

namespace qmgl {

void CScriptValue::SetInt(int32_t value)
{
    m_kind = kScriptValueInteger;
    m_payload = static_cast<uint32_t>(value);
}

void CScriptValue::SetFloat(float value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    m_kind = kScriptValueFloat;
    m_payload = bits;
}

void CScriptValue::SetBool(uint8_t value)
{
    m_kind = kScriptValueBoolean;
    m_payload = value;
}

void CScriptValue::SetString(const S_SCRIPT_STRING* record)
{
    m_kind = kScriptValueString;
    m_payload = reinterpret_cast<uintptr_t>(record);
}

void CScriptValue::SetAddress(const uint32_t* address)
{
    m_kind = kScriptValueAddress;
    m_payload = *address;
}

bool CScriptValue::GetInt(int32_t* value) const
{
    if (!IsInt())
        return false;
    *value = static_cast<int32_t>(static_cast<uint32_t>(m_payload));
    return true;
}

bool CScriptValue::GetFloat(float* value) const
{
    if (!IsFloat())
        return false;
    const uint32_t bits = static_cast<uint32_t>(m_payload);
    std::memcpy(value, &bits, sizeof(bits));
    return true;
}

bool CScriptValue::GetBool(uint8_t* value) const
{
    if (!IsBool())
        return false;
    *value = static_cast<uint8_t>(m_payload);
    return true;
}

const S_SCRIPT_STRING* CScriptValue::Record() const
{
    return IsString() ? reinterpret_cast<const S_SCRIPT_STRING*>(static_cast<uintptr_t>(m_payload)) : nullptr;
}

bool CScriptValue::GetStringText(const char** text) const
{
    const S_SCRIPT_STRING* record = Record();
    if (record == nullptr)
        return false;
    *text = record->text;
    return true;
}

bool CScriptValue::GetString(const char** text, uint16_t* length) const
{
    const S_SCRIPT_STRING* record = Record();
    if (record == nullptr)
        return false;
    *text = record->text;
    *length = record->length;
    return true;
}

bool CScriptValue::GetStringRecord(const S_SCRIPT_STRING** record) const
{
    if (Record() == nullptr)
        return false;
    *record = Record();
    return true;
}

bool CScriptValue::GetVariable(CScriptVariable* variable, const CScriptContext* context) const
{
    if (!IsAddress() || context == nullptr)
        return false;
    *variable = CScriptVariable(GetAddress(), context->GetBody());
    return true;
}

}  // namespace qmgl
