// The typed value record that carries one script value across the public
// interface: natives receive their arguments as value records, hosts their
// call results. Its kinds are neither stack tags nor variable types.
// Copied by value; a new record is empty (kind -1).
#pragma once
#include <cstdint>

namespace qmgl {

class CScriptContext;
class CScriptVariable;
struct S_SCRIPT_STRING;

enum : int32_t {
    kScriptValueEmpty = -1,
    kScriptValueInteger = 1,
    kScriptValueFloat = 2,
    kScriptValueBoolean = 3,
    kScriptValueString = 4,   // payload: the program's string record
    kScriptValueAddress = 5,  // payload: a 32-bit variable address
};

class CScriptValue {
public:
    void SetInt(int32_t value);
    void SetFloat(float value);
    void SetBool(uint8_t value);
    void SetString(const S_SCRIPT_STRING* record);
    // The 32-bit address read from `address`.
    void SetAddress(const uint32_t* address);

    int32_t GetKind() const { return m_kind; }
    bool IsInt() const { return m_kind == kScriptValueInteger; }
    bool IsFloat() const { return m_kind == kScriptValueFloat; }
    bool IsBool() const { return m_kind == kScriptValueBoolean; }
    bool IsString() const { return m_kind == kScriptValueString; }
    bool IsStringValue() const { return IsString(); }
    bool IsAddress() const { return m_kind == kScriptValueAddress; }

    // Each fails (leaving the output alone) unless the kind matches; none converts.
    bool GetInt(int32_t* value) const;
    bool GetFloat(float* value) const;
    bool GetBool(uint8_t* value) const;
    bool GetStringText(const char** text) const;
    bool GetString(const char** text, uint16_t* length) const;
    bool GetStringRecord(const S_SCRIPT_STRING** record) const;
    // An address value as a variable handle on the context `context` views.
    bool GetVariable(CScriptVariable* variable, const CScriptContext* context) const;
    uint32_t GetAddress() const { return static_cast<uint32_t>(m_payload); }

private:
    const S_SCRIPT_STRING* Record() const;

    int32_t m_kind = kScriptValueEmpty;
    uint64_t m_payload = 0;
};

}  // namespace qmgl
