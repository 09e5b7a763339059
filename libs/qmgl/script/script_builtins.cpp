#include "qmgl/script/script_builtins.h"

#include <new>

#include "qmgl/script/script_allocator.h"

namespace qmgl {

CScriptBuiltins* CScriptBuiltins::Create(IMemoryAllocator* allocator)
{
    void* block = ScriptAllocate(allocator, sizeof(CScriptBuiltins));
    if (block == nullptr)
        return nullptr;
    auto* builtins = new (block) CScriptBuiltins();
    builtins->m_allocator = allocator;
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
