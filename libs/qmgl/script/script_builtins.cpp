#include "qmgl/script/script_builtins.h"

#include <new>

#include "qmgl/script/script_allocator.h"
#include "qmgl/script/script_context.h"
#include "qmgl/script/script_execution_context.h"
#include "qmgl/script/script_value.h"

namespace qmgl {
namespace {

// Slot 1: the script suspends itself.
uint16_t SuspendNative(CScriptContext* context)
{
    CScriptExecutionContext* body = context->GetBody();
    if (body == nullptr)
        return kScriptNoNative;
    body->DropArguments();
    body->Suspend(kScriptSuspendByNative);
    return 0;
}

// Slots 8 and 14: a false condition suspends the script.
uint16_t CheckNative(CScriptContext* context)
{
    CScriptExecutionContext* body = context->GetBody();
    if (body == nullptr)
        return kScriptNoNative;
    if (body->GetArgumentCount() >= 2) {
        body->DropArguments();
        return kScriptNoNative;
    }
    CScriptValue value;
    uint8_t condition = 0;
    if (body->GetArgumentCount() == 0 || !body->TakeArguments(&value) || !value.GetBool(&condition))
        return kScriptNoNative;
    if (condition == 0)
        body->Suspend(kScriptSuspendByCheck);
    return 0;
}

// The remaining slots accept anything and do nothing.
uint16_t NoOperationNative(CScriptContext* context)
{
    context->DropArguments();
    return 0;
}

// Slots of the suspend and check natives; slot 0 stays empty.
constexpr int32_t kSuspendSlot = 1;
constexpr int32_t kCheckSlots[] = {8, 14};

}  // namespace

CScriptBuiltins* CScriptBuiltins::Create(IMemoryAllocator* allocator)
{
    void* block = ScriptAllocate(allocator, sizeof(CScriptBuiltins));
    if (block == nullptr)
        return nullptr;
    auto* builtins = new (block) CScriptBuiltins();
    builtins->m_allocator = allocator;
    for (int32_t slot = 1; slot < static_cast<int32_t>(kScriptBuiltinCount); ++slot)
        builtins->m_natives[slot] = &NoOperationNative;
    builtins->m_natives[kSuspendSlot] = &SuspendNative;
    for (int32_t slot : kCheckSlots)
        builtins->m_natives[slot] = &CheckNative;
    return builtins;
}

void CScriptBuiltins::Destroy()
{
    IMemoryAllocator* allocator = m_allocator;
    this->~CScriptBuiltins();
    ScriptFree(allocator, this);
}

bool CScriptBuiltins::Get(ScriptNativeFunction* function, int32_t index) const
{
    if (static_cast<uint32_t>(index) >= kScriptBuiltinCount)
        return false;
    *function = m_natives[index];
    return true;
}

void CScriptBuiltins::SetSlot(int32_t index, ScriptNativeFunction function)
{
    if (static_cast<uint32_t>(index) < kScriptBuiltinCount)
        m_natives[index] = function;
}

}  // namespace qmgl
