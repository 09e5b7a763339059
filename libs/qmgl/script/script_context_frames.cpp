// Frames, marks, scopes, the program counter, references by space, strings,
// code views and value pushes of an execution context.
#include <cstring>

#include "qmgl/script/script_debug_info.h"
#include "qmgl/script/script_execution_context.h"
#include "qmgl/script/module/script_global_segment.h"
#include "qmgl/script/module/script_module.h"
#include "qmgl/script/script_variable_cell.h"
#include "qmgl/script/script_variable_key.h"

namespace qmgl {
namespace {

// Spaces of a reference.
constexpr uint16_t kOwnSpace = 0;
constexpr uint16_t kParentSpace = 1;

}  // namespace

bool CScriptExecutionContext::MakeRoom(EScriptStack stack)
{
    const S_SCRIPT_STACK_PAIR& pair = *m_stacks[stack].pair;
    if (pair.size >= kScriptMaximumDepth)
        return false;
    if (pair.size < pair.capacity)
        return true;
    return ReserveStack(stack, pair.capacity * 2 + 2);
}

bool CScriptExecutionContext::PushElement(EScriptStack stack, const void* element)
{
    if (!MakeRoom(stack))
        return false;
    S_SCRIPT_STACK_PAIR& pair = *m_stacks[stack].pair;
    const uint64_t size = ElementSize(stack);
    std::memcpy(static_cast<uint8_t*>(m_stacks[stack].elements) + pair.size * size, element, size);
    ++pair.size;
    return true;
}

void* CScriptExecutionContext::TopElement(EScriptStack stack) const
{
    const S_SCRIPT_STACK_PAIR& pair = *m_stacks[stack].pair;
    if (pair.size == 0)
        return nullptr;
    return static_cast<uint8_t*>(m_stacks[stack].elements) + (pair.size - 1) * ElementSize(stack);
}

bool CScriptExecutionContext::ReserveCells(EScriptStack stack, uint64_t count)
{
    if (count > kScriptMaximumDepth)
        return false;
    return ReserveStack(stack, count);
}

bool CScriptExecutionContext::PeekValue(uint64_t fromTop, S_SCRIPT_CELL* cell) const
{
    const uint64_t depth = GetDepth(kScriptValueStack);
    if (fromTop >= depth)
        return false;
    *cell = Values()[depth - 1 - fromTop];
    return true;
}

bool CScriptExecutionContext::CallScript(const S_SCRIPT_CELL& function, uint32_t reference)
{
    if (function.type != kScriptCellFunction)
        return false;
    const S_SCRIPT_CALL_RECORD record{m_state->code.current, static_cast<uint16_t>(GetDepth(kScriptScopeStack)),
                                      static_cast<uint16_t>(GetDepth(kScriptLoopStack)), 0};
    uint16_t mark = 0;
    return PushCallRecord(record) && GetTopMark(&mark) && PushMark(mark) && PushFrame(reference) &&
           SetProgramCounter(function.value);
}

bool CScriptExecutionContext::PushFrame(uint32_t reference, uint16_t scopeBase)
{
    const uint16_t valueDepth = static_cast<uint16_t>(GetDepth(kScriptValueStack));
    const uint16_t slots = static_cast<uint16_t>(GetDepth(kScriptSlotStack));
    m_state->slotBase = slots;
    const S_SCRIPT_FRAME frame{ScriptAddressSpace(reference), ScriptAddressIndex(reference), scopeBase, valueDepth,
                               slots};
    return PushElement(kScriptFrameStack, &frame) && SelectCode(frame.space);
}

bool CScriptExecutionContext::PushCallRecord(const S_SCRIPT_CALL_RECORD& record)
{
    return PushElement(kScriptCallStack, &record);
}

bool CScriptExecutionContext::PushMark(uint16_t depth)
{
    return PushElement(kScriptMarkStack, &depth);
}

bool CScriptExecutionContext::PopMark()
{
    uint16_t mark = 0;
    if (!GetTopMark(&mark) || mark > GetDepth(kScriptValueStack))
        return false;
    --m_state->stacks[kScriptMarkStack].size;
    return true;
}

bool CScriptExecutionContext::GetTopMark(uint16_t* mark) const
{
    const void* top = TopElement(kScriptMarkStack);
    if (top == nullptr)
        return false;
    std::memcpy(mark, top, sizeof(*mark));
    return true;
}

bool CScriptExecutionContext::CountAboveMark(uint16_t* count, uint16_t a) const
{
    uint16_t mark = 0;
    const uint64_t depth = GetDepth(kScriptValueStack);
    if (!GetTopMark(&mark) || depth < uint64_t{mark} + a)
        return false;
    *count = static_cast<uint16_t>(depth - mark - a);
    return true;
}

bool CScriptExecutionContext::PushScope(const S_SCRIPT_SCOPE_RECORD& record)
{
    return PushElement(kScriptScopeStack, &record);
}

bool CScriptExecutionContext::GetStaticScope(S_SCRIPT_SCOPE_RECORD* record) const
{
    if (GetDepth(kScriptScopeStack) == 0)
        return false;
    std::memcpy(record, m_stacks[kScriptScopeStack].elements, sizeof(*record));
    return true;
}

bool CScriptExecutionContext::ReadOperand(uint16_t* unit)
{
    CScriptCodeView& code = m_state->code;
    if (uint64_t{code.current} + 2 > code.end)
        return false;
    std::memcpy(unit, code.data + code.current, sizeof(*unit));
    code.current += 2;
    return true;
}

bool CScriptExecutionContext::GetTopFrame(S_SCRIPT_FRAME* frame) const
{
    const void* top = TopElement(kScriptFrameStack);
    if (top == nullptr)
        return false;
    std::memcpy(frame, top, sizeof(*frame));
    return true;
}

bool CScriptExecutionContext::GetCurrentSpace(uint16_t* space) const
{
    S_SCRIPT_FRAME frame{};
    if (!GetTopFrame(&frame))
        return false;
    *space = frame.space;
    return true;
}

bool CScriptExecutionContext::ResolveReference(uint32_t reference, S_SCRIPT_CELL* cell) const
{
    const CScriptGlobalSegment* segment = nullptr;
    switch (ScriptAddressSpace(reference)) {
    case kOwnSpace:
        segment = m_segment;
        break;
    case kParentSpace:
        segment = m_parent != nullptr ? m_parent->m_segment : nullptr;
        break;
    default:
        return m_module != nullptr && m_module->ResolveLinkedCell(reference, cell);
    }
    const S_SCRIPT_CELL* found = segment != nullptr ? segment->GetCellRange(ScriptAddressIndex(reference), 1) : nullptr;
    if (found == nullptr)
        return false;
    *cell = *found;
    return true;
}

bool CScriptExecutionContext::ResolveOwnCell(uint16_t index, S_SCRIPT_CELL* cell) const
{
    return ResolveReference(MakeScriptAddress(kOwnSpace, index), cell);
}

bool CScriptExecutionContext::ResolveReferenceFrom(uint16_t origin, uint32_t reference, S_SCRIPT_CELL* cell,
                                                   uint16_t* space) const
{
    bool resolved = false;
    if (origin == kOwnSpace)
        resolved = ResolveReference(reference, cell);
    else if (origin == kParentSpace)
        resolved = m_parent != nullptr && m_parent->ResolveReference(reference, cell);
    else
        return m_module != nullptr && m_module->ResolveLinkedReference(origin, reference, cell, space);
    if (!resolved)
        return false;
    *space = ScriptAddressSpace(reference);
    return true;
}

bool CScriptExecutionContext::ResolveImport(uint16_t space, uint16_t importIndex, S_SCRIPT_CELL* cell,
                                            uint32_t* address) const
{
    if (space >= kScriptFirstLinkSpace)
        return m_module != nullptr && m_module->ResolveImport(space, importIndex, cell, address);
    const CScriptExecutionContext* owner = space == kOwnSpace ? this : space == kParentSpace ? m_parent : nullptr;
    if (owner == nullptr || owner->m_module == nullptr || owner->m_module->GetHeader() == nullptr ||
        importIndex >= owner->m_module->GetHeader()->importCount)
        return false;
    const uint32_t target = owner->m_module->GetImports()[importIndex].value;
    if (target == kScriptUnresolvedImport || !owner->ResolveReference(target, cell))
        return false;
    *address = target;
    return true;
}

bool CScriptExecutionContext::StoreReference(const S_SCRIPT_CELL& cell, uint32_t reference)
{
    CScriptGlobalSegment* segment = nullptr;
    switch (ScriptAddressSpace(reference)) {
    case kOwnSpace:
        segment = m_segment;
        break;
    case kParentSpace:
        segment = m_parent != nullptr ? m_parent->m_segment : nullptr;
        break;
    default:
        return m_module != nullptr && m_module->StoreLinkedCell(cell, reference);
    }
    return segment != nullptr && segment->SetCell(cell, ScriptAddressIndex(reference));
}

bool CScriptExecutionContext::StoreOwnCell(const S_SCRIPT_CELL& cell, uint16_t index)
{
    return StoreReference(cell, MakeScriptAddress(kOwnSpace, index));
}

bool CScriptExecutionContext::FindVariable(const CScriptVariableKey& key, uint32_t* reference,
                                           S_SCRIPT_CELL* cell) const
{
    uint16_t index = key.GetCellIndex();
    if (key.GetForm() != CScriptVariableKey::kBySymbol) {
        if (key.GetName() == nullptr || m_module == nullptr)
            return false;
        const uint32_t hash =
            key.GetForm() == CScriptVariableKey::kByName ? HashScriptName(key.GetName()) : key.GetHash();
        S_SCRIPT_SYMBOL symbol{};
        if (!m_module->FindSymbol(key.GetName(), hash, &symbol))
            return false;
        index = symbol.cellIndex;
    }
    S_SCRIPT_CELL found{};
    if (!ResolveOwnCell(index, &found))
        return false;
    *reference = MakeScriptAddress(kOwnSpace, index);
    *cell = found;
    return true;
}

bool CScriptExecutionContext::FindVariableValue(const CScriptVariableKey& key, S_SCRIPT_CELL* cell,
                                                uint32_t* finalReference, uint32_t* startReference)
{
    uint32_t start = 0;
    S_SCRIPT_CELL found{};
    if (!FindVariable(key, &start, &found))
        return false;
    uint32_t at = start;
    if (IsScriptReferenceType(found.type) && !CScriptVariableCell::Follow(this, found, start, &found, &at))
        return false;
    *cell = found;
    *finalReference = at;
    *startReference = start;
    return true;
}

const S_SCRIPT_STRING* CScriptExecutionContext::GetStringRecord(uint32_t reference) const
{
    if (ScriptAddressSpace(reference) >= kScriptFirstLinkSpace)
        return m_module != nullptr ? m_module->GetLinkedString(ScriptAddressSpace(reference),
                                                               ScriptAddressIndex(reference))
                                   : nullptr;
    const CScriptExecutionContext* owner =
        ScriptAddressSpace(reference) == kOwnSpace ? this
        : ScriptAddressSpace(reference) == kParentSpace ? m_parent : nullptr;
    if (owner == nullptr || owner->m_module == nullptr || owner->m_module->GetHeader() == nullptr)
        return nullptr;
    return owner->m_module->GetString(ScriptAddressIndex(reference));
}

const char* CScriptExecutionContext::GetString(uint32_t reference) const
{
    const S_SCRIPT_STRING* record = GetStringRecord(reference);
    return record != nullptr ? record->text : nullptr;
}

bool CScriptExecutionContext::GetCodeView(uint16_t space, CScriptCodeView* view) const
{
    if (space >= kScriptFirstLinkSpace) {
        CScriptCodeView linked;
        if (m_module == nullptr || !m_module->GetLinkedCodeView(space, &linked))
            return false;
        view->Init(linked.data, linked.first, linked.end);
        return true;
    }
    const CScriptExecutionContext* owner = space == kOwnSpace ? this : space == kParentSpace ? m_parent : nullptr;
    if (owner == nullptr || owner->m_module == nullptr || owner->m_module->GetHeader() == nullptr)
        return false;
    const CScriptCodeView& code = owner->m_module->GetHeader()->code;
    view->Init(code.data, code.first, code.end);
    return true;
}

CScriptExecutionContext* CScriptExecutionContext::GetContextForSpace(uint16_t space)
{
    if (space >= kScriptFirstLinkSpace)
        return m_module != nullptr ? m_module->GetLinkedContext(space) : nullptr;
    return space == kOwnSpace ? this : space == kParentSpace ? m_parent : nullptr;
}

CScriptDebugInfo* CScriptExecutionContext::GetDebugInfoForCurrentSpace() const
{
    uint16_t space = 0;
    if (!GetCurrentSpace(&space))
        return nullptr;
    if (space >= kScriptFirstLinkSpace)
        return m_module != nullptr ? m_module->GetLinkedDebugInfo(space) : nullptr;
    const CScriptExecutionContext* owner = space == kOwnSpace ? this : space == kParentSpace ? m_parent : nullptr;
    return owner != nullptr ? owner->m_debugInfo : nullptr;
}

bool CScriptExecutionContext::SelectCode(uint16_t space)
{
    return GetCodeView(space, &m_state->code);
}

bool CScriptExecutionContext::PushCell(const S_SCRIPT_CELL& cell)
{
    if (!MakeRoom(kScriptValueStack))
        return false;
    Values()[m_state->stacks[kScriptValueStack].size++] = S_SCRIPT_CELL{cell.value, cell.type, 0};
    return true;
}

bool CScriptExecutionContext::PushBool(uint8_t value)
{
    return PushCell(S_SCRIPT_CELL{value, kScriptTagBoolean, 0});
}

bool CScriptExecutionContext::PushFloat(float value)
{
    S_SCRIPT_CELL cell{};
    CScriptVariableCell::SetStackFloat(&cell, value);
    return PushCell(cell);
}

bool CScriptExecutionContext::PushInt(int32_t value)
{
    return PushCell(S_SCRIPT_CELL{static_cast<uint32_t>(value), kScriptTagInteger, 0});
}

bool CScriptExecutionContext::PushCellChecked(const S_SCRIPT_CELL& cell)
{
    return !IsStopped() && PushCell(cell);
}

bool CScriptExecutionContext::AssignOne(const S_SCRIPT_CELL& address, const S_SCRIPT_CELL& value)
{
    S_SCRIPT_CELL variable{};
    uint16_t space = 0;
    if (address.type != kScriptTagAddress || !ResolveReference(address.value, &variable) || !GetCurrentSpace(&space))
        return false;
    return CScriptVariableCell::Store(&variable, S_SCRIPT_STORE_RECORD{value, this, address.value, space});
}

bool CScriptExecutionContext::Assign(uint16_t count)
{
    uint16_t mark = 0;
    const uint64_t depth = GetDepth(kScriptValueStack);
    if (!GetTopMark(&mark) || depth < uint64_t{mark} + count)
        return false;
    const uint64_t values = depth - mark - count;
    --m_state->stacks[kScriptMarkStack].size;
    const S_SCRIPT_CELL* cells = Values();
    for (uint64_t i = 0; i < values && i < count; ++i) {
        if (!AssignOne(cells[depth - count + i], cells[mark + i]))
            return false;
    }
    m_state->stacks[kScriptValueStack].size = mark;
    return true;
}

void CScriptExecutionContext::UpdateSourcePosition()
{
    // Without debug information there is no position to look up; the file
    // index and line keep their values (0xFFFF and 0: no line).
    const CScriptDebugInfo* info = GetDebugInfoForCurrentSpace();
    if (info == nullptr || m_state->code.current == m_lastLookedUpPosition)
        return;
    m_lastLookedUpPosition = m_state->code.current;
    S_SCRIPT_LINE_ENTRY entry{m_lastLookedUpPosition, 0xFFFF, 0};
    if (!info->FindPosition(&entry, m_lastLookedUpPosition))
        return;
    m_sourceFileIndex = entry.fileIndex;
    m_sourceLine = entry.line;
    const CScriptTextView file = info->GetFileName(entry.fileIndex);
    m_sourceFile = file.GetText();
    m_sourceFileLength = file.GetLength();
}

}  // namespace qmgl
