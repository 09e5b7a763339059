// The script interpreter's instructions: the code cursor, the run loop's
// registers and every instruction's body, as one class that the run loop
// (script_interpreter.cpp, which alone includes this file) inlines and the
// handler table points into. Inline forms and their checked twins share one
// body, templated on the cursor.
#pragma once
#include <array>
#include <cmath>
#include <cstring>

#include "qmgl/script/script_execution_context.h"
#include "qmgl/script/module/script_global_segment.h"
#include "qmgl/script/script_variable_cell.h"

namespace qmgl {
namespace {

// The run loop's instructions and the helpers they use, inline whatever the
// compiler's growth limits for one large function would decide (which of
// them it kept as calls changed with the code around them).
#if defined(__GNUC__)
#define QM_SCRIPT_ALWAYS_INLINE __attribute__((always_inline)) inline
#else
#define QM_SCRIPT_ALWAYS_INLINE inline
#endif

// Each inline instruction of the run loop ends in a dispatch jump of its own:
// merged into one by the compiler, the jumps of several instructions share
// one prediction and a counting loop runs a quarter slower.
#if defined(__GNUC__) && !defined(__clang__)
#define QM_SCRIPT_OWN_DISPATCH __attribute__((optimize("no-crossjumping")))
#else
#define QM_SCRIPT_OWN_DISPATCH
#endif

// Opcodes are 1 to 82; the table holds one entry per number.
constexpr uint32_t kOpcodeCount = 82;
// Float division refuses divisors below this in magnitude (the float nearest 1e-7).
constexpr float kMinimumDivisor = 1e-7f;

[[maybe_unused]] S_SCRIPT_CELL BoolCell(bool value)
{
    return S_SCRIPT_CELL{value ? 1u : 0u, kScriptTagBoolean, 0};
}

[[maybe_unused]] float AsFloat(uint32_t bits)
{
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

[[maybe_unused]] uint32_t ScriptFloatBits(float value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

// Truncation with explicit range tests: NaN and values outside the 32-bit
// range give the most negative integer, never an undefined conversion.
[[maybe_unused]] int32_t FloatToInt(float value)
{
    if (!(value >= -2147483648.0f && value < 2147483648.0f))
        return INT32_MIN;
    return static_cast<int32_t>(value);
}

// The run loop's labels: the instructions it runs inline, one for the
// handler table and one for an opcode that fails. kInlineOf maps an opcode
// (0 to 82) to its label.
enum EInlineOpcode : uint8_t {
    kViaTable,
    kInlineAssign1,
    kInlineMark,
    kInlineAdd,
    kInlineSub,
    kInlineMul,
    kInlineEq,
    kInlineNe,
    kInlineGt,
    kInlineGe,
    kInlineLt,
    kInlineLe,
    kInlineCallNative,
    kInlineCallScript,
    kInlineJump,
    kInlineJumpBack,
    kInlineJumpFalse,
    kInlineReturn,
    kInlineReturnUnwind,
    kInlinePushInt,
    kInlinePush0,
    kInlinePush1,
    kInlineEnter,
    kInlinePushAddr,
    kInlineLoad,
    kInlinePushAddrScoped,
    kInlineLoadScoped,
    kInlinePushSlot,
    kInlineStop,
    kInlineCount,
};

constexpr std::array<uint8_t, kOpcodeCount + 1> kInlineOf = [] {
    std::array<uint8_t, kOpcodeCount + 1> of{};
    of[0] = kInlineStop;
    const struct {
        uint16_t opcode;
        EInlineOpcode label;
    } inlined[] = {
        {2, kInlineAssign1}, {3, kInlineMark}, {4, kInlineAdd}, {18, kInlineSub}, {15, kInlineMul},
        {10, kInlineEq}, {16, kInlineNe}, {11, kInlineGt}, {12, kInlineGe}, {13, kInlineLt}, {14, kInlineLe},
        {27, kInlineCallNative}, {31, kInlineCallScript}, {34, kInlineJump}, {35, kInlineJumpBack},
        {36, kInlineJumpFalse}, {39, kInlineReturn}, {40, kInlineReturnUnwind}, {41, kInlinePushInt},
        {42, kInlinePush0}, {43, kInlinePush1}, {53, kInlineEnter}, {58, kInlinePushAddr}, {59, kInlineLoad},
        {61, kInlinePushAddrScoped}, {62, kInlineLoadScoped}, {80, kInlinePushSlot},
    };
    for (const auto& entry : inlined)
        of[entry.opcode] = entry.label;
    return of;
}();

// The current space of a context without a frame.
constexpr uint32_t kNoSpace = 0x10000;

enum class EArithmetic { kAdd, kSub, kMul, kDiv };
enum class EBitwise { kAnd, kOr, kXor, kMod };
enum class EOrder { kGt, kGe, kLt, kLe };
enum class ERounding { kCeil, kFloor, kRound };

}  // namespace
class CScriptInterpreter {
public:
    using Handler = bool (*)(CScriptExecutionContext& c);
    static const Handler kTable[kOpcodeCount];

    // The run loop: false when an instruction failed or the budget ran out,
    // true on a yield or at the end of the code. Without a budget (kBudgeted
    // false) it counts no steps.
    template <bool kBudgeted>
    QM_SCRIPT_OWN_DISPATCH static bool Execute(CScriptExecutionContext& c, uint64_t budget);

private:
    using C = CScriptExecutionContext;

    // A copy of the code view, held in registers while instructions run.
    // Its operand reads and jumps check what the context's ReadOperand and
    // SetProgramCounter check. The run loop's (kChecked false) takes two
    // checks on trust, seen at the opcode: that the longest operands of its
    // inline instructions fit (the position is at most lastInline) and that
    // there is a frame, hence a current space (lastInline is below every
    // position without one); every instruction that does not pass goes
    // through the handler table, which checks everything.
    template <bool kCheckedCursor>
    struct CodeCursor {
        static constexpr bool kChecked = kCheckedCursor;
        // The longest operands an inline instruction reads in place: one
        // 32-bit operand (ENTER checks its records itself).
        static constexpr int64_t kInlineOperandBytes = 4;

        const uint8_t* data;
        uint64_t current;  // a 32-bit position, kept wide for the address arithmetic
        // The last positions a unit, and an opcode with the longest inline
        // operands, can be read at: signed, so that a short view has none.
        int64_t lastUnit;
        int64_t lastInline;
        uint32_t first;
        uint32_t end;

        // `space` the current one, kNoSpace without a frame.
        QM_SCRIPT_ALWAYS_INLINE void Load(const CScriptCodeView& code, uint32_t space)
        {
            data = code.data;
            first = code.first;
            end = code.end;
            current = code.current;
            lastUnit = int64_t{end} - 2;
            lastInline = space != kNoSpace ? lastUnit - kInlineOperandBytes : -1;
        }
        QM_SCRIPT_ALWAYS_INLINE void Store(CScriptCodeView& code) const
        {
            code.current = static_cast<uint32_t>(current);
        }
        QM_SCRIPT_ALWAYS_INLINE uint32_t Position() const { return static_cast<uint32_t>(current); }
        // Room for a unit at the position.
        QM_SCRIPT_ALWAYS_INLINE bool HasUnit() const { return static_cast<int64_t>(current) <= lastUnit; }
        QM_SCRIPT_ALWAYS_INLINE bool HasInlineInstruction() const
        {
            return static_cast<int64_t>(current) <= lastInline;
        }
        QM_SCRIPT_ALWAYS_INLINE bool U16(uint16_t* value)
        {
            if (kChecked && !HasUnit())
                return false;
            std::memcpy(value, data + current, 2);
            current += 2;
            return true;
        }
        QM_SCRIPT_ALWAYS_INLINE bool U32(uint32_t* value)
        {
            if (kChecked && static_cast<int64_t>(current) + 2 > lastUnit)
                return false;
            uint16_t low = 0;
            uint16_t high = 0;
            std::memcpy(&low, data + current, 2);
            std::memcpy(&high, data + current + 2, 2);
            *value = uint32_t{low} | (uint32_t{high} << 16);
            current += 4;
            return true;
        }
        // Position + offset, 32-bit wrapping.
        QM_SCRIPT_ALWAYS_INLINE bool JumpTo(uint32_t target)
        {
            if (target < first || target > end)
                return false;
            current = target;
            return true;
        }
    };
    using Cursor = CodeCursor<true>;
    using RunCursor = CodeCursor<false>;
    // The opcode of the instruction the cursor stands just after.
    template <typename CursorT>
    QM_SCRIPT_ALWAYS_INLINE static uint32_t ReadBackOpcode(const CursorT& code)
    {
        uint16_t opcode = 0;
        std::memcpy(&opcode, code.data + code.current - 2, sizeof(opcode));
        return opcode;
    }

    // The run loop's copies of what nearly every instruction reads and
    // writes: the value and mark stacks (storage, depth, and the depth below
    // which a push needs no growth), the top frame's space and the own
    // segment's cells. Kept in registers, one instruction's push reaches the
    // next one without a store and a load through the state block on the
    // way. Whoever else may read the stacks (the context's own operations, a
    // native, the host) gets them written back first (StoreRegisters), and
    // whatever may have changed them is read again after (LoadRegisters).
    struct Registers {
        S_SCRIPT_CONTEXT_STATE* state;  // the context's, for the run
        S_SCRIPT_CELL* cells;
        uint64_t depth;
        uint64_t valueRoom;
        uint16_t* marks;
        uint64_t markDepth;
        uint64_t markRoom;
        S_SCRIPT_CELL* own;  // null without the own segment's cells
        uint32_t ownCount;
        uint32_t space;  // kNoSpace without a frame
    };

    using Op = bool (*)(C& c, Registers& r, Cursor& code);

    QM_SCRIPT_ALWAYS_INLINE static S_SCRIPT_CONTEXT_STATE& State(C& c) { return *c.m_state; }
    template <typename T>
    QM_SCRIPT_ALWAYS_INLINE static T* Elements(C& c, EScriptStack stack)
    {
        return static_cast<T*>(c.m_stacks[stack].elements);
    }
    // A stack's depth, read in the state block.
    QM_SCRIPT_ALWAYS_INLINE static uint64_t& Depth(const Registers& r, EScriptStack stack)
    {
        return r.state->stacks[stack].size;
    }
    // Pushes that fit a stack without growing it.
    QM_SCRIPT_ALWAYS_INLINE static uint64_t Room(const S_SCRIPT_STACK_PAIR& pair)
    {
        return pair.capacity < kScriptMaximumDepth ? pair.capacity : kScriptMaximumDepth;
    }
    QM_SCRIPT_ALWAYS_INLINE static void LoadValues(C& c, Registers& r)
    {
        const S_SCRIPT_STACK_PAIR& pair = r.state->stacks[kScriptValueStack];
        r.cells = c.Values();
        r.depth = pair.size;
        r.valueRoom = Room(pair);
    }
    QM_SCRIPT_ALWAYS_INLINE static void LoadMarks(C& c, Registers& r)
    {
        const S_SCRIPT_STACK_PAIR& pair = r.state->stacks[kScriptMarkStack];
        r.marks = Elements<uint16_t>(c, kScriptMarkStack);
        r.markDepth = pair.size;
        r.markRoom = Room(pair);
    }
    // Everything but the state block, which stays where it is for the run.
    QM_SCRIPT_ALWAYS_INLINE static void LoadRegisters(C& c, Registers& r)
    {
        LoadValues(c, r);
        LoadMarks(c, r);
        const S_SCRIPT_SEGMENT_DATA* data = c.m_segment != nullptr ? c.m_segment->GetData() : nullptr;
        r.own = data != nullptr ? data->cells : nullptr;
        r.ownCount = data != nullptr ? data->cellCount : 0;
        const uint64_t frames = r.state->stacks[kScriptFrameStack].size;
        r.space = frames != 0 ? Elements<S_SCRIPT_FRAME>(c, kScriptFrameStack)[frames - 1].space : kNoSpace;
    }
    // The registers change the depths only: the rest is written where it lives.
    QM_SCRIPT_ALWAYS_INLINE static void StoreRegisters(const Registers& r)
    {
        r.state->stacks[kScriptValueStack].size = r.depth;
        r.state->stacks[kScriptMarkStack].size = r.markDepth;
    }
    QM_SCRIPT_ALWAYS_INLINE static void StartRegisters(C& c, Registers& r)
    {
        r.state = c.m_state;
        LoadRegisters(c, r);
    }
    // Runs `operation`, an operation of the context, on the context's state
    // brought up to date, then takes up whatever it changed. The operation
    // must not capture the registers.
    template <typename Operation, typename CursorT = Cursor>
    QM_SCRIPT_ALWAYS_INLINE static bool OnContext(C& c, Registers& r, CursorT& code, Operation operation)
    {
        code.Store(r.state->code);
        StoreRegisters(r);
        const bool done = operation();
        LoadRegisters(c, r);
        code.Load(r.state->code, r.space);
        return done;
    }
    // An instruction as a table entry: on registers and a cursor taken from
    // the context's state, written back whatever the outcome.
    template <Op kOp>
    static bool OnRegisters(C& c)
    {
        Registers r{};
        StartRegisters(c, r);
        Cursor code{};
        code.Load(State(c).code, r.space);
        const bool done = kOp(c, r, code);
        code.Store(State(c).code);
        StoreRegisters(r);
        return done;
    }

    // Fast paths of the context's operations for the common case of the hot
    // instructions (own space, room on the stack); the rest goes the general way.
    // True when an address names a cell of the own segment.
    QM_SCRIPT_ALWAYS_INLINE static bool IsOwn(const Registers& r, uint32_t address)
    {
        return ScriptAddressSpace(address) == 0 && ScriptAddressIndex(address) < r.ownCount;
    }
    QM_SCRIPT_ALWAYS_INLINE static bool Resolve(C& c, const Registers& r, uint32_t address, S_SCRIPT_CELL* cell)
    {
        if (IsOwn(r, address)) {
            *cell = r.own[ScriptAddressIndex(address)];
            return true;
        }
        if (ScriptAddressSpace(address) == 0 && r.own != nullptr)
            return false;
        // Into a cell of its own, so that the caller's can stay in registers.
        S_SCRIPT_CELL resolved{};
        if (!c.ResolveReference(address, &resolved))
            return false;
        *cell = resolved;
        return true;
    }
    QM_SCRIPT_ALWAYS_INLINE static bool TopMark(const Registers& r, uint16_t* mark)
    {
        if (r.markDepth == 0)
            return false;
        *mark = r.marks[r.markDepth - 1];
        return true;
    }
    // True when one more element fits without growing the stack.
    QM_SCRIPT_ALWAYS_INLINE static bool HasRoom(const Registers& r, EScriptStack stack)
    {
        const S_SCRIPT_STACK_PAIR& pair = r.state->stacks[stack];
        return pair.size < Room(pair);
    }
    QM_SCRIPT_ALWAYS_INLINE static bool Push(C& c, Registers& r, const S_SCRIPT_CELL& cell)
    {
        return Push(c, r, cell.value, cell.type);
    }
    QM_SCRIPT_ALWAYS_INLINE static bool Push(C& c, Registers& r, uint32_t value, uint16_t tag)
    {
        // The cell is built in memory on the growing path only, so that the
        // common one keeps it in registers.
        if (r.depth >= r.valueRoom) {
            r.state->stacks[kScriptValueStack].size = r.depth;
            const bool pushed = c.PushCell(S_SCRIPT_CELL{value, tag, 0});
            LoadValues(c, r);
            return pushed;
        }
        S_SCRIPT_CELL& top = r.cells[r.depth++];
        top.value = value;
        top.type = tag;
        top.auxiliary = 0;
        return true;
    }
    // kChecked false: on the run loop's trust that there is a frame.
    template <bool kChecked = true>
    QM_SCRIPT_ALWAYS_INLINE static bool CurrentSpace(const Registers& r, uint16_t* space)
    {
        if (kChecked && r.space == kNoSpace)
            return false;
        *space = static_cast<uint16_t>(r.space);
        return true;
    }
    static bool Unassigned(C&) { return false; }

    QM_SCRIPT_ALWAYS_INLINE static bool PopBool(Registers& r, bool* value)
    {
        if (r.depth == 0 || r.cells[r.depth - 1].type != kScriptTagBoolean)
            return false;
        *value = (r.cells[r.depth - 1].value & 0xFF) != 0;
        --r.depth;
        return true;
    }
    // Pops an address cell once it has resolved.
    QM_SCRIPT_ALWAYS_INLINE static bool PopAddress(C& c, Registers& r, uint32_t* address, S_SCRIPT_CELL* variable)
    {
        if (r.depth == 0 || r.cells[r.depth - 1].type != kScriptTagAddress ||
            !Resolve(c, r, r.cells[r.depth - 1].value, variable))
            return false;
        *address = r.cells[r.depth - 1].value;
        --r.depth;
        return true;
    }
    QM_SCRIPT_ALWAYS_INLINE static bool PushAddress(C& c, Registers& r, uint32_t address)
    {
        return Push(c, r, address, kScriptTagAddress);
    }
    QM_SCRIPT_ALWAYS_INLINE static bool PushLoaded(C& c, Registers& r, const S_SCRIPT_CELL& variable, uint32_t address)
    {
        // The scalar loads of CScriptVariableCell::Load, inline, integers first.
        if (variable.type == kScriptCellInteger)
            return Push(c, r, variable.value, kScriptTagInteger);
        if (variable.type == kScriptCellFloat)
            return Push(c, r, variable.value, kScriptTagFloat);
        if (variable.type == kScriptCellBoolean)
            return Push(c, r, variable.value & 0xFF, kScriptTagBoolean);
        // Copies, so that the variable stays in registers on the way here.
        const S_SCRIPT_CELL loaded = variable;
        S_SCRIPT_CELL cell{};
        if (!CScriptVariableCell::Load(loaded, address, &cell))
            return false;
        const S_SCRIPT_CELL pushed = cell;
        return Push(c, r, pushed);
    }
    // Cell `index` of the current frame's space.
    template <bool kChecked = true>
    QM_SCRIPT_ALWAYS_INLINE static bool GlobalAddressOf(const Registers& r, uint16_t index, uint32_t* address)
    {
        uint16_t space = 0;
        if (!CurrentSpace<kChecked>(r, &space))
            return false;
        *address = MakeScriptAddress(space, index);
        return true;
    }
    template <typename CursorT = Cursor>
    QM_SCRIPT_ALWAYS_INLINE static bool GlobalAddress(const Registers& r, CursorT& code, uint32_t* address)
    {
        uint16_t index = 0;
        return code.U16(&index) && GlobalAddressOf<CursorT::kChecked>(r, index, address);
    }
    template <typename CursorT = Cursor>
    QM_SCRIPT_ALWAYS_INLINE static bool ScopedAddress(C& c, const Registers& r, CursorT& code, uint32_t* address)
    {
        uint32_t operand = 0;
        return code.U32(&operand) && ScopedAddressOf(c, r, operand, address);
    }
    // Operand {low unit d, high unit s}: cell s of the d-th innermost scope.
    QM_SCRIPT_ALWAYS_INLINE static bool ScopedAddressOf(C& c, const Registers& r, uint32_t operand, uint32_t* address)
    {
        const uint32_t d = operand & 0xFFFF;
        const uint32_t s = operand >> 16;
        const uint64_t depth = Depth(r, kScriptScopeStack);
        if (d < 1 || d > depth)
            return false;
        const S_SCRIPT_SCOPE_RECORD& scope = Elements<const S_SCRIPT_SCOPE_RECORD>(c, kScriptScopeStack)[depth - d];
        if (s >= scope.cellCount)
            return false;
        *address = MakeScriptAddress(0, static_cast<uint16_t>(scope.firstCell + s));
        return true;
    }
    QM_SCRIPT_ALWAYS_INLINE static S_SCRIPT_CELL* Slot(C& c, const Registers& r, uint16_t n)
    {
        const uint64_t index = uint64_t{r.state->slotBase} + n;
        if (index >= Depth(r, kScriptSlotStack))
            return nullptr;
        return Elements<S_SCRIPT_CELL>(c, kScriptSlotStack) + index;
    }
    static bool ResolveAndFollow(C& c, const Registers& r, uint32_t address, S_SCRIPT_CELL* variable,
                                 uint32_t* finalAddress)
    {
        S_SCRIPT_CELL cell{};
        return Resolve(c, r, address, &cell) &&
               CScriptVariableCell::Follow(&c, cell, address, variable, finalAddress);
    }
    // Room for `more` cells on the value stack.
    static bool ReserveValues(C& c, Registers& r, uint64_t more)
    {
        const uint64_t wanted = r.depth + more;
        if (wanted > kScriptMaximumDepth)
            return false;
        if (wanted <= r.state->stacks[kScriptValueStack].capacity)
            return true;
        r.state->stacks[kScriptValueStack].size = r.depth;
        const bool reserved = c.ReserveCells(kScriptValueStack, wanted);
        LoadValues(c, r);
        return reserved;
    }
    static bool ReserveSlotCells(C& c, const Registers& r, uint64_t more)
    {
        const uint64_t wanted = Depth(r, kScriptSlotStack) + more;
        if (wanted > kScriptMaximumDepth)
            return false;
        return wanted <= r.state->stacks[kScriptSlotStack].capacity || c.ReserveCells(kScriptSlotStack, wanted);
    }
    // CScriptExecutionContext::LeaveScopes on the state block in hand.
    QM_SCRIPT_ALWAYS_INLINE static bool LeaveScopes(C& c, const Registers& r, uint64_t count)
    {
        S_SCRIPT_STACK_PAIR& scopes = r.state->stacks[kScriptScopeStack];
        if (count == 0 || scopes.size < count)
            return false;
        // Cells of the left scopes keep their values; the next ENTER overwrites them.
        r.state->scopeBase = Elements<const S_SCRIPT_SCOPE_RECORD>(c, kScriptScopeStack)[scopes.size - count].firstCell;
        scopes.size -= count;
        return true;
    }
    static bool PopLoop(C& c, const Registers& r, S_SCRIPT_LOOP_RECORD* record)
    {
        const void* top = c.TopElement(kScriptLoopStack);
        if (top == nullptr)
            return false;
        std::memcpy(record, top, sizeof(*record));
        --r.state->stacks[kScriptLoopStack].size;
        return true;
    }

    // Stores.
    static bool Assign(C& c, Registers& r, Cursor& code)
    {
        uint16_t n = 0;
        return code.U16(&n) && OnContext(c, r, code, [&c, n] { return c.Assign(n); });
    }
    // A store of a scalar into a variable of its own type changes the value
    // only (CScriptVariableCell::Store's rule for those types).
    QM_SCRIPT_ALWAYS_INLINE static bool IsScalarStore(uint16_t variableType, uint16_t tag)
    {
        return (variableType == kScriptCellInteger && tag == kScriptTagInteger) ||
               (variableType == kScriptCellFloat && tag == kScriptTagFloat) ||
               (variableType == kScriptCellBoolean && tag == kScriptTagBoolean);
    }
    template <typename CursorT = Cursor>
    QM_SCRIPT_ALWAYS_INLINE static bool Assign1(C& c, Registers& r, CursorT&)
    {
        uint16_t mark = 0;
        if (!TopMark(r, &mark) || r.depth < uint64_t{mark} + 1)
            return false;
        --r.markDepth;
        if (r.depth - mark - 1 > 0) {
            // AssignOne, with the fast resolution; the cells read field by
            // field, the value as the store needs it.
            const S_SCRIPT_CELL& address = r.cells[r.depth - 1];
            if (address.type != kScriptTagAddress)
                return false;
            const uint32_t target = address.value;
            const uint16_t tag = r.cells[mark].type;
            uint16_t space = 0;
            if (IsOwn(r, target) && IsScalarStore(r.own[ScriptAddressIndex(target)].type, tag)) {
                if (!CurrentSpace<CursorT::kChecked>(r, &space))
                    return false;
                r.own[ScriptAddressIndex(target)].value = r.cells[mark].value;
            } else {
                // The store reaches other cells through the context, never its stacks.
                S_SCRIPT_CELL variable{};
                if (!Resolve(c, r, target, &variable) || !CurrentSpace(r, &space) ||
                    !CScriptVariableCell::Store(&variable, S_SCRIPT_STORE_RECORD{r.cells[mark], &c, target, space}))
                    return false;
            }
        }
        r.depth = mark;
        return true;
    }
    template <typename CursorT = Cursor>
    QM_SCRIPT_ALWAYS_INLINE static bool Mark(C& c, Registers& r, CursorT&)
    {
        if (r.markDepth >= r.markRoom) {
            r.state->stacks[kScriptMarkStack].size = r.markDepth;
            const bool pushed = c.PushMark(static_cast<uint16_t>(r.depth));
            LoadMarks(c, r);
            return pushed;
        }
        r.marks[r.markDepth++] = static_cast<uint16_t>(r.depth);
        return true;
    }

    // Arithmetic and logic, written over the left operand.
    template <EArithmetic kOp, typename CursorT = Cursor>
    QM_SCRIPT_ALWAYS_INLINE static bool Arithmetic(C&, Registers& r, CursorT&)
    {
        if (r.depth < 2)
            return false;
        S_SCRIPT_CELL& left = r.cells[r.depth - 2];
        const S_SCRIPT_CELL& right = r.cells[r.depth - 1];
        if (left.type == kScriptTagInteger) {
            if (right.type != kScriptTagInteger)
                return false;
            const uint32_t a = left.value;
            const uint32_t b = right.value;
            switch (kOp) {
            case EArithmetic::kAdd: left.value = a + b; break;
            case EArithmetic::kSub: left.value = a - b; break;
            case EArithmetic::kMul: left.value = a * b; break;
            case EArithmetic::kDiv:
                if (b == 0)
                    return false;
                // The one quotient that does not fit wraps to itself.
                if (a == 0x80000000u && b == 0xFFFFFFFFu)
                    left.value = a;
                else
                    left.value = static_cast<uint32_t>(static_cast<int32_t>(a) / static_cast<int32_t>(b));
                break;
            }
        } else if (left.type == kScriptTagFloat) {
            if (right.type != kScriptTagFloat)
                return false;
            const float a = AsFloat(left.value);
            const float b = AsFloat(right.value);
            float result = 0.0f;
            switch (kOp) {
            case EArithmetic::kAdd: result = a + b; break;
            case EArithmetic::kSub: result = a - b; break;
            case EArithmetic::kMul: result = a * b; break;
            case EArithmetic::kDiv:
                if (std::fabs(b) < kMinimumDivisor)
                    return false;
                result = a / b;
                break;
            }
            left.value = ScriptFloatBits(result);
        } else {
            return false;
        }
        --r.depth;
        return true;
    }
    template <EBitwise kOp>
    static bool Bitwise(C&, Registers& r, Cursor&)
    {
        if (r.depth < 2)
            return false;
        S_SCRIPT_CELL& left = r.cells[r.depth - 2];
        const S_SCRIPT_CELL& right = r.cells[r.depth - 1];
        if (left.type != kScriptTagInteger || right.type != kScriptTagInteger)
            return false;
        switch (kOp) {
        case EBitwise::kAnd: left.value &= right.value; break;
        case EBitwise::kOr: left.value |= right.value; break;
        case EBitwise::kXor: left.value ^= right.value; break;
        case EBitwise::kMod:
            if (right.value == 0)
                return false;
            // -2147483648 % -1 is 0; computed apart, since the division overflows.
            if (right.value == 0xFFFFFFFFu)
                left.value = 0;
            else
                left.value = static_cast<uint32_t>(static_cast<int32_t>(left.value) %
                                                   static_cast<int32_t>(right.value));
            break;
        }
        --r.depth;
        return true;
    }
    template <bool kEqual, typename CursorT = Cursor>
    QM_SCRIPT_ALWAYS_INLINE static bool Equality(C&, Registers& r, CursorT&)
    {
        if (r.depth < 2)
            return false;
        S_SCRIPT_CELL& left = r.cells[r.depth - 2];
        const S_SCRIPT_CELL& right = r.cells[r.depth - 1];
        bool equal = false;
        if (right.type != left.type)
            return false;
        if (left.type == kScriptTagInteger)
            equal = left.value == right.value;
        else if (left.type == kScriptTagFloat)
            equal = AsFloat(left.value) == AsFloat(right.value);
        else if (left.type == kScriptTagBoolean)
            equal = (left.value & 0xFF) == (right.value & 0xFF);
        else
            return false;
        left = BoolCell(equal == kEqual);
        --r.depth;
        return true;
    }
    template <EOrder kOp, typename CursorT = Cursor>
    QM_SCRIPT_ALWAYS_INLINE static bool Order(C&, Registers& r, CursorT&)
    {
        if (r.depth < 2)
            return false;
        S_SCRIPT_CELL& left = r.cells[r.depth - 2];
        const S_SCRIPT_CELL& right = r.cells[r.depth - 1];
        if (right.type != left.type)
            return false;
        bool result = false;
        if (left.type == kScriptTagInteger) {
            const int32_t a = static_cast<int32_t>(left.value);
            const int32_t b = static_cast<int32_t>(right.value);
            result = kOp == EOrder::kGt ? a > b : kOp == EOrder::kGe ? a >= b : kOp == EOrder::kLt ? a < b : a <= b;
        } else if (left.type == kScriptTagFloat) {
            const float a = AsFloat(left.value);
            const float b = AsFloat(right.value);
            result = kOp == EOrder::kGt ? a > b : kOp == EOrder::kGe ? a >= b : kOp == EOrder::kLt ? a < b : a <= b;
        } else {
            return false;
        }
        left = BoolCell(result);
        --r.depth;
        return true;
    }
    template <ERounding kOp>
    static bool Rounding(C&, Registers& r, Cursor&)
    {
        if (r.depth == 0 || r.cells[r.depth - 1].type != kScriptTagFloat)
            return false;
        S_SCRIPT_CELL& top = r.cells[r.depth - 1];
        const float value = AsFloat(top.value);
        const float rounded = kOp == ERounding::kCeil    ? std::ceil(value)
                              : kOp == ERounding::kFloor ? std::floor(value)
                                                         : std::floor(value + 0.5f);
        top.value = static_cast<uint32_t>(FloatToInt(rounded));
        top.type = kScriptTagInteger;
        return true;
    }
    static bool Neg(C&, Registers& r, Cursor&)
    {
        if (r.depth == 0)
            return false;
        S_SCRIPT_CELL& top = r.cells[r.depth - 1];
        if (top.type == kScriptTagInteger)
            top.value = 0u - top.value;
        else if (top.type == kScriptTagFloat)
            top.value ^= 0x80000000u;
        else
            return false;
        return true;
    }
    static bool Not(C&, Registers& r, Cursor&)
    {
        if (r.depth == 0 || r.cells[r.depth - 1].type != kScriptTagBoolean)
            return false;
        r.cells[r.depth - 1] = BoolCell((r.cells[r.depth - 1].value & 0xFF) == 0);
        return true;
    }
    static bool IntToFloat(C&, Registers& r, Cursor&)
    {
        if (r.depth == 0 || r.cells[r.depth - 1].type != kScriptTagInteger)
            return false;
        S_SCRIPT_CELL& top = r.cells[r.depth - 1];
        top.value = ScriptFloatBits(static_cast<float>(static_cast<int32_t>(top.value)));
        top.type = kScriptTagFloat;
        return true;
    }

    // Jumps.
    template <bool kJumpOn>
    static bool ShortCircuit(C& c, Registers& r, Cursor& code)
    {
        uint32_t offset = 0;
        bool value = false;
        if (!code.U32(&offset) || !PopBool(r, &value))
            return false;
        if (value != kJumpOn)
            return true;
        return code.JumpTo(code.Position() + offset) && Push(c, r, BoolCell(kJumpOn));
    }
    template <typename CursorT = Cursor>
    QM_SCRIPT_ALWAYS_INLINE static bool Jump(C&, Registers&, CursorT& code)
    {
        uint32_t offset = 0;
        return code.U32(&offset) && code.JumpTo(code.Position() + offset);
    }
    template <typename CursorT = Cursor>
    QM_SCRIPT_ALWAYS_INLINE static bool JumpBack(C&, Registers&, CursorT& code)
    {
        uint32_t offset = 0;
        return code.U32(&offset) && code.JumpTo(code.Position() - offset);
    }
    template <typename CursorT = Cursor>
    QM_SCRIPT_ALWAYS_INLINE static bool JumpFalse(C&, Registers& r, CursorT& code)
    {
        uint32_t offset = 0;
        bool value = false;
        if (!code.U32(&offset) || !PopBool(r, &value))
            return false;
        return value || code.JumpTo(code.Position() + offset);
    }
    // LOAD, PUSHADDR and their scoped forms: a global (one unit) or scoped
    // (two units) address operand, then the cell loaded or the address pushed.
    template <bool kScoped, bool kLoad, typename CursorT = Cursor>
    QM_SCRIPT_ALWAYS_INLINE static bool Addressed(C& c, Registers& r, CursorT& code)
    {
        if constexpr (!kScoped && kLoad) {
            // A cell of the own segment from code of the own space, its
            // address built only when the load needs it.
            uint16_t index = 0;
            if (!code.U16(&index))
                return false;
            if (r.space == 0 && index < r.ownCount)
                return PushLoaded(c, r, r.own[index], MakeScriptAddress(0, index));
            uint32_t address = 0;
            return GlobalAddressOf<CursorT::kChecked>(r, index, &address) && LoadAt(c, r, address);
        }
        uint32_t address = 0;
        if (!(kScoped ? ScopedAddress(c, r, code, &address) : GlobalAddress(r, code, &address)))
            return false;
        return kLoad ? LoadAt(c, r, address) : PushAddress(c, r, address);
    }
    template <typename CursorT = Cursor>
    QM_SCRIPT_ALWAYS_INLINE static bool PushSlot(C& c, Registers& r, CursorT& code)
    {
        uint16_t n = 0;
        const S_SCRIPT_CELL* slot = code.U16(&n) ? Slot(c, r, n) : nullptr;
        return slot != nullptr && Push(c, r, *slot);
    }
    template <uint16_t kTag, typename CursorT = Cursor>
    QM_SCRIPT_ALWAYS_INLINE static bool PushWord(C& c, Registers& r, CursorT& code)
    {
        uint32_t value = 0;
        return code.U32(&value) && Push(c, r, value, kTag);
    }
    static bool Loop(C& c, Registers& r, Cursor& code)
    {
        uint32_t offset = 0;
        if (!code.U32(&offset))
            return false;
        const S_SCRIPT_LOOP_RECORD record{static_cast<uint16_t>(Depth(r, kScriptScopeStack)), code.Position() + offset};
        return c.PushElement(kScriptLoopStack, &record);
    }
    static bool LoopTest(C&, Registers& r, Cursor& code)
    {
        uint32_t offset = 0;
        bool value = false;
        if (!code.U32(&offset) || !PopBool(r, &value))
            return false;
        if (value)
            return true;
        uint64_t& loops = r.state->stacks[kScriptLoopStack].size;
        if (loops > 0)
            --loops;
        return code.JumpTo(code.Position() + offset);
    }
    static bool Break(C& c, Registers& r, Cursor& code)
    {
        S_SCRIPT_LOOP_RECORD record{};
        return PopLoop(c, r, &record) && code.JumpTo(record.targetPosition);
    }
    static bool BreakUnwind(C& c, Registers& r, Cursor& code)
    {
        S_SCRIPT_LOOP_RECORD record{};
        if (!PopLoop(c, r, &record))
            return false;
        const uint64_t scopes = Depth(r, kScriptScopeStack);
        return scopes > record.scopeDepth && c.LeaveScopes(scopes - record.scopeDepth) &&
               code.JumpTo(record.targetPosition);
    }

    // Calls and returns. A native or a call the context sets up itself
    // works on the context's state, brought up to date first.
    static bool CallAny(C& c, Registers& r, Cursor& code)
    {
        uint32_t address = 0;
        S_SCRIPT_CELL variable{};
        uint32_t finalAddress = 0;
        if (!GlobalAddress(r, code, &address) || !ResolveAndFollow(c, r, address, &variable, &finalAddress))
            return false;
        if (variable.type == kScriptCellNativeFunction) {
            const uint16_t space = ScriptAddressSpace(finalAddress);
            const uint16_t nativeIndex = static_cast<uint16_t>(variable.value >> 16);
            return OnContext(c, r, code, [&c, space, nativeIndex] { return c.CallNative(space, nativeIndex); });
        }
        return OnContext(c, r, code, [&c, &variable, finalAddress] { return c.CallScript(variable, finalAddress); });
    }
    QM_SCRIPT_ALWAYS_INLINE static bool CallNativeAt(C& c, const Registers& r, uint32_t address,
                                                     uint16_t* nativeIndex)
    {
        S_SCRIPT_CELL variable{};
        if (!Resolve(c, r, address, &variable) || variable.type != kScriptCellNativeFunction)
            return false;
        *nativeIndex = static_cast<uint16_t>(variable.value >> 16);
        return true;
    }
    template <typename CursorT = Cursor>
    QM_SCRIPT_ALWAYS_INLINE static bool CallNative(C& c, Registers& r, CursorT& code)
    {
        uint32_t address = 0;
        uint16_t nativeIndex = 0;
        if (!GlobalAddress(r, code, &address) || !CallNativeAt(c, r, address, &nativeIndex))
            return false;
        const uint16_t space = ScriptAddressSpace(address);
        return OnContext(c, r, code, [&c, space, nativeIndex] { return c.CallNative(space, nativeIndex); });
    }
    static bool CallNativeSlot(C& c, Registers& r, Cursor& code)
    {
        uint32_t operand = 0;
        uint16_t space = 0;
        uint16_t nativeIndex = 0;
        if (!code.U32(&operand) || !CurrentSpace(r, &space))
            return false;
        const uint32_t address = MakeScriptAddress(space, static_cast<uint16_t>(operand));
        if (!CallNativeAt(c, r, address, &nativeIndex))
            return false;
        S_SCRIPT_CELL* slot = Slot(c, r, static_cast<uint16_t>(operand >> 16));
        if (slot == nullptr)
            return false;
        *slot = S_SCRIPT_CELL{MakeScriptAddress(space, nativeIndex), kScriptTagNative, 0};
        return OnContext(c, r, code, [&c, space, nativeIndex] { return c.CallNative(space, nativeIndex); });
    }
    static bool CallSlot(C& c, Registers& r, Cursor& code)
    {
        uint16_t n = 0;
        if (!code.U16(&n))
            return false;
        const S_SCRIPT_CELL* slot = Slot(c, r, n);
        if (slot == nullptr || slot->type != kScriptTagNative)
            return false;
        const uint32_t native = slot->value;
        return OnContext(c, r, code, [&c, native] {
            return c.CallNative(ScriptAddressSpace(native), ScriptAddressIndex(native));
        });
    }
    template <typename CursorT = Cursor>
    QM_SCRIPT_ALWAYS_INLINE static bool CallScript(C& c, Registers& r, CursorT& code)
    {
        uint16_t index = 0;
        uint32_t address = 0;
        S_SCRIPT_CELL variable{};
        return code.U16(&index) && GlobalAddressOf<CursorT::kChecked>(r, index, &address) &&
               Resolve(c, r, address, &variable) &&
               EnterScript(c, r, code, variable, address);
    }
    // CScriptExecutionContext::CallScript, writing the records in place when
    // each stack has room for them.
    template <typename CursorT = Cursor>
    QM_SCRIPT_ALWAYS_INLINE static bool EnterScript(C& c, Registers& r, CursorT& code, const S_SCRIPT_CELL& function,
                                                    uint32_t reference)
    {
        S_SCRIPT_CONTEXT_STATE& state = *r.state;
        uint16_t mark = 0;
        if (function.type != kScriptCellFunction || !HasRoom(r, kScriptCallStack) || r.markDepth >= r.markRoom ||
            !HasRoom(r, kScriptFrameStack) || !TopMark(r, &mark)) {
            // A copy, so that the cell stays in registers on the way here.
            const S_SCRIPT_CELL cell = function;
            return OnContext(c, r, code, [&c, cell, reference] { return c.CallScript(cell, reference); });
        }
        // Field by field, as ENTER writes its record.
        S_SCRIPT_STACK_PAIR* stacks = state.stacks;
        S_SCRIPT_CALL_RECORD& call =
            Elements<S_SCRIPT_CALL_RECORD>(c, kScriptCallStack)[stacks[kScriptCallStack].size++];
        call.returnPosition = code.Position();
        call.scopeDepth = static_cast<uint16_t>(stacks[kScriptScopeStack].size);
        call.loopDepth = static_cast<uint16_t>(stacks[kScriptLoopStack].size);
        call.returnToHost = 0;
        r.marks[r.markDepth++] = mark;
        const uint16_t slots = static_cast<uint16_t>(stacks[kScriptSlotStack].size);
        const uint16_t space = ScriptAddressSpace(reference);
        S_SCRIPT_FRAME& frame = Elements<S_SCRIPT_FRAME>(c, kScriptFrameStack)[stacks[kScriptFrameStack].size++];
        frame.space = space;
        frame.functionIndex = ScriptAddressIndex(reference);
        frame.scopeBase = state.scopeBase;
        frame.valueDepth = static_cast<uint16_t>(r.depth);
        frame.slotBase = slots;
        state.slotBase = slots;
        const bool sameSpace = r.space == space;
        r.space = space;
        // The code view always is the top frame's space's: a call within the
        // space keeps it.
        if (!sameSpace && !SelectCode(c, r, code, space))
            return false;
        return code.JumpTo(function.value);
    }
    // The view of a space's code replaces the cursor's.
    template <typename CursorT = Cursor>
    QM_SCRIPT_ALWAYS_INLINE static bool SelectCode(C& c, const Registers& r, CursorT& code, uint16_t space)
    {
        if (!c.SelectCode(space))
            return false;
        code.Load(r.state->code, r.space);
        return true;
    }
    template <bool kUnwind, typename CursorT = Cursor>
    QM_SCRIPT_ALWAYS_INLINE static bool Return(C& c, Registers& r, CursorT& code)
    {
        uint16_t mark = 0;
        uint64_t& calls = Depth(r, kScriptCallStack);
        if (!TopMark(r, &mark) || mark > r.depth || calls == 0)
            return false;
        const S_SCRIPT_CALL_RECORD& top = Elements<const S_SCRIPT_CALL_RECORD>(c, kScriptCallStack)[calls - 1];
        const uint32_t returnPosition = top.returnPosition;
        const uint16_t scopeDepth = top.scopeDepth;
        const uint16_t loopDepth = top.loopDepth;
        const bool toHost = top.returnToHost != 0;
        --r.markDepth;
        --calls;
        if (kUnwind) {
            const uint64_t scopes = Depth(r, kScriptScopeStack);
            if (scopes <= scopeDepth || !LeaveScopes(c, r, scopes - scopeDepth))
                return false;
        }
        return LeaveCall(c, r, code, returnPosition, loopDepth, toHost);
    }
    // Back to the caller's frame, loops, slots and code.
    template <typename CursorT = Cursor>
    QM_SCRIPT_ALWAYS_INLINE static bool LeaveCall(C& c, Registers& r, CursorT& code, uint32_t returnPosition,
                                                  uint16_t loopDepth, bool toHost)
    {
        S_SCRIPT_CONTEXT_STATE& state = *r.state;
        S_SCRIPT_STACK_PAIR* stacks = state.stacks;
        if (stacks[kScriptLoopStack].size < loopDepth || stacks[kScriptFrameStack].size < 2)
            return false;
        stacks[kScriptLoopStack].size = loopDepth;
        const uint32_t leftSpace = r.space;
        const uint64_t frames = --stacks[kScriptFrameStack].size;
        const S_SCRIPT_FRAME& frame = Elements<const S_SCRIPT_FRAME>(c, kScriptFrameStack)[frames - 1];
        const uint16_t space = frame.space;
        const uint16_t slotBase = frame.slotBase;
        r.space = space;
        // A return within the space keeps the code view (see EnterScript).
        if ((space != leftSpace && !SelectCode(c, r, code, space)) || stacks[kScriptSlotStack].size < state.slotBase)
            return false;
        stacks[kScriptSlotStack].size = state.slotBase;
        state.slotBase = slotBase;
        if (!code.JumpTo(returnPosition))
            return false;
        if (toHost)
            state.runFlags |= kScriptFlagYield;
        return true;
    }

    // Pushes.
    static bool PushFalse(C& c, Registers& r, Cursor&) { return Push(c, r, BoolCell(false)); }
    static bool PushTrue(C& c, Registers& r, Cursor&) { return Push(c, r, BoolCell(true)); }
    template <uint32_t kValue, typename CursorT = Cursor>
    QM_SCRIPT_ALWAYS_INLINE static bool PushConstant(C& c, Registers& r, CursorT&)
    {
        return Push(c, r, kValue, kScriptTagInteger);
    }
    template <uint16_t kTag>
    static bool PushWords(C& c, Registers& r, Cursor& code)
    {
        uint16_t n = 0;
        if (!code.U16(&n))
            return false;
        if (uint64_t{code.current} + 4ull * n > code.end || !ReserveValues(c, r, n))
            return false;
        for (uint32_t i = 0; i < n; ++i) {
            uint32_t value = 0;
            code.U32(&value);
            r.cells[r.depth++] = S_SCRIPT_CELL{value, kTag, 0};
        }
        return true;
    }
    static bool PushString(C& c, Registers& r, Cursor& code)
    {
        uint16_t index = 0;
        uint16_t space = 0;
        if (!code.U16(&index) || !CurrentSpace(r, &space) || space == 0xFFFF)
            return false;
        return Push(c, r, MakeScriptAddress(space, index), kScriptTagString);
    }

    // Scopes and slots.
    static bool Leave(C& c, Registers&, Cursor&) { return c.LeaveScopes(1); }
    template <typename CursorT = Cursor>
    QM_SCRIPT_ALWAYS_INLINE static bool Enter(C& c, Registers& r, CursorT& code)
    {
        uint16_t n = 0;
        if (!code.U16(&n))
            return false;
        S_SCRIPT_CONTEXT_STATE& state = *r.state;
        const uint64_t bytes = uint64_t{n} * sizeof(S_SCRIPT_CELL);
        // The segment's GetCellRange, inline.
        if (r.own == nullptr || uint64_t{state.scopeBase} + n > r.ownCount || uint64_t{code.current} + bytes > code.end)
            return false;
        S_SCRIPT_CELL* cells = r.own + state.scopeBase;
        // Cell by cell, the first one apart: scopes hold a few, often one.
        const uint8_t* records = code.data + code.current;
        if (n > 0) {
            std::memcpy(cells, records, sizeof(S_SCRIPT_CELL));
            for (uint32_t i = 1; i < n; ++i)
                std::memcpy(cells + i, records + i * sizeof(S_SCRIPT_CELL), sizeof(S_SCRIPT_CELL));
        }
        code.current += static_cast<uint32_t>(bytes);
        // Written in place field by field: a record built aside and copied
        // whole is read back before its narrow writes have landed.
        if (HasRoom(r, kScriptScopeStack)) {
            S_SCRIPT_SCOPE_RECORD& scope =
                Elements<S_SCRIPT_SCOPE_RECORD>(c, kScriptScopeStack)[state.stacks[kScriptScopeStack].size++];
            scope.firstCell = state.scopeBase;
            scope.cellCount = n;
            scope.codePosition = code.Position();
        } else if (!c.PushScope(S_SCRIPT_SCOPE_RECORD{state.scopeBase, n, code.Position()})) {
            return false;
        }
        state.scopeBase = static_cast<uint16_t>(state.scopeBase + n);
        return true;
    }
    static bool ReserveSlots(C& c, Registers& r, Cursor& code)
    {
        uint16_t n = 0;
        if (!code.U16(&n) || Depth(r, kScriptFrameStack) == 0 || !ReserveSlotCells(c, r, n))
            return false;
        // New slots start zeroed, so a script that reads one early sees no
        // stale cell of an earlier frame.
        uint64_t& slots = r.state->stacks[kScriptSlotStack].size;
        if (n > 0)
            std::memset(Elements<S_SCRIPT_CELL>(c, kScriptSlotStack) + slots, 0, n * sizeof(S_SCRIPT_CELL));
        slots += n;
        return true;
    }
    static bool Yield(C&, Registers& r, Cursor&)
    {
        r.state->runFlags |= kScriptFlagYield;
        return true;
    }

    // Addresses and loads.
    QM_SCRIPT_ALWAYS_INLINE static bool LoadAt(C& c, Registers& r, uint32_t address)
    {
        // Resolve's fast way, read in place field by field: a copy of the
        // whole cell would be read back across the store that ASSIGN made
        // to its value a few instructions before, which stalls the load.
        if (IsOwn(r, address))
            return PushLoaded(c, r, r.own[ScriptAddressIndex(address)], address);
        S_SCRIPT_CELL variable{};
        return Resolve(c, r, address, &variable) && PushLoaded(c, r, variable, address);
    }
    static bool CopyTopToSlot(C& c, const Registers& r, uint16_t n)
    {
        S_SCRIPT_CELL* slot = Slot(c, r, n);
        if (slot == nullptr)
            return false;
        *slot = r.cells[r.depth - 1];
        return true;
    }
    static bool LoadSlot(C& c, Registers& r, Cursor& code)
    {
        uint32_t operand = 0;
        uint16_t space = 0;
        if (!code.U32(&operand) || !CurrentSpace(r, &space))
            return false;
        return LoadAt(c, r, MakeScriptAddress(space, static_cast<uint16_t>(operand))) &&
               CopyTopToSlot(c, r, static_cast<uint16_t>(operand >> 16));
    }
    static bool LoadScopedSlot(C& c, Registers& r, Cursor& code)
    {
        uint32_t address = 0;
        uint16_t n = 0;
        return ScopedAddress(c, r, code, &address) && code.U16(&n) && LoadAt(c, r, address) && CopyTopToSlot(c, r, n);
    }
    template <bool kScoped, bool kLoad>
    static bool Followed(C& c, Registers& r, Cursor& code)
    {
        uint32_t address = 0;
        S_SCRIPT_CELL variable{};
        uint32_t finalAddress = 0;
        if (!(kScoped ? ScopedAddress(c, r, code, &address) : GlobalAddress(r, code, &address)) ||
            !ResolveAndFollow(c, r, address, &variable, &finalAddress))
            return false;
        return kLoad ? PushLoaded(c, r, variable, finalAddress) : PushAddress(c, r, finalAddress);
    }
    template <bool kLoad>
    static bool ElementOp(C& c, Registers& r, Cursor&)
    {
        if (r.depth == 0 || r.cells[r.depth - 1].type != kScriptTagInteger)
            return false;
        const uint16_t index = static_cast<uint16_t>(r.cells[r.depth - 1].value);
        --r.depth;
        uint32_t arrayAddress = 0;
        S_SCRIPT_CELL array{};
        uint32_t address = 0;
        if (!PopAddress(c, r, &arrayAddress, &array) ||
            !CScriptVariableCell::ElementAddress(array, arrayAddress, index, &address))
            return false;
        return kLoad ? LoadAt(c, r, address) : PushAddress(c, r, address);
    }
    template <bool kLoad>
    static bool MemberOp(C& c, Registers& r, Cursor& code)
    {
        uint16_t offset = 0;
        uint32_t structAddress = 0;
        S_SCRIPT_CELL structure{};
        uint32_t address = 0;
        if (!code.U16(&offset) || !PopAddress(c, r, &structAddress, &structure) ||
            !CScriptVariableCell::MemberAddress(structure, structAddress, offset, &address))
            return false;
        return kLoad ? LoadAt(c, r, address) : PushAddress(c, r, address);
    }
    static bool Spread(C& c, Registers& r, Cursor&)
    {
        uint32_t address = 0;
        S_SCRIPT_CELL array{};
        uint16_t count = 0;
        if (!PopAddress(c, r, &address, &array) || !CScriptVariableCell::GetArrayCount(array, &count) ||
            !ReserveValues(c, r, count))
            return false;
        for (uint32_t i = 0; i < count; ++i) {
            const uint16_t index = static_cast<uint16_t>(ScriptAddressIndex(address) + 1 + i);
            r.cells[r.depth++] = S_SCRIPT_CELL{MakeScriptAddress(ScriptAddressSpace(address), index),
                                               kScriptTagAddress, 0};
        }
        return true;
    }
};

}  // namespace qmgl
