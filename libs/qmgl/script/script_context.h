// The public context handle {allocator, execution context, owns flag}: the
// interface hosts and natives use to call script functions, pass values and
// reach script variables. A handle whose owns flag is clear only views a
// context someone else owns (the interpreter hands natives such a view).
//
// Variable operations name the variable by a key: a symbol, a name (hashed
// here) or {name, hash}. Every variable and call operation fails on a
// stopped context, except IsNativeFunction and HasValue; the text
// operations work in any state. Outputs are written only on success.
// One thread: the one that owns the context; natives run on it, inside Call.
#pragma once
#include <cstdint>

#include "qmgl/script/script_builtins.h"
#include "qmgl/script/script_cell.h"
#include "qmgl/script/module/script_text_view.h"
#include "qmgl/script/script_variable_key.h"

namespace qmgl {

class CScriptDebug;
class CScriptExecutionContext;
class CScriptMachine;
class CScriptProgram;
class CScriptSegment;
class CScriptValue;
class IMemoryAllocator;
struct S_SCRIPT_NATIVE_RECORD;
struct S_SCRIPT_STRING;

struct S_SCRIPT_CONTEXT_PARAMETERS {
    IMemoryAllocator* allocator;
    IMemoryAllocator* secondAllocator = nullptr;
    const CScriptMachine* machine;
    uint64_t valueCapacity = 0;
    uint64_t scopeCapacity = 0;
    uint64_t markCapacity = 0;
    uint64_t callCapacity = 0;
    uint64_t loopCapacity = 0;
    uint64_t slotCapacity = 0;
    uint8_t growable = 0;  // bit 0: stacks grow on demand
    // The script allocator and the default machine (none is ever set).
    S_SCRIPT_CONTEXT_PARAMETERS();
    explicit S_SCRIPT_CONTEXT_PARAMETERS(const CScriptMachine* from);
};

class CScriptContext {
public:
    explicit CScriptContext(IMemoryAllocator* allocator) : m_allocator(allocator) {}
    // A view of a context owned elsewhere.
    CScriptContext(IMemoryAllocator* allocator, CScriptExecutionContext* context)
        : m_allocator(allocator), m_body(context)
    {
    }
    ~CScriptContext() = default;
    CScriptContext(const CScriptContext&) = delete;
    CScriptContext& operator=(const CScriptContext&) = delete;

    // Null without a machine or when the context cannot be built; owns it.
    static CScriptContext* Create(const S_SCRIPT_CONTEXT_PARAMETERS& parameters);
    static CScriptContext* Create();
    // A new owned context from the handle's own allocator; the previous
    // owned one is destroyed.
    static bool Initialize(CScriptContext* context, const S_SCRIPT_CONTEXT_PARAMETERS& parameters);
    static void Attach(CScriptContext* context, CScriptExecutionContext* body, bool owns);
    static void Reset(CScriptContext* context);
    static void Destroy(CScriptContext* context);
    static bool Bind(CScriptContext* context, const CScriptProgram* program, const CScriptSegment* segment);

    // Calls from the host: the arguments are the top `argumentCount` values.
    bool Call(const CScriptSymbol& function, uint16_t argumentCount);
    bool Call(const char* name, uint16_t argumentCount);
    bool Call(const char* name, uint32_t hash, uint16_t argumentCount);
    // Enters the function only; Resume runs it.
    bool BeginCall(const CScriptSymbol& function, uint16_t argumentCount);
    bool Resume();
    bool Restart();
    uint16_t GetResultCount() const;
    bool GetResults(CScriptValue* values);
    bool DropResults();

    bool PushBool(uint8_t value);
    bool PushInt(int32_t value);
    bool PushFloat(float value);

    // Natives.
    bool RegisterNative(const S_SCRIPT_NATIVE_RECORD& record);
    bool RegisterNativeFunction(ScriptNativeFunction function, const char* name, uint32_t hash);
    bool RegisterNativeFunction(const char* name, ScriptNativeFunction function);
    uint16_t GetArgumentCount() const;
    bool GetArguments(CScriptValue* values);
    bool DropArguments();
    void SetUserData(void* data);
    void* GetUserData() const;

    // Variables.
    bool GetBool(uint8_t* value, const CScriptVariableKey& key);
    bool GetInt(int32_t* value, const CScriptVariableKey& key);
    bool GetFloat(float* value, const CScriptVariableKey& key);
    bool GetString(const char** text, const CScriptVariableKey& key);
    bool GetString(const char** text, uint16_t* length, const CScriptVariableKey& key);
    bool GetValue(CScriptValue* value, const CScriptVariableKey& key);
    bool GetArraySize(uint16_t* count, const CScriptVariableKey& key);
    bool GetBoolElement(uint8_t* value, const CScriptVariableKey& key, uint16_t index);
    bool GetIntElement(int32_t* value, const CScriptVariableKey& key, uint16_t index);
    bool GetFloatElement(float* value, const CScriptVariableKey& key, uint16_t index);
    bool GetBoolArray(uint8_t* values, const CScriptVariableKey& key);
    bool GetIntArray(int32_t* values, const CScriptVariableKey& key);
    bool GetFloatArray(float* values, const CScriptVariableKey& key);
    bool SetBool(uint8_t value, const CScriptVariableKey& key);
    bool SetInt(int32_t value, const CScriptVariableKey& key);
    bool SetFloat(float value, const CScriptVariableKey& key);
    bool SetBoolElement(uint8_t value, const CScriptVariableKey& key, uint16_t index);
    bool SetIntElement(int32_t value, const CScriptVariableKey& key, uint16_t index);
    bool SetFloatElement(float value, const CScriptVariableKey& key, uint16_t index);
    bool SetBoolArray(const uint8_t* values, const CScriptVariableKey& key);
    bool SetIntArray(const int32_t* values, const CScriptVariableKey& key);
    bool SetFloatArray(const float* values, const CScriptVariableKey& key);
    // Name forms only; these two work on a stopped context too.
    bool IsNativeFunction(const char* name);
    bool IsNativeFunction(const char* name, uint32_t hash);
    bool HasValue(const char* name);
    bool HasValue(const char* name, uint32_t hash);

    // State and diagnostics.
    bool IsFinished() const;
    bool IsStopped() const;
    void ClearStopped();
    bool GetSuspendReason(uint32_t* reason) const;
    bool HasSuspendReason() const;
    // The run returns after its current instruction, with reason 3.
    void RequestSuspend();
    bool SetText(const char* text);
    const char* GetText() const;
    // Source positions come from debug information; without it there is no line.
    CScriptTextView GetSourceFile();
    uint16_t GetSourceLine();
    // Attaches the handle's debug information, or none without a handle.
    void SetDebugInfo(const CScriptDebug* debug);
    // Entry points kept for hosts that call them; they do nothing.
    CScriptTextView GetErrorText() const { return CScriptTextView(); }
    void SetTraceFlag(bool enabled);

    CScriptExecutionContext* GetBody() const { return m_body; }
    CScriptExecutionContext* const* GetBodyLocation() const { return &m_body; }
    IMemoryAllocator* GetAllocator() const { return m_allocator; }
    bool OwnsBody() const { return m_owns != 0; }

private:
    IMemoryAllocator* m_allocator;
    CScriptExecutionContext* m_body = nullptr;
    uint8_t m_owns = 0;
    uint8_t m_traceFlag = 0;  // stored, never read
};

}  // namespace qmgl
