// The storage of an execution context, the unit in which one script runs:
// the seven stacks the interpreter works on and the state block with the
// program counter, the run flags and the bookkeeping of a native call.
//
// Three storage modes. Growable: the state block alone, each stack its own
// array that grows by doubling plus two. Fixed: one 16-byte aligned block
// holding the state block and every array, which never grow. Borrowed: the
// state block (and the arrays after it) of another owner, never freed here.
// One thread at a time: the one that drives the context, on which its
// natives run too.
//
// The operations split by job: storage (script_execution_context.cpp),
// binding, host calls and natives (script_context_binding.cpp), frames,
// references and values (script_context_frames.cpp), the interpreter
// (script_interpreter.cpp), native arguments and host access to variables
// and results (script_context_host_access.cpp).
#pragma once
#include <cstdint>

#include "qmgl/script/script_builtins.h"
#include "qmgl/script/script_cell.h"
#include "qmgl/script/module/script_code_view.h"

namespace qmgl {

class CScriptDebugInfo;
class CScriptGlobalSegment;
class CScriptModule;
class CScriptValue;
class CScriptVariableKey;
class IMemoryAllocator;
struct S_SCRIPT_STRING;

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

// Run flags of the state block.
constexpr uint8_t kScriptFlagStopped = 1;  // a failure stopped the context
constexpr uint8_t kScriptFlagYield = 2;    // the run returns after this instruction
// Suspend reasons.
constexpr uint32_t kScriptSuspendByNative = 1;      // built-in native 1
constexpr uint32_t kScriptSuspendByCheck = 2;       // a check native saw false
constexpr uint32_t kScriptSuspendByHost = 3;        // the host asked
// Stacks hold at most this many elements: depths, marks and slot bases are 16-bit.
constexpr uint64_t kScriptMaximumDepth = 0xFFFF;
// The function index of the top-level frame.
constexpr uint16_t kScriptTopLevelFunction = 0xFFFF;

// Instructions one run may execute without a yield before the context is
// stopped as failed; 0 runs without a limit. Debug builds set a default so
// that a script looping without a yield stops instead of hanging the thread.
#ifdef NDEBUG
constexpr uint64_t kScriptDefaultStepBudget = 0;
#else
constexpr uint64_t kScriptDefaultStepBudget = 100000000;
#endif

// How BindNative finds the slot.
enum : uint32_t {
    kScriptBindByName = 1,
    kScriptBindByNameAndHash = 2,
    kScriptBindByCellIndex = 3,
};

struct S_SCRIPT_NATIVE_RECORD {
    ScriptNativeFunction function = nullptr;
    uint32_t kind = kScriptBindByName;
    const char* name = nullptr;  // zero-terminated; kinds 1 and 2
    uint32_t hash = 0;           // kind 2
    uint16_t cellIndex = 0xFFFF; // kind 3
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
    uint64_t GetDepth(EScriptStack stack) const { return m_stacks[stack].pair->size; }
    // The element `fromTop` below the top of the value stack (0 the top).
    bool PeekValue(uint64_t fromTop, S_SCRIPT_CELL* cell) const;

    // Binding, host calls and natives.
    // False when either is absent; else attaches both and resets to the entry state.
    bool Bind(CScriptModule* module, CScriptGlobalSegment* segment);
    // The entry state again; false (and stopped) when never bound.
    bool Restart();
    // Enters a function as a host call without running it.
    bool PrepareCall(const CScriptSymbol& function, uint16_t argumentCount);
    bool PrepareCallByName(const char* name, uint32_t hash, uint16_t argumentCount);
    bool Call(const CScriptSymbol& function, uint16_t argumentCount);
    bool CallByName(const char* name, uint16_t argumentCount);
    bool CallByName(const char* name, uint32_t hash, uint16_t argumentCount);
    bool Resume() { return Run(); }
    // Registers the native in the own segment and points the named slot at it.
    bool BindNative(const S_SCRIPT_NATIVE_RECORD& record);
    // Calls a native on the cells above the top mark; true when it kept the
    // stack balanced (popped its arguments, pushed what it returned).
    bool CallNative(uint16_t space, uint16_t nativeIndex);
    bool GetNative(uint16_t space, uint16_t nativeIndex, ScriptNativeFunction* function) const;
    bool GetOwnNative(uint16_t nativeIndex, ScriptNativeFunction* function) const;
    bool IsStopped() const { return (m_state->runFlags & kScriptFlagStopped) != 0; }
    bool IsFinished() const { return m_state->code.current == m_state->code.end; }
    bool HasSuspendReason() const { return m_state->suspendReason != 0; }
    void GetSuspendReason(uint32_t* reason) const { *reason = m_state->suspendReason; }
    void Suspend(uint32_t reason);
    void ClearStopped() { m_state->runFlags &= static_cast<uint8_t>(~kScriptFlagStopped); }
    void SetYield(bool yield);
    void SetUserData(void* data) { m_state->callData = data; }
    void* GetUserData() const { return m_state->callData; }
    void SetDebugInfo(CScriptDebugInfo* debugInfo) { m_debugInfo = debugInfo; }
    void SetStepBudget(uint64_t steps) { m_stepBudget = steps; }
    uint64_t GetStepBudget() const { return m_stepBudget; }

    // Frames, marks, scopes and the program counter.
    // Enters a script function from script code.
    bool CallScript(const S_SCRIPT_CELL& function, uint32_t reference);
    bool PushFrame(uint32_t reference, uint16_t scopeBase);
    bool PushFrame(uint32_t reference) { return PushFrame(reference, m_state->scopeBase); }
    bool PushCallRecord(const S_SCRIPT_CALL_RECORD& record);
    bool PushMark(uint16_t depth);
    bool PopMark();
    bool GetTopMark(uint16_t* mark) const;
    // depth - top mark - a; false without a mark or when that is negative.
    bool CountAboveMark(uint16_t* count, uint16_t a) const;
    bool PushScope(const S_SCRIPT_SCOPE_RECORD& record);
    // The first scope record: the program's static cells.
    bool GetStaticScope(S_SCRIPT_SCOPE_RECORD* record) const;
    bool ReadOperand(uint16_t* unit);
    // False (and the counter unchanged) outside [first, end] of the code view.
    bool SetProgramCounter(uint32_t position)
    {
        CScriptCodeView& code = m_state->code;
        if (position < code.first || position > code.end)
            return false;
        code.current = position;
        return true;
    }
    bool GetTopFrame(S_SCRIPT_FRAME* frame) const;
    bool GetCurrentSpace(uint16_t* space) const;

    // References, variables, strings and code.
    bool ResolveReference(uint32_t reference, S_SCRIPT_CELL* cell) const;
    bool ResolveOwnCell(uint16_t index, S_SCRIPT_CELL* cell) const;
    // The cell a reference found in space `origin` names, and its space.
    bool ResolveReferenceFrom(uint16_t origin, uint32_t reference, S_SCRIPT_CELL* cell, uint16_t* space) const;
    bool ResolveImport(uint16_t space, uint16_t importIndex, S_SCRIPT_CELL* cell, uint32_t* address) const;
    bool StoreReference(const S_SCRIPT_CELL& cell, uint32_t reference);
    bool StoreOwnCell(const S_SCRIPT_CELL& cell, uint16_t index);
    bool FindVariable(const CScriptVariableKey& key, uint32_t* reference, S_SCRIPT_CELL* cell) const;
    // As FindVariable, references followed to the final cell.
    bool FindVariableValue(const CScriptVariableKey& key, S_SCRIPT_CELL* cell, uint32_t* finalReference,
                           uint32_t* startReference);
    const char* GetString(uint32_t reference) const;
    const S_SCRIPT_STRING* GetStringRecord(uint32_t reference) const;
    bool GetCodeView(uint16_t space, CScriptCodeView* view) const;
    CScriptExecutionContext* GetContextForSpace(uint16_t space);
    CScriptDebugInfo* GetDebugInfoForCurrentSpace() const;

    // Values.
    bool PushCell(const S_SCRIPT_CELL& cell);
    bool PushBool(uint8_t value);
    bool PushFloat(float value);
    bool PushInt(int32_t value);
    // Fails on a stopped context.
    bool PushCellChecked(const S_SCRIPT_CELL& cell);
    bool AssignOne(const S_SCRIPT_CELL& address, const S_SCRIPT_CELL& value);
    // Stores the values above the top mark through the n addresses on top.
    bool Assign(uint16_t count);
    // Looks the program counter up in the debug information when it moved.
    void UpdateSourcePosition();

    // The interpreter: runs until a yield, the return to the host or a
    // failure. False when the context is stopped, now or before.
    bool Run();
    // Makes a value or slot stack hold at least `count` cells.
    bool ReserveCells(EScriptStack stack, uint64_t count);
    // The code view of a space replaces the current one.
    bool SelectCode(uint16_t space);

    // Native arguments.
    uint16_t GetArgumentCount() const { return m_state->argumentCount; }
    // Converts the arguments in order and removes them; on a failure the
    // stack is unchanged (the values before it are written).
    bool TakeArguments(CScriptValue* values);
    bool DropArguments();

    // Host access to variables (every operation but IsNativeFunction and
    // HasValue fails on a stopped context).
    bool GetInt(const CScriptVariableKey& key, int32_t* value);
    bool GetFloat(const CScriptVariableKey& key, float* value);
    bool GetBool(const CScriptVariableKey& key, uint8_t* value);
    bool GetString(const CScriptVariableKey& key, const char** text);
    bool GetStringRecord(const CScriptVariableKey& key, const S_SCRIPT_STRING** record);
    bool GetValue(const CScriptVariableKey& key, CScriptValue* value);
    bool SetInt(const CScriptVariableKey& key, int32_t value);
    bool SetFloat(const CScriptVariableKey& key, float value);
    bool SetBool(const CScriptVariableKey& key, uint8_t value);
    bool GetArraySize(const CScriptVariableKey& key, uint16_t* count);
    bool GetIntElement(const CScriptVariableKey& key, int32_t* value, uint16_t index);
    bool GetFloatElement(const CScriptVariableKey& key, float* value, uint16_t index);
    bool GetBoolElement(const CScriptVariableKey& key, uint8_t* value, uint16_t index);
    bool SetIntElement(const CScriptVariableKey& key, int32_t value, uint16_t index);
    bool SetFloatElement(const CScriptVariableKey& key, float value, uint16_t index);
    bool SetBoolElement(const CScriptVariableKey& key, uint8_t value, uint16_t index);
    // Whole arrays: element i at position i; the first refused element ends
    // the operation with false, the ones before it handled.
    bool GetIntArray(const CScriptVariableKey& key, int32_t* values);
    bool GetFloatArray(const CScriptVariableKey& key, float* values);
    bool GetBoolArray(const CScriptVariableKey& key, uint8_t* values);
    bool SetIntArray(const CScriptVariableKey& key, const int32_t* values);
    bool SetFloatArray(const CScriptVariableKey& key, const float* values);
    bool SetBoolArray(const CScriptVariableKey& key, const uint8_t* values);
    bool IsNativeFunction(const CScriptVariableKey& key);
    bool HasValue(const CScriptVariableKey& key);

    // Results of a host call: the cells above the top mark.
    uint16_t GetResultCount() const;
    // Deepest first into `values`, then the cells and the mark are dropped;
    // nothing changes when a cell does not convert.
    bool GetResults(CScriptValue* values);
    bool DropResults();

    // The context's own text; a null text changes nothing.
    bool SetText(const char* text);
    const char* GetText() const { return m_message != nullptr ? m_message : ""; }
    uint64_t GetTextLength() const;

private:
    friend class CScriptInterpreter;
    using ElementGetter = bool (*)(const S_SCRIPT_CELL& cell, void* value);
    using ElementSetter = bool (*)(S_SCRIPT_CELL* cell, const void* value);

    bool ReserveStack(EScriptStack stack, uint64_t capacity);
    void LayOutFixed();
    bool ResetToEntry();
    // Room for one more element: grows a full stack to 2n + 2.
    bool MakeRoom(EScriptStack stack);
    bool PushElement(EScriptStack stack, const void* element);
    void* TopElement(EScriptStack stack) const;
    S_SCRIPT_CELL* Values() const { return static_cast<S_SCRIPT_CELL*>(m_stacks[kScriptValueStack].elements); }
    bool LeaveScopes(uint64_t count);
    bool LookUpVariable(const CScriptVariableKey& key, bool checkStopped, S_SCRIPT_CELL* cell, uint32_t* address);
    bool LookUpElement(const CScriptVariableKey& key, uint16_t index, S_SCRIPT_CELL* cell, uint32_t* address);
    bool GetElementWith(const CScriptVariableKey& key, uint16_t index, void* value, ElementGetter getter);
    bool SetElementWith(const CScriptVariableKey& key, uint16_t index, const void* value, ElementSetter setter);
    bool GetArrayWith(const CScriptVariableKey& key, uint8_t* values, uint64_t stride, ElementGetter getter);
    bool SetArrayWith(const CScriptVariableKey& key, const uint8_t* values, uint64_t stride, ElementSetter setter);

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
    uint64_t m_stepBudget = kScriptDefaultStepBudget;
};

}  // namespace qmgl
