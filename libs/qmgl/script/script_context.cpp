#include "qmgl/script/script_context.h"

#include <new>

#include "qmgl/script/script_allocator.h"
#include "qmgl/script/script_debug.h"
#include "qmgl/script/script_execution_context.h"
#include "qmgl/script/script_machine.h"
#include "qmgl/script/module/script_program.h"
#include "qmgl/script/module/script_segment.h"
#include "qmgl/script/script_value.h"

namespace qmgl {
namespace {

// The machine the default parameters name; nothing in this system sets one.
const CScriptMachine* g_defaultMachine = nullptr;

S_SCRIPT_CONTEXT_RECORD ContextRecord(IMemoryAllocator* allocator, const S_SCRIPT_CONTEXT_PARAMETERS& parameters)
{
    S_SCRIPT_CONTEXT_RECORD record;
    record.allocator = allocator;
    record.secondAllocator = parameters.secondAllocator;
    record.machine = parameters.machine->GetBody();
    record.valueCapacity = parameters.valueCapacity;
    record.scopeCapacity = parameters.scopeCapacity;
    record.markCapacity = parameters.markCapacity;
    record.callCapacity = parameters.callCapacity;
    record.loopCapacity = parameters.loopCapacity;
    record.slotCapacity = parameters.slotCapacity;
    record.growable = parameters.growable & 1;
    return record;
}

}  // namespace

S_SCRIPT_CONTEXT_PARAMETERS::S_SCRIPT_CONTEXT_PARAMETERS()
    : allocator(GetScriptAllocator()), machine(g_defaultMachine)
{
}

S_SCRIPT_CONTEXT_PARAMETERS::S_SCRIPT_CONTEXT_PARAMETERS(const CScriptMachine* from)
    : allocator(GetScriptAllocator()), machine(from)
{
}

CScriptContext* CScriptContext::Create(const S_SCRIPT_CONTEXT_PARAMETERS& parameters)
{
    if (parameters.machine == nullptr || parameters.machine->GetBody() == nullptr)
        return nullptr;
    void* block = ScriptAllocate(parameters.allocator, sizeof(CScriptContext));
    if (block == nullptr)
        return nullptr;
    auto* context = new (block) CScriptContext(parameters.allocator);
    if (!Initialize(context, parameters)) {
        Destroy(context);
        return nullptr;
    }
    return context;
}

CScriptContext* CScriptContext::Create()
{
    return Create(S_SCRIPT_CONTEXT_PARAMETERS());
}

bool CScriptContext::Initialize(CScriptContext* context, const S_SCRIPT_CONTEXT_PARAMETERS& parameters)
{
    if (context == nullptr || parameters.machine == nullptr || parameters.machine->GetBody() == nullptr)
        return false;
    Reset(context);
    context->m_body = CScriptExecutionContext::Create(ContextRecord(context->m_allocator, parameters));
    context->m_owns = context->m_body != nullptr ? 1 : 0;
    return context->m_body != nullptr;
}

void CScriptContext::Attach(CScriptContext* context, CScriptExecutionContext* body, bool owns)
{
    Reset(context);
    context->m_body = body;
    context->m_owns = owns ? 1 : 0;
}

void CScriptContext::Reset(CScriptContext* context)
{
    if (context->m_owns != 0)
        CScriptExecutionContext::Destroy(context->m_body);
    context->m_body = nullptr;
    context->m_owns = 0;
}

void CScriptContext::Destroy(CScriptContext* context)
{
    if (context == nullptr)
        return;
    Reset(context);
    IMemoryAllocator* allocator = context->m_allocator;
    context->~CScriptContext();
    ScriptFree(allocator, context);
}

bool CScriptContext::Bind(CScriptContext* context, const CScriptProgram* program, const CScriptSegment* segment)
{
    if (context == nullptr || context->m_body == nullptr || program == nullptr || segment == nullptr)
        return false;
    return context->m_body->Bind(program->GetBody(), segment->GetBody());
}

bool CScriptContext::Call(const CScriptSymbol& function, uint16_t argumentCount)
{
    return m_body != nullptr && m_body->Call(function, argumentCount);
}

bool CScriptContext::Call(const char* name, uint16_t argumentCount)
{
    return m_body != nullptr && m_body->CallByName(name, argumentCount);
}

bool CScriptContext::Call(const char* name, uint32_t hash, uint16_t argumentCount)
{
    return m_body != nullptr && m_body->CallByName(name, hash, argumentCount);
}

bool CScriptContext::BeginCall(const CScriptSymbol& function, uint16_t argumentCount)
{
    return m_body != nullptr && m_body->PrepareCall(function, argumentCount);
}

bool CScriptContext::Resume()
{
    return m_body != nullptr && m_body->Resume();
}

bool CScriptContext::Restart()
{
    return m_body != nullptr && m_body->Restart();
}

uint16_t CScriptContext::GetResultCount() const
{
    return m_body != nullptr ? m_body->GetResultCount() : 0;
}

bool CScriptContext::GetResults(CScriptValue* values)
{
    return m_body != nullptr && m_body->GetResults(values);
}

bool CScriptContext::DropResults()
{
    return m_body != nullptr && m_body->DropResults();
}

bool CScriptContext::PushBool(uint8_t value)
{
    return m_body != nullptr && m_body->PushCellChecked(S_SCRIPT_CELL{value, kScriptTagBoolean, 0});
}

bool CScriptContext::PushInt(int32_t value)
{
    return m_body != nullptr &&
           m_body->PushCellChecked(S_SCRIPT_CELL{static_cast<uint32_t>(value), kScriptTagInteger, 0});
}

bool CScriptContext::PushFloat(float value)
{
    return m_body != nullptr && !m_body->IsStopped() && m_body->PushFloat(value);
}

bool CScriptContext::RegisterNative(const S_SCRIPT_NATIVE_RECORD& record)
{
    return m_body != nullptr && !m_body->IsStopped() && m_body->BindNative(record);
}

bool CScriptContext::RegisterNativeFunction(ScriptNativeFunction function, const char* name, uint32_t hash)
{
    S_SCRIPT_NATIVE_RECORD record;
    record.function = function;
    record.kind = kScriptBindByNameAndHash;
    record.name = name;
    record.hash = hash;
    return RegisterNative(record);
}

bool CScriptContext::RegisterNativeFunction(const char* name, ScriptNativeFunction function)
{
    S_SCRIPT_NATIVE_RECORD record;
    record.function = function;
    record.kind = kScriptBindByName;
    record.name = name;
    return RegisterNative(record);
}

uint16_t CScriptContext::GetArgumentCount() const
{
    return m_body != nullptr ? m_body->GetArgumentCount() : 0;
}

bool CScriptContext::GetArguments(CScriptValue* values)
{
    return m_body != nullptr && m_body->TakeArguments(values);
}

bool CScriptContext::DropArguments()
{
    return m_body != nullptr && m_body->DropArguments();
}

void CScriptContext::SetUserData(void* data)
{
    if (m_body != nullptr)
        m_body->SetUserData(data);
}

void* CScriptContext::GetUserData() const
{
    return m_body != nullptr ? m_body->GetUserData() : nullptr;
}

bool CScriptContext::GetBool(uint8_t* value, const CScriptVariableKey& key)
{
    return m_body != nullptr && m_body->GetBool(key, value);
}

bool CScriptContext::GetInt(int32_t* value, const CScriptVariableKey& key)
{
    return m_body != nullptr && m_body->GetInt(key, value);
}

bool CScriptContext::GetFloat(float* value, const CScriptVariableKey& key)
{
    return m_body != nullptr && m_body->GetFloat(key, value);
}

bool CScriptContext::GetString(const char** text, const CScriptVariableKey& key)
{
    return m_body != nullptr && m_body->GetString(key, text);
}

bool CScriptContext::GetString(const char** text, uint16_t* length, const CScriptVariableKey& key)
{
    const S_SCRIPT_STRING* record = nullptr;
    if (m_body == nullptr || !m_body->GetStringRecord(key, &record))
        return false;
    CScriptValue value;
    value.SetString(record);
    return value.GetString(text, length);
}

bool CScriptContext::GetValue(CScriptValue* value, const CScriptVariableKey& key)
{
    return m_body != nullptr && m_body->GetValue(key, value);
}

bool CScriptContext::GetArraySize(uint16_t* count, const CScriptVariableKey& key)
{
    return m_body != nullptr && m_body->GetArraySize(key, count);
}

bool CScriptContext::GetBoolElement(uint8_t* value, const CScriptVariableKey& key, uint16_t index)
{
    return m_body != nullptr && m_body->GetBoolElement(key, value, index);
}

bool CScriptContext::GetIntElement(int32_t* value, const CScriptVariableKey& key, uint16_t index)
{
    return m_body != nullptr && m_body->GetIntElement(key, value, index);
}

bool CScriptContext::GetFloatElement(float* value, const CScriptVariableKey& key, uint16_t index)
{
    return m_body != nullptr && m_body->GetFloatElement(key, value, index);
}

bool CScriptContext::GetBoolArray(uint8_t* values, const CScriptVariableKey& key)
{
    return m_body != nullptr && m_body->GetBoolArray(key, values);
}

bool CScriptContext::GetIntArray(int32_t* values, const CScriptVariableKey& key)
{
    return m_body != nullptr && m_body->GetIntArray(key, values);
}

bool CScriptContext::GetFloatArray(float* values, const CScriptVariableKey& key)
{
    return m_body != nullptr && m_body->GetFloatArray(key, values);
}

bool CScriptContext::SetBool(uint8_t value, const CScriptVariableKey& key)
{
    return m_body != nullptr && m_body->SetBool(key, value);
}

bool CScriptContext::SetInt(int32_t value, const CScriptVariableKey& key)
{
    return m_body != nullptr && m_body->SetInt(key, value);
}

bool CScriptContext::SetFloat(float value, const CScriptVariableKey& key)
{
    return m_body != nullptr && m_body->SetFloat(key, value);
}

bool CScriptContext::SetBoolElement(uint8_t value, const CScriptVariableKey& key, uint16_t index)
{
    return m_body != nullptr && m_body->SetBoolElement(key, value, index);
}

bool CScriptContext::SetIntElement(int32_t value, const CScriptVariableKey& key, uint16_t index)
{
    return m_body != nullptr && m_body->SetIntElement(key, value, index);
}

bool CScriptContext::SetFloatElement(float value, const CScriptVariableKey& key, uint16_t index)
{
    return m_body != nullptr && m_body->SetFloatElement(key, value, index);
}

bool CScriptContext::SetBoolArray(const uint8_t* values, const CScriptVariableKey& key)
{
    return m_body != nullptr && m_body->SetBoolArray(key, values);
}

bool CScriptContext::SetIntArray(const int32_t* values, const CScriptVariableKey& key)
{
    return m_body != nullptr && m_body->SetIntArray(key, values);
}

bool CScriptContext::SetFloatArray(const float* values, const CScriptVariableKey& key)
{
    return m_body != nullptr && m_body->SetFloatArray(key, values);
}

bool CScriptContext::IsNativeFunction(const char* name)
{
    return m_body != nullptr && m_body->IsNativeFunction(CScriptVariableKey(name));
}

bool CScriptContext::IsNativeFunction(const char* name, uint32_t hash)
{
    return m_body != nullptr && m_body->IsNativeFunction(CScriptVariableKey(name, hash));
}

bool CScriptContext::HasValue(const char* name)
{
    return m_body != nullptr && m_body->HasValue(CScriptVariableKey(name));
}

bool CScriptContext::HasValue(const char* name, uint32_t hash)
{
    return m_body != nullptr && m_body->HasValue(CScriptVariableKey(name, hash));
}

bool CScriptContext::IsFinished() const
{
    return m_body != nullptr && m_body->IsFinished();
}

bool CScriptContext::IsStopped() const
{
    return m_body != nullptr && m_body->IsStopped();
}

void CScriptContext::ClearStopped()
{
    if (m_body != nullptr)
        m_body->ClearStopped();
}

bool CScriptContext::GetSuspendReason(uint32_t* reason) const
{
    if (m_body == nullptr)
        return false;
    m_body->GetSuspendReason(reason);
    return true;
}

bool CScriptContext::HasSuspendReason() const
{
    return m_body != nullptr && m_body->HasSuspendReason();
}

void CScriptContext::RequestSuspend()
{
    if (m_body != nullptr)
        m_body->Suspend(kScriptSuspendByHost);
}

bool CScriptContext::SetText(const char* text)
{
    return m_body != nullptr && m_body->SetText(text);
}

const char* CScriptContext::GetText() const
{
    return m_body != nullptr ? m_body->GetText() : "";
}

CScriptTextView CScriptContext::GetSourceFile()
{
    if (m_body == nullptr)
        return CScriptTextView();
    m_body->UpdateSourcePosition();
    uint64_t length = 0;
    const char* text = m_body->GetSourceFile(&length);
    return CScriptTextView(text, length);
}

uint16_t CScriptContext::GetSourceLine()
{
    if (m_body == nullptr)
        return 0;
    m_body->UpdateSourcePosition();
    return m_body->GetSourceLine();
}

void CScriptContext::SetDebugInfo(const CScriptDebug* debug)
{
    if (m_body != nullptr)
        m_body->SetDebugInfo(debug != nullptr ? debug->Get() : nullptr);
}

void CScriptContext::SetTraceFlag(bool enabled)
{
    m_traceFlag = enabled ? 1 : 0;
}

}  // namespace qmgl
