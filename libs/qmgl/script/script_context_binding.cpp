// Binding a context to a program and a segment, host calls of script
// functions, and the binding and calling of natives.
#include <cstring>

#include "qmgl/script/script_context.h"
#include "qmgl/script/script_execution_context.h"
#include "qmgl/script/module/script_global_segment.h"
#include "qmgl/script/module/script_module.h"
#include "qmgl/script/script_variable_cell.h"

namespace qmgl {

bool CScriptExecutionContext::Bind(CScriptModule* module, CScriptGlobalSegment* segment)
{
    if (module == nullptr)
        return false;
    m_module = module;
    if (segment == nullptr || segment->GetData() == nullptr)
        return false;
    m_segment = segment;
    const S_SCRIPT_SCOPE& scope = segment->GetData()->scope;
    m_state->stacks[kScriptScopeStack].size = 0;
    if (!PushScope(S_SCRIPT_SCOPE_RECORD{scope.firstCell, scope.cellCount, scope.value}))
        return false;
    ClearStopped();
    return ResetToEntry();
}

bool CScriptExecutionContext::ResetToEntry()
{
    m_state->suspendReason = 0;
    for (uint32_t stack = 0; stack < kScriptStackCount; ++stack)
        m_state->stacks[stack].size = stack == kScriptScopeStack ? 1 : 0;
    m_state->slotBase = 0;
    S_SCRIPT_SCOPE_RECORD first{};
    GetStaticScope(&first);
    m_state->scopeBase = static_cast<uint16_t>(first.firstCell + first.cellCount);
    m_state->code.Clear();
    return PushFrame(MakeScriptAddress(0, kScriptTopLevelFunction), first.firstCell);
}

bool CScriptExecutionContext::Restart()
{
    ClearStopped();
    if (GetDepth(kScriptScopeStack) == 0) {
        m_state->runFlags |= kScriptFlagStopped;
        return false;
    }
    return ResetToEntry();
}

bool CScriptExecutionContext::PrepareCall(const CScriptSymbol& function, uint16_t argumentCount)
{
    const uint64_t depth = GetDepth(kScriptValueStack);
    if (IsStopped() || depth < argumentCount || !function.IsValid())
        return false;
    const uint16_t mark = static_cast<uint16_t>(depth - argumentCount);
    uint32_t returnPosition = m_state->code.current;
    if (GetDepth(kScriptCallStack) == 0) {
        // A call from an idle context: nothing but the arguments may be on
        // the stack, and returning ends the run at the end of the code.
        if (mark != 0)
            return false;
        returnPosition = m_state->code.end;
    }
    // One mark for the instruction that takes the arguments, one for the
    // function's return, one for the host's result operations.
    for (int i = 0; i < 3; ++i) {
        if (!PushMark(mark))
            return false;
    }
    const S_SCRIPT_CALL_RECORD record{returnPosition, static_cast<uint16_t>(GetDepth(kScriptScopeStack)),
                                      static_cast<uint16_t>(GetDepth(kScriptLoopStack)), 1};
    if (!PushCallRecord(record))
        return false;
    uint32_t reference = MakeScriptAddress(function.space, function.cellIndex);
    S_SCRIPT_CELL cell{};
    if (!ResolveReference(reference, &cell))
        return false;
    if (IsScriptReferenceType(cell.type) && !CScriptVariableCell::Follow(this, cell, reference, &cell, &reference))
        return false;
    return cell.type == kScriptCellFunction && PushFrame(reference) && SetProgramCounter(cell.value);
}

bool CScriptExecutionContext::PrepareCallByName(const char* name, uint32_t hash, uint16_t argumentCount)
{
    if (name == nullptr || IsStopped() || m_module == nullptr)
        return false;
    S_SCRIPT_SYMBOL symbol{};
    if (!m_module->FindSymbol(name, hash, &symbol))
        return false;
    return PrepareCall(CScriptSymbol{0, 0, symbol.cellIndex, 1}, argumentCount);
}

bool CScriptExecutionContext::Call(const CScriptSymbol& function, uint16_t argumentCount)
{
    return PrepareCall(function, argumentCount) && Run();
}

bool CScriptExecutionContext::CallByName(const char* name, uint16_t argumentCount)
{
    return name != nullptr && CallByName(name, HashScriptName(name), argumentCount);
}

bool CScriptExecutionContext::CallByName(const char* name, uint32_t hash, uint16_t argumentCount)
{
    return PrepareCallByName(name, hash, argumentCount) && Run();
}

bool CScriptExecutionContext::BindNative(const S_SCRIPT_NATIVE_RECORD& record)
{
    uint16_t index = record.cellIndex;
    if (record.kind == kScriptBindByName || record.kind == kScriptBindByNameAndHash) {
        if (record.name == nullptr || m_module == nullptr)
            return false;
        const uint32_t hash = record.kind == kScriptBindByName ? HashScriptName(record.name) : record.hash;
        S_SCRIPT_SYMBOL symbol{};
        if (!m_module->FindSymbol(record.name, hash, &symbol))
            return false;
        index = symbol.cellIndex;
    } else if (record.kind != kScriptBindByCellIndex) {
        return false;
    }
    S_SCRIPT_CELL cell{};
    if (!ResolveOwnCell(index, &cell) || cell.type != kScriptCellNativeFunction)
        return false;
    const uint16_t nativeIndex = m_segment->AddNative(record.function);
    if (nativeIndex == kScriptNoNative)
        return false;
    CScriptVariableCell::MakeNativeFunction(&cell, 0, nativeIndex);
    return StoreOwnCell(cell, index);
}

bool CScriptExecutionContext::GetOwnNative(uint16_t nativeIndex, ScriptNativeFunction* function) const
{
    return m_segment != nullptr && m_segment->GetNative(nativeIndex, function);
}

bool CScriptExecutionContext::GetNative(uint16_t space, uint16_t nativeIndex, ScriptNativeFunction* function) const
{
    if (space == 0)
        return GetOwnNative(nativeIndex, function);
    if (space == 1)
        return m_parent != nullptr && m_parent->GetOwnNative(nativeIndex, function);
    return m_module != nullptr && m_module->GetLinkedNative(space, nativeIndex, function);
}

bool CScriptExecutionContext::CallNative(uint16_t space, uint16_t nativeIndex)
{
    ScriptNativeFunction function = nullptr;
    uint16_t mark = 0;
    const uint64_t depth = GetDepth(kScriptValueStack);
    if (!GetNative(space, nativeIndex, &function) || function == nullptr || !GetTopMark(&mark) || depth < mark)
        return false;
    const uint16_t argumentCount = static_cast<uint16_t>(depth - mark);
    --m_state->stacks[kScriptMarkStack].size;
    m_state->argumentCount = argumentCount;
    CScriptContext handle(m_allocator, this);
    const uint16_t results = function(&handle);
    if (results == kScriptNoNative)
        return false;
    return GetDepth(kScriptValueStack) == depth - argumentCount + results;
}

void CScriptExecutionContext::Suspend(uint32_t reason)
{
    m_state->suspendReason = reason;
    m_state->runFlags |= kScriptFlagYield;
}

void CScriptExecutionContext::SetYield(bool yield)
{
    if (yield)
        m_state->runFlags |= kScriptFlagYield;
    else
        m_state->runFlags &= static_cast<uint8_t>(~kScriptFlagYield);
}

}  // namespace qmgl
