#include "qmgl/script/script_execution_context.h"

#include <cstring>
#include <new>

#include "qmgl/script/script_allocator.h"

namespace qmgl {
namespace {

// Alignment and size granule of a fixed block.
constexpr uint64_t kScriptBlockAlignment = 16;
// The frame and mark arrays are padded so that the next array starts at 4 bytes.
constexpr uint64_t kArrayPadding = 4;
constexpr uint32_t kBorrowedState = 1;

uint64_t RoundUp(uint64_t value, uint64_t granule)
{
    return (value + granule - 1) / granule * granule;
}

// Bytes of a stack's array inside a fixed block.
uint64_t FixedArraySize(EScriptStack stack, uint64_t capacity)
{
    const uint64_t size = capacity * CScriptExecutionContext::ElementSize(stack);
    return stack == kScriptFrameStack || stack == kScriptMarkStack ? RoundUp(size, kArrayPadding) : size;
}

S_SCRIPT_CONTEXT_STATE InitialState()
{
    S_SCRIPT_CONTEXT_STATE state{};
    state.scopeBase = 0xFFFF;
    return state;
}

}  // namespace

uint64_t CScriptExecutionContext::ElementSize(EScriptStack stack)
{
    switch (stack) {
    case kScriptValueStack:
    case kScriptSlotStack:
        return sizeof(S_SCRIPT_CELL);
    case kScriptScopeStack:
        return sizeof(S_SCRIPT_SCOPE_RECORD);
    case kScriptCallStack:
        return sizeof(S_SCRIPT_CALL_RECORD);
    case kScriptFrameStack:
        return sizeof(S_SCRIPT_FRAME);
    case kScriptLoopStack:
        return sizeof(S_SCRIPT_LOOP_RECORD);
    case kScriptMarkStack:
        return sizeof(uint16_t);
    default:
        return 0;
    }
}

CScriptExecutionContext::CScriptExecutionContext(IMemoryAllocator* allocator)
    : m_allocator(allocator), m_messageAllocator(allocator)
{
}

CScriptExecutionContext* CScriptExecutionContext::Create(const S_SCRIPT_CONTEXT_RECORD& record)
{
    void* block = ScriptAllocate(record.allocator, sizeof(CScriptExecutionContext));
    if (block == nullptr)
        return nullptr;
    auto* context = new (block) CScriptExecutionContext(record.allocator);
    if (!context->Initialize(record)) {
        Destroy(context);
        return nullptr;
    }
    return context;
}

void CScriptExecutionContext::Destroy(CScriptExecutionContext* context)
{
    if (context == nullptr)
        return;
    IMemoryAllocator* allocator = context->m_allocator;
    context->Release();
    context->~CScriptExecutionContext();
    ScriptFree(allocator, context);
}

bool CScriptExecutionContext::Initialize(const S_SCRIPT_CONTEXT_RECORD& record)
{
    if (record.machine == nullptr)
        return false;
    m_machine = record.machine;
    const uint64_t capacities[kScriptStackCount] = {
        record.valueCapacity, record.scopeCapacity > 0 ? record.scopeCapacity : 1, record.callCapacity,
        record.callCapacity + 1, record.loopCapacity, record.markCapacity, record.slotCapacity,
    };

    if (record.borrowed != nullptr) {
        m_flags |= kBorrowedState;
        m_state = record.borrowed;
        LayOutFixed();
        return true;
    }
    if ((record.growable & 1) != 0) {
        m_state = static_cast<S_SCRIPT_CONTEXT_STATE*>(ScriptAllocate(m_allocator, sizeof(S_SCRIPT_CONTEXT_STATE)));
        if (m_state == nullptr)
            return false;
        *m_state = InitialState();
        for (uint32_t stack = 0; stack < kScriptStackCount; ++stack) {
            m_stacks[stack] = S_SCRIPT_STACK_VIEW{m_allocator, nullptr, &m_state->stacks[stack]};
            // A stack that cannot be reserved now grows on its first push.
            ReserveStack(static_cast<EScriptStack>(stack), capacities[stack]);
        }
        return true;
    }

    uint64_t size = sizeof(S_SCRIPT_CONTEXT_STATE);
    for (uint32_t stack = 0; stack < kScriptStackCount; ++stack) {
        // Capacities come from the host; a block past 32 bits is refused.
        if (capacities[stack] > UINT32_MAX)
            return false;
        size += FixedArraySize(static_cast<EScriptStack>(stack), capacities[stack]);
    }
    size = RoundUp(size, kScriptBlockAlignment);
    if (size > UINT32_MAX)
        return false;
    void* block = ScriptAllocateAligned(m_allocator, size, kScriptBlockAlignment);
    if (block == nullptr)
        return false;
    m_state = static_cast<S_SCRIPT_CONTEXT_STATE*>(block);
    *m_state = InitialState();
    m_state->block = block;
    m_state->blockSize = static_cast<uint32_t>(size);
    for (uint32_t stack = 0; stack < kScriptStackCount; ++stack)
        m_state->stacks[stack].capacity = capacities[stack];
    LayOutFixed();
    return true;
}

void CScriptExecutionContext::LayOutFixed()
{
    uint8_t* at = reinterpret_cast<uint8_t*>(m_state + 1);
    for (uint32_t stack = 0; stack < kScriptStackCount; ++stack) {
        S_SCRIPT_STACK_VIEW& view = m_stacks[stack];
        if (view.allocator != nullptr)
            ScriptFree(view.allocator, view.elements);
        view = S_SCRIPT_STACK_VIEW{nullptr, at, &m_state->stacks[stack]};
        at += FixedArraySize(static_cast<EScriptStack>(stack), m_state->stacks[stack].capacity);
    }
}

bool CScriptExecutionContext::ReserveStack(EScriptStack stack, uint64_t capacity)
{
    S_SCRIPT_STACK_VIEW& view = m_stacks[stack];
    if (capacity <= view.pair->capacity)
        return true;
    if (view.allocator == nullptr || capacity > UINT64_MAX / ElementSize(stack))
        return false;
    void* grown = ScriptAllocate(view.allocator, capacity * ElementSize(stack));
    if (grown == nullptr)
        return false;
    if (view.pair->size > 0)
        std::memcpy(grown, view.elements, view.pair->size * ElementSize(stack));
    ScriptFree(view.allocator, view.elements);
    view.elements = grown;
    view.pair->capacity = capacity;
    return true;
}

void CScriptExecutionContext::Release()
{
    for (S_SCRIPT_STACK_VIEW& view : m_stacks) {
        if (view.allocator != nullptr && view.elements != nullptr) {
            ScriptFree(view.allocator, view.elements);
            view.pair->size = 0;
            view.pair->capacity = 0;
        }
        view = S_SCRIPT_STACK_VIEW{};
    }
    if ((m_flags & kBorrowedState) == 0)
        ScriptFree(m_allocator, m_state);
    m_state = nullptr;
    ScriptFree(m_messageAllocator != nullptr ? m_messageAllocator : GetScriptAllocator(), m_message);
    m_message = nullptr;
}

}  // namespace qmgl
