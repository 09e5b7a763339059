// The storage of an execution context, the unit in which one script runs:
// the seven stacks the interpreter works on and the state block with the
// program counter, the run flags and the bookkeeping of a native call.
//
// Three storage modes. Growable: the state block alone, each stack its own
// array that grows by doubling plus two. Fixed: one 16-byte aligned block
// holding the state block and every array, which never grow. Borrowed: the
// state block (and the arrays after it) of another owner, never freed here.
// One thread at a time.
#pragma once
#include <cstdint>

#include "qmgl/script/script_cell.h"
#include "qmgl/script/script_code_view.h"

namespace qmgl {

class CScriptBuiltins;
class CScriptDebugInfo;
class CScriptGlobalSegment;
class CScriptModule;
class IMemoryAllocator;

struct S_SCRIPT_SCOPE_RECORD {
    uint16_t firstCell;
    uint16_t cellCount;
    uint32_t codePosition;
};
struct S_SCRIPT_CALL_RECORD {
    uint32_t returnPosition;
    uint16_t scopeDepth;
    uint16_t loopDepth;
    uint8_t returnToHost;
};
struct S_SCRIPT_FRAME {
    uint16_t space;
    uint16_t functionIndex;
    uint16_t scopeBase;
    uint16_t valueDepth;
    uint16_t slotBase;
};
struct S_SCRIPT_LOOP_RECORD {
    uint16_t scopeDepth;
    uint32_t targetPosition;
};
static_assert(sizeof(S_SCRIPT_FRAME) == 10, "frames are padded as an array, not one by one");

struct S_SCRIPT_STACK_PAIR {
    uint64_t size;
    uint64_t capacity;
};

// The stacks in their order in the state block and in a fixed block.
enum EScriptStack : uint32_t {
    kScriptValueStack,
    kScriptScopeStack,
    kScriptCallStack,
    kScriptFrameStack,
    kScriptLoopStack,
    kScriptMarkStack,
    kScriptSlotStack,
    kScriptStackCount,
};

// Contiguous, so that it can be handed over whole and borrowed.
struct S_SCRIPT_CONTEXT_STATE {
    S_SCRIPT_STACK_PAIR stacks[kScriptStackCount];
    CScriptCodeView code;
    void* block;            // the block itself in fixed mode
    void* callData;         // user data of the native call in progress
    uint32_t blockSize;
    uint8_t runFlags;       // bit 0 stopped, bit 1 yield requested
    uint32_t suspendReason;
    uint16_t scopeBase;     // first cell not taken by an open scope
    uint16_t argumentCount;
    uint16_t slotBase;
};

// {allocator or none, elements, the stack's size and capacity in the state
// block}. A view without an allocator keeps its capacity.
struct S_SCRIPT_STACK_VIEW {
    IMemoryAllocator* allocator;
    void* elements;
    S_SCRIPT_STACK_PAIR* pair;
};

struct S_SCRIPT_CONTEXT_RECORD {
    IMemoryAllocator* allocator = nullptr;
    IMemoryAllocator* secondAllocator = nullptr;  // not used by the context
    const CScriptBuiltins* machine = nullptr;     // required
    uint64_t valueCapacity = 0;
    uint64_t scopeCapacity = 0;  // 0 is taken as 1
    uint64_t markCapacity = 0;
    uint64_t callCapacity = 0;   // the frame stack gets one more, for the top level
    uint64_t loopCapacity = 0;
    uint64_t slotCapacity = 0;
    S_SCRIPT_CONTEXT_STATE* borrowed = nullptr;
    uint8_t growable = 0;        // bit 0
};

class CScriptExecutionContext {
public:
    // Allocated with the script tag, constructed and initialised; null on
    // failure (nothing is left allocated).
    static CScriptExecutionContext* Create(const S_SCRIPT_CONTEXT_RECORD& record);
    static void Destroy(CScriptExecutionContext* context);

    explicit CScriptExecutionContext(IMemoryAllocator* allocator);
    // False without a machine or when the state block (or the fixed block)
    // cannot be allocated; a failed reservation of one growable stack is not.
    bool Initialize(const S_SCRIPT_CONTEXT_RECORD& record);
    // Frees the stacks, the state block unless borrowed, and the message.
    void Release();

    // Byte size of one element of each stack.
    static uint64_t ElementSize(EScriptStack stack);

    const S_SCRIPT_CONTEXT_STATE* GetState() const { return m_state; }
    const S_SCRIPT_STACK_VIEW& GetStack(EScriptStack stack) const { return m_stacks[stack]; }
    const CScriptBuiltins* GetMachine() const { return m_machine; }
    CScriptModule* GetModule() const { return m_module; }
    CScriptGlobalSegment* GetSegment() const { return m_segment; }
    CScriptExecutionContext* GetParent() const { return m_parent; }
    CScriptDebugInfo* GetDebugInfo() const { return m_debugInfo; }
    const char* GetMessage() const { return m_message; }
    const char* GetSourceFile(uint64_t* length) const
    {
        *length = m_sourceFileLength;
        return m_sourceFile;
    }
    uint32_t GetLastLookedUpPosition() const { return m_lastLookedUpPosition; }
    uint16_t GetSourceFileIndex() const { return m_sourceFileIndex; }
    uint16_t GetSourceLine() const { return m_sourceLine; }

private:
    bool ReserveStack(EScriptStack stack, uint64_t capacity);
    void LayOutFixed();

    IMemoryAllocator* m_allocator;
    S_SCRIPT_CONTEXT_STATE* m_state = nullptr;
    S_SCRIPT_STACK_VIEW m_stacks[kScriptStackCount] = {};
    const CScriptBuiltins* m_machine = nullptr;
    CScriptModule* m_module = nullptr;
    CScriptGlobalSegment* m_segment = nullptr;
    CScriptExecutionContext* m_parent = nullptr;
    CScriptDebugInfo* m_debugInfo = nullptr;
    IMemoryAllocator* m_messageAllocator;
    char* m_message = nullptr;
    const char* m_sourceFile = nullptr;
    uint64_t m_sourceFileLength = 0;
    uint32_t m_flags = 0;  // bit 0: the state block is borrowed
    uint32_t m_lastLookedUpPosition = 0;
    uint16_t m_sourceFileIndex = 0xFFFF;
    uint16_t m_sourceLine = 0;
};

}  // namespace qmgl
