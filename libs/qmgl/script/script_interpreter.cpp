// The interpreter: a stack machine over 16-bit code units with a dense
// dispatch table. Every operand, jump target, stack index, slot and address
// is checked before use, so that a malformed program stops its context
// instead of reading or writing outside what it owns.
//
// The instructions of loops, expressions and calls run inline in the run
// loop, dispatched through a table of label addresses where the compiler
// has them (a switch elsewhere); every other instruction goes through the
// handler table. The inline forms take a shortcut only for the common case
// (the own space, a scalar variable, room on the stack) and otherwise do
// what the general operation does.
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

// Opcodes are 1 to 82; the table holds one entry per number.
constexpr uint32_t kOpcodeCount = 82;
// Float division refuses divisors below this in magnitude (the float nearest 1e-7).
constexpr float kMinimumDivisor = 1e-7f;

S_SCRIPT_CELL BoolCell(bool value)
{
    return S_SCRIPT_CELL{value ? 1u : 0u, kScriptTagBoolean, 0};
}

float AsFloat(uint32_t bits)
{
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

uint32_t ScriptFloatBits(float value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

// Truncation with explicit range tests: NaN and values outside the 32-bit
// range give the most negative integer, never an undefined conversion.
int32_t FloatToInt(float value)
{
    if (!(value >= -2147483648.0f && value < 2147483648.0f))
        return INT32_MIN;
    return static_cast<int32_t>(value);
}

// The run loop's labels: the instructions it runs inline, then one for the
// handler table. kInlineOf maps an opcode's table slot to its label.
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
    kInlineCount,
};

constexpr std::array<uint8_t, kOpcodeCount> kInlineOf = [] {
    std::array<uint8_t, kOpcodeCount> of{};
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
        of[entry.opcode - 1] = entry.label;
    return of;
}();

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
    static bool Execute(CScriptExecutionContext& c, uint64_t budget);

private:
    using C = CScriptExecutionContext;

    QM_SCRIPT_ALWAYS_INLINE static S_SCRIPT_CONTEXT_STATE& State(C& c) { return *c.m_state; }
    QM_SCRIPT_ALWAYS_INLINE static uint64_t& Depth(C& c) { return c.m_state->stacks[kScriptValueStack].size; }
    QM_SCRIPT_ALWAYS_INLINE static S_SCRIPT_CELL* Cells(C& c) { return c.Values(); }

    // Fast paths of the context's operations for the common case of the hot
    // instructions (own space, room on the stack); the rest goes the general way.
    QM_SCRIPT_ALWAYS_INLINE static bool Resolve(C& c, uint32_t address, S_SCRIPT_CELL* cell)
    {
        if (ScriptAddressSpace(address) != 0 || c.m_segment == nullptr || c.m_segment->GetData() == nullptr)
            return c.ResolveReference(address, cell);
        const S_SCRIPT_SEGMENT_DATA& data = *c.m_segment->GetData();
        if (ScriptAddressIndex(address) >= data.cellCount)
            return false;
        *cell = data.cells[ScriptAddressIndex(address)];
        return true;
    }
    // The own segment's cell an address names when it resolves the fast
    // way, else null.
    QM_SCRIPT_ALWAYS_INLINE static S_SCRIPT_CELL* OwnCell(C& c, uint32_t address)
    {
        if (ScriptAddressSpace(address) != 0 || c.m_segment == nullptr || c.m_segment->GetData() == nullptr)
            return nullptr;
        const S_SCRIPT_SEGMENT_DATA& data = *c.m_segment->GetData();
        return ScriptAddressIndex(address) < data.cellCount ? data.cells + ScriptAddressIndex(address) : nullptr;
    }
    QM_SCRIPT_ALWAYS_INLINE static bool TopMark(C& c, uint16_t* mark)
    {
        const uint64_t marks = State(c).stacks[kScriptMarkStack].size;
        if (marks == 0)
            return false;
        *mark = static_cast<const uint16_t*>(c.m_stacks[kScriptMarkStack].elements)[marks - 1];
        return true;
    }
    // True when one more element fits without growing the stack.
    QM_SCRIPT_ALWAYS_INLINE static bool HasRoom(C& c, EScriptStack stack)
    {
        const S_SCRIPT_STACK_PAIR& pair = State(c).stacks[stack];
        return pair.size < pair.capacity && pair.size < kScriptMaximumDepth;
    }
    template <typename T>
    QM_SCRIPT_ALWAYS_INLINE static T* Elements(C& c, EScriptStack stack)
    {
        return static_cast<T*>(c.m_stacks[stack].elements);
    }
    QM_SCRIPT_ALWAYS_INLINE static bool Push(C& c, const S_SCRIPT_CELL& cell)
    {
        return Push(c, cell.value, cell.type);
    }
    QM_SCRIPT_ALWAYS_INLINE static bool Push(C& c, uint32_t value, uint16_t tag)
    {
        S_SCRIPT_STACK_PAIR& pair = c.m_state->stacks[kScriptValueStack];
        // The cell is built in memory on the growing path only, so that the
        // common one keeps it in registers.
        if (pair.size >= pair.capacity || pair.size >= kScriptMaximumDepth)
            return c.PushCell(S_SCRIPT_CELL{value, tag, 0});
        S_SCRIPT_CELL& top = Cells(c)[pair.size++];
        top.value = value;
        top.type = tag;
        top.auxiliary = 0;
        return true;
    }
    QM_SCRIPT_ALWAYS_INLINE static bool CurrentSpace(C& c, uint16_t* space)
    {
        const uint64_t frames = c.m_state->stacks[kScriptFrameStack].size;
        if (frames == 0)
            return false;
        *space = static_cast<const S_SCRIPT_FRAME*>(c.m_stacks[kScriptFrameStack].elements)[frames - 1].space;
        return true;
    }
    static bool Unassigned(C&) { return false; }

    static bool U16(C& c, uint16_t* value)
    {
        CScriptCodeView& code = State(c).code;
        if (uint64_t{code.current} + 2 > code.end)
            return false;
        std::memcpy(value, code.data + code.current, 2);
        code.current += 2;
        return true;
    }
    static bool U32(C& c, uint32_t* value)
    {
        CScriptCodeView& code = State(c).code;
        if (uint64_t{code.current} + 4 > code.end)
            return false;
        uint16_t low = 0;
        uint16_t high = 0;
        std::memcpy(&low, code.data + code.current, 2);
        std::memcpy(&high, code.data + code.current + 2, 2);
        *value = uint32_t{low} | (uint32_t{high} << 16);
        code.current += 4;
        return true;
    }
    static bool JumpTo(C& c, uint32_t target) { return c.SetProgramCounter(target); }
    QM_SCRIPT_ALWAYS_INLINE static bool PopBool(C& c, bool* value)
    {
        uint64_t& depth = Depth(c);
        if (depth == 0 || Cells(c)[depth - 1].type != kScriptTagBoolean)
            return false;
        *value = (Cells(c)[depth - 1].value & 0xFF) != 0;
        --depth;
        return true;
    }
    // Pops an address cell once it has resolved.
    static bool PopAddress(C& c, uint32_t* address, S_SCRIPT_CELL* variable)
    {
        uint64_t& depth = Depth(c);
        if (depth == 0 || Cells(c)[depth - 1].type != kScriptTagAddress ||
            !Resolve(c, Cells(c)[depth - 1].value, variable))
            return false;
        *address = Cells(c)[depth - 1].value;
        --depth;
        return true;
    }
    QM_SCRIPT_ALWAYS_INLINE static bool PushAddress(C& c, uint32_t address)
    {
        return Push(c, S_SCRIPT_CELL{address, kScriptTagAddress, 0});
    }
    QM_SCRIPT_ALWAYS_INLINE static bool PushLoaded(C& c, const S_SCRIPT_CELL& variable, uint32_t address)
    {
        // The scalar loads of CScriptVariableCell::Load, inline.
        switch (variable.type) {
        case kScriptCellInteger:
            return Push(c, S_SCRIPT_CELL{variable.value, kScriptTagInteger, 0});
        case kScriptCellFloat:
            return Push(c, S_SCRIPT_CELL{variable.value, kScriptTagFloat, 0});
        case kScriptCellBoolean:
            return Push(c, S_SCRIPT_CELL{variable.value & 0xFF, kScriptTagBoolean, 0});
        default:
            break;
        }
        S_SCRIPT_CELL cell{};
        return CScriptVariableCell::Load(variable, address, &cell) && Push(c, cell);
    }
    // Cell `index` of the current frame's space.
    QM_SCRIPT_ALWAYS_INLINE static bool GlobalAddressOf(C& c, uint16_t index, uint32_t* address)
    {
        uint16_t space = 0;
        if (!CurrentSpace(c, &space))
            return false;
        *address = MakeScriptAddress(space, index);
        return true;
    }
    static bool GlobalAddress(C& c, uint32_t* address)
    {
        uint16_t index = 0;
        return U16(c, &index) && GlobalAddressOf(c, index, address);
    }
    static bool ScopedAddress(C& c, uint32_t* address)
    {
        uint32_t operand = 0;
        return U32(c, &operand) && ScopedAddressOf(c, operand, address);
    }
    // Operand {low unit d, high unit s}: cell s of the d-th innermost scope.
    QM_SCRIPT_ALWAYS_INLINE static bool ScopedAddressOf(C& c, uint32_t operand, uint32_t* address)
    {
        const uint32_t d = operand & 0xFFFF;
        const uint32_t s = operand >> 16;
        const uint64_t depth = c.GetDepth(kScriptScopeStack);
        if (d < 1 || d > depth)
            return false;
        const auto* scopes = static_cast<const S_SCRIPT_SCOPE_RECORD*>(c.m_stacks[kScriptScopeStack].elements);
        const S_SCRIPT_SCOPE_RECORD& scope = scopes[depth - d];
        if (s >= scope.cellCount)
            return false;
        *address = MakeScriptAddress(0, static_cast<uint16_t>(scope.firstCell + s));
        return true;
    }
    QM_SCRIPT_ALWAYS_INLINE static S_SCRIPT_CELL* Slot(C& c, uint16_t n)
    {
        const uint64_t index = uint64_t{State(c).slotBase} + n;
        if (index >= c.GetDepth(kScriptSlotStack))
            return nullptr;
        return static_cast<S_SCRIPT_CELL*>(c.m_stacks[kScriptSlotStack].elements) + index;
    }
    static bool ResolveAndFollow(C& c, uint32_t address, S_SCRIPT_CELL* variable, uint32_t* finalAddress)
    {
        S_SCRIPT_CELL cell{};
        return Resolve(c, address, &cell) &&
               CScriptVariableCell::Follow(&c, cell, address, variable, finalAddress);
    }
    static bool Reserve(C& c, EScriptStack stack, uint64_t more)
    {
        const uint64_t wanted = c.GetDepth(stack) + more;
        if (wanted > kScriptMaximumDepth)
            return false;
        return wanted <= c.m_state->stacks[stack].capacity || c.ReserveCells(stack, wanted);
    }
    static bool PopLoop(C& c, S_SCRIPT_LOOP_RECORD* record)
    {
        const void* top = c.TopElement(kScriptLoopStack);
        if (top == nullptr)
            return false;
        std::memcpy(record, top, sizeof(*record));
        --State(c).stacks[kScriptLoopStack].size;
        return true;
    }

    // Stores.
    static bool Assign(C& c)
    {
        uint16_t n = 0;
        return U16(c, &n) && c.Assign(n);
    }
    // A store of a scalar into a variable of its own type changes the value
    // only (CScriptVariableCell::Store's rule for those types).
    QM_SCRIPT_ALWAYS_INLINE static bool IsScalarStore(uint16_t variableType, uint16_t tag)
    {
        return (variableType == kScriptCellInteger && tag == kScriptTagInteger) ||
               (variableType == kScriptCellFloat && tag == kScriptTagFloat) ||
               (variableType == kScriptCellBoolean && tag == kScriptTagBoolean);
    }
    QM_SCRIPT_ALWAYS_INLINE static bool Assign1(C& c)
    {
        uint16_t mark = 0;
        uint64_t& depth = Depth(c);
        if (!TopMark(c, &mark) || depth < uint64_t{mark} + 1)
            return false;
        --State(c).stacks[kScriptMarkStack].size;
        if (depth - mark - 1 > 0) {
            // AssignOne, with the fast resolution.
            const S_SCRIPT_CELL& address = Cells(c)[depth - 1];
            const S_SCRIPT_CELL& value = Cells(c)[mark];
            uint16_t space = 0;
            if (address.type != kScriptTagAddress)
                return false;
            S_SCRIPT_CELL* own = OwnCell(c, address.value);
            if (own != nullptr && IsScalarStore(own->type, value.type)) {
                if (!CurrentSpace(c, &space))
                    return false;
                own->value = value.value;
            } else {
                S_SCRIPT_CELL variable{};
                if (!Resolve(c, address.value, &variable) || !CurrentSpace(c, &space) ||
                    !CScriptVariableCell::Store(&variable, S_SCRIPT_STORE_RECORD{value, &c, address.value, space}))
                    return false;
            }
        }
        depth = mark;
        return true;
    }
    QM_SCRIPT_ALWAYS_INLINE static bool Mark(C& c)
    {
        S_SCRIPT_STACK_PAIR& pair = State(c).stacks[kScriptMarkStack];
        if (pair.size >= pair.capacity || pair.size >= kScriptMaximumDepth)
            return c.PushMark(static_cast<uint16_t>(Depth(c)));
        static_cast<uint16_t*>(c.m_stacks[kScriptMarkStack].elements)[pair.size++] = static_cast<uint16_t>(Depth(c));
        return true;
    }

    // Arithmetic and logic, written over the left operand.
    template <EArithmetic kOp>
    QM_SCRIPT_ALWAYS_INLINE static bool Arithmetic(C& c)
    {
        uint64_t& depth = Depth(c);
        if (depth < 2)
            return false;
        S_SCRIPT_CELL& left = Cells(c)[depth - 2];
        const S_SCRIPT_CELL& right = Cells(c)[depth - 1];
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
        --depth;
        return true;
    }
    template <EBitwise kOp>
    static bool Bitwise(C& c)
    {
        uint64_t& depth = Depth(c);
        if (depth < 2)
            return false;
        S_SCRIPT_CELL& left = Cells(c)[depth - 2];
        const S_SCRIPT_CELL& right = Cells(c)[depth - 1];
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
        --depth;
        return true;
    }
    template <bool kEqual>
    QM_SCRIPT_ALWAYS_INLINE static bool Equality(C& c)
    {
        uint64_t& depth = Depth(c);
        if (depth < 2)
            return false;
        S_SCRIPT_CELL& left = Cells(c)[depth - 2];
        const S_SCRIPT_CELL& right = Cells(c)[depth - 1];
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
        --depth;
        return true;
    }
    template <EOrder kOp>
    QM_SCRIPT_ALWAYS_INLINE static bool Order(C& c)
    {
        uint64_t& depth = Depth(c);
        if (depth < 2)
            return false;
        S_SCRIPT_CELL& left = Cells(c)[depth - 2];
        const S_SCRIPT_CELL& right = Cells(c)[depth - 1];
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
        --depth;
        return true;
    }
    template <ERounding kOp>
    static bool Rounding(C& c)
    {
        const uint64_t depth = Depth(c);
        if (depth == 0 || Cells(c)[depth - 1].type != kScriptTagFloat)
            return false;
        S_SCRIPT_CELL& top = Cells(c)[depth - 1];
        const float value = AsFloat(top.value);
        const float rounded = kOp == ERounding::kCeil    ? std::ceil(value)
                              : kOp == ERounding::kFloor ? std::floor(value)
                                                         : std::floor(value + 0.5f);
        top.value = static_cast<uint32_t>(FloatToInt(rounded));
        top.type = kScriptTagInteger;
        return true;
    }
    static bool Neg(C& c)
    {
        const uint64_t depth = Depth(c);
        if (depth == 0)
            return false;
        S_SCRIPT_CELL& top = Cells(c)[depth - 1];
        if (top.type == kScriptTagInteger)
            top.value = 0u - top.value;
        else if (top.type == kScriptTagFloat)
            top.value ^= 0x80000000u;
        else
            return false;
        return true;
    }
    static bool Not(C& c)
    {
        const uint64_t depth = Depth(c);
        if (depth == 0 || Cells(c)[depth - 1].type != kScriptTagBoolean)
            return false;
        Cells(c)[depth - 1] = BoolCell((Cells(c)[depth - 1].value & 0xFF) == 0);
        return true;
    }
    static bool IntToFloat(C& c)
    {
        const uint64_t depth = Depth(c);
        if (depth == 0 || Cells(c)[depth - 1].type != kScriptTagInteger)
            return false;
        S_SCRIPT_CELL& top = Cells(c)[depth - 1];
        top.value = ScriptFloatBits(static_cast<float>(static_cast<int32_t>(top.value)));
        top.type = kScriptTagFloat;
        return true;
    }

    // Jumps.
    template <bool kJumpOn>
    static bool ShortCircuit(C& c)
    {
        uint32_t offset = 0;
        bool value = false;
        if (!U32(c, &offset) || !PopBool(c, &value))
            return false;
        if (value != kJumpOn)
            return true;
        return JumpTo(c, State(c).code.current + offset) && Push(c, BoolCell(kJumpOn));
    }
    // The run loop's copy of the code view, held in registers while the
    // inline instructions run: the context's own is brought up to date
    // before anything else reads it, and read back after. Its operand reads
    // and jumps check what U16, U32 and JumpTo check.
    struct Cursor {
        const uint8_t* data;
        uint32_t first;
        uint32_t end;
        uint32_t current;

        void Load(const CScriptCodeView& code)
        {
            data = code.data;
            first = code.first;
            end = code.end;
            current = code.current;
        }
        void Store(CScriptCodeView& code) const { code.current = current; }
        bool U16(uint16_t* value)
        {
            if (uint64_t{current} + 2 > end)
                return false;
            std::memcpy(value, data + current, 2);
            current += 2;
            return true;
        }
        bool U32(uint32_t* value)
        {
            if (uint64_t{current} + 4 > end)
                return false;
            uint16_t low = 0;
            uint16_t high = 0;
            std::memcpy(&low, data + current, 2);
            std::memcpy(&high, data + current + 2, 2);
            *value = uint32_t{low} | (uint32_t{high} << 16);
            current += 4;
            return true;
        }
        bool JumpTo(uint32_t target)
        {
            if (target < first || target > end)
                return false;
            current = target;
            return true;
        }
    };
    // A handler on the cursor as a table entry: on a cursor over the
    // context's code view, written back whatever the outcome.
    template <bool (*kHandler)(C&, Cursor&)>
    static bool OnCursor(C& c)
    {
        Cursor code{};
        code.Load(State(c).code);
        const bool done = kHandler(c, code);
        code.Store(State(c).code);
        return done;
    }
    QM_SCRIPT_ALWAYS_INLINE static bool Jump(C&, Cursor& code)
    {
        uint32_t offset = 0;
        return code.U32(&offset) && code.JumpTo(code.current + offset);
    }
    QM_SCRIPT_ALWAYS_INLINE static bool JumpBack(C&, Cursor& code)
    {
        uint32_t offset = 0;
        return code.U32(&offset) && code.JumpTo(code.current - offset);
    }
    QM_SCRIPT_ALWAYS_INLINE static bool JumpFalse(C& c, Cursor& code)
    {
        uint32_t offset = 0;
        bool value = false;
        if (!code.U32(&offset) || !PopBool(c, &value))
            return false;
        return value || code.JumpTo(code.current + offset);
    }
    // LOAD, PUSHADDR and their scoped forms: a global (one unit) or scoped
    // (two units) address operand, then the cell loaded or the address pushed.
    template <bool kScoped, bool kLoad>
    QM_SCRIPT_ALWAYS_INLINE static bool Addressed(C& c, Cursor& code)
    {
        uint32_t address = 0;
        if constexpr (kScoped) {
            uint32_t operand = 0;
            if (!code.U32(&operand) || !ScopedAddressOf(c, operand, &address))
                return false;
        } else {
            uint16_t index = 0;
            if (!code.U16(&index) || !GlobalAddressOf(c, index, &address))
                return false;
        }
        return kLoad ? LoadAt(c, address) : PushAddress(c, address);
    }
    QM_SCRIPT_ALWAYS_INLINE static bool PushSlot(C& c, Cursor& code)
    {
        uint16_t n = 0;
        const S_SCRIPT_CELL* slot = code.U16(&n) ? Slot(c, n) : nullptr;
        return slot != nullptr && Push(c, *slot);
    }
    template <uint16_t kTag>
    QM_SCRIPT_ALWAYS_INLINE static bool PushWord(C& c, Cursor& code)
    {
        uint32_t value = 0;
        return code.U32(&value) && Push(c, S_SCRIPT_CELL{value, kTag, 0});
    }
    static bool Loop(C& c)
    {
        uint32_t offset = 0;
        if (!U32(c, &offset))
            return false;
        const S_SCRIPT_LOOP_RECORD record{static_cast<uint16_t>(c.GetDepth(kScriptScopeStack)),
                                          State(c).code.current + offset};
        return c.PushElement(kScriptLoopStack, &record);
    }
    static bool LoopTest(C& c)
    {
        uint32_t offset = 0;
        bool value = false;
        if (!U32(c, &offset) || !PopBool(c, &value))
            return false;
        if (value)
            return true;
        uint64_t& loops = State(c).stacks[kScriptLoopStack].size;
        if (loops > 0)
            --loops;
        return JumpTo(c, State(c).code.current + offset);
    }
    static bool Break(C& c)
    {
        S_SCRIPT_LOOP_RECORD record{};
        return PopLoop(c, &record) && JumpTo(c, record.targetPosition);
    }
    static bool BreakUnwind(C& c)
    {
        S_SCRIPT_LOOP_RECORD record{};
        if (!PopLoop(c, &record))
            return false;
        const uint64_t scopes = c.GetDepth(kScriptScopeStack);
        return scopes > record.scopeDepth && c.LeaveScopes(scopes - record.scopeDepth) &&
               JumpTo(c, record.targetPosition);
    }

    // Calls and returns.
    static bool CallAny(C& c)
    {
        uint32_t address = 0;
        S_SCRIPT_CELL variable{};
        uint32_t finalAddress = 0;
        if (!GlobalAddress(c, &address) || !ResolveAndFollow(c, address, &variable, &finalAddress))
            return false;
        if (variable.type == kScriptCellNativeFunction)
            return c.CallNative(ScriptAddressSpace(finalAddress), static_cast<uint16_t>(variable.value >> 16));
        return c.CallScript(variable, finalAddress);
    }
    static bool CallNativeAt(C& c, uint32_t address, uint16_t* nativeIndex)
    {
        S_SCRIPT_CELL variable{};
        if (!Resolve(c, address, &variable) || variable.type != kScriptCellNativeFunction)
            return false;
        *nativeIndex = static_cast<uint16_t>(variable.value >> 16);
        return true;
    }
    static bool CallNative(C& c)
    {
        uint32_t address = 0;
        uint16_t nativeIndex = 0;
        return GlobalAddress(c, &address) && CallNativeAt(c, address, &nativeIndex) &&
               c.CallNative(ScriptAddressSpace(address), nativeIndex);
    }
    static bool CallNativeSlot(C& c)
    {
        uint32_t operand = 0;
        uint16_t space = 0;
        uint16_t nativeIndex = 0;
        if (!U32(c, &operand) || !CurrentSpace(c, &space))
            return false;
        const uint32_t address = MakeScriptAddress(space, static_cast<uint16_t>(operand));
        if (!CallNativeAt(c, address, &nativeIndex))
            return false;
        S_SCRIPT_CELL* slot = Slot(c, static_cast<uint16_t>(operand >> 16));
        if (slot == nullptr)
            return false;
        *slot = S_SCRIPT_CELL{MakeScriptAddress(space, nativeIndex), kScriptTagNative, 0};
        return c.CallNative(space, nativeIndex);
    }
    static bool CallSlot(C& c)
    {
        uint16_t n = 0;
        if (!U16(c, &n))
            return false;
        const S_SCRIPT_CELL* slot = Slot(c, n);
        if (slot == nullptr || slot->type != kScriptTagNative)
            return false;
        return c.CallNative(ScriptAddressSpace(slot->value), ScriptAddressIndex(slot->value));
    }
    static bool CallScript(C& c, Cursor& code)
    {
        uint16_t index = 0;
        uint32_t address = 0;
        S_SCRIPT_CELL variable{};
        return code.U16(&index) && GlobalAddressOf(c, index, &address) && Resolve(c, address, &variable) &&
               EnterScript(c, code, variable, address);
    }
    // CScriptExecutionContext::CallScript, writing the records in place when
    // each stack has room for them.
    static bool EnterScript(C& c, Cursor& code, const S_SCRIPT_CELL& function, uint32_t reference)
    {
        S_SCRIPT_CONTEXT_STATE& state = State(c);
        uint16_t mark = 0;
        if (function.type != kScriptCellFunction || !HasRoom(c, kScriptCallStack) || !HasRoom(c, kScriptMarkStack) ||
            !HasRoom(c, kScriptFrameStack) || !TopMark(c, &mark)) {
            code.Store(state.code);
            const bool entered = c.CallScript(function, reference);
            code.Load(state.code);
            return entered;
        }
        S_SCRIPT_STACK_PAIR* stacks = state.stacks;
        Elements<S_SCRIPT_CALL_RECORD>(c, kScriptCallStack)[stacks[kScriptCallStack].size++] =
            S_SCRIPT_CALL_RECORD{code.current, static_cast<uint16_t>(stacks[kScriptScopeStack].size),
                                 static_cast<uint16_t>(stacks[kScriptLoopStack].size), 0};
        Elements<uint16_t>(c, kScriptMarkStack)[stacks[kScriptMarkStack].size++] = mark;
        const uint16_t slots = static_cast<uint16_t>(stacks[kScriptSlotStack].size);
        state.slotBase = slots;
        const S_SCRIPT_FRAME frame{ScriptAddressSpace(reference), ScriptAddressIndex(reference), state.scopeBase,
                                   static_cast<uint16_t>(Depth(c)), slots};
        uint16_t callerSpace = 0;
        const bool sameSpace = CurrentSpace(c, &callerSpace) && callerSpace == frame.space;
        Elements<S_SCRIPT_FRAME>(c, kScriptFrameStack)[stacks[kScriptFrameStack].size++] = frame;
        // The code view always is the top frame's space's: a call within the
        // space keeps it.
        if (!sameSpace && !SelectCode(c, code, frame.space))
            return false;
        return code.JumpTo(function.value);
    }
    // The view of a space's code replaces the cursor's.
    static bool SelectCode(C& c, Cursor& code, uint16_t space)
    {
        if (!c.SelectCode(space))
            return false;
        code.Load(State(c).code);
        return true;
    }
    template <bool kUnwind>
    static bool Return(C& c, Cursor& code)
    {
        uint16_t mark = 0;
        const uint64_t calls = State(c).stacks[kScriptCallStack].size;
        if (!TopMark(c, &mark) || mark > Depth(c) || calls == 0)
            return false;
        const S_SCRIPT_CALL_RECORD record = Elements<S_SCRIPT_CALL_RECORD>(c, kScriptCallStack)[calls - 1];
        --State(c).stacks[kScriptMarkStack].size;
        --State(c).stacks[kScriptCallStack].size;
        if (kUnwind) {
            const uint64_t scopes = c.GetDepth(kScriptScopeStack);
            if (scopes <= record.scopeDepth || !c.LeaveScopes(scopes - record.scopeDepth))
                return false;
        }
        return LeaveCall(c, code, record);
    }
    // Back to the caller's frame, loops, slots and code.
    static bool LeaveCall(C& c, Cursor& code, const S_SCRIPT_CALL_RECORD& record)
    {
        S_SCRIPT_CONTEXT_STATE& state = State(c);
        S_SCRIPT_STACK_PAIR* stacks = state.stacks;
        if (stacks[kScriptLoopStack].size < record.loopDepth || stacks[kScriptFrameStack].size < 2)
            return false;
        stacks[kScriptLoopStack].size = record.loopDepth;
        const S_SCRIPT_FRAME* frames = Elements<S_SCRIPT_FRAME>(c, kScriptFrameStack);
        const uint16_t leftSpace = frames[--stacks[kScriptFrameStack].size].space;
        const S_SCRIPT_FRAME frame = frames[stacks[kScriptFrameStack].size - 1];
        // A return within the space keeps the code view (see EnterScript).
        if ((frame.space != leftSpace && !SelectCode(c, code, frame.space)) ||
            stacks[kScriptSlotStack].size < state.slotBase)
            return false;
        stacks[kScriptSlotStack].size = state.slotBase;
        state.slotBase = frame.slotBase;
        if (!code.JumpTo(record.returnPosition))
            return false;
        if (record.returnToHost != 0)
            state.runFlags |= kScriptFlagYield;
        return true;
    }

    // Pushes.
    static bool PushFalse(C& c) { return Push(c, BoolCell(false)); }
    static bool PushTrue(C& c) { return Push(c, BoolCell(true)); }
    template <uint32_t kValue>
    QM_SCRIPT_ALWAYS_INLINE static bool PushConstant(C& c) { return Push(c, S_SCRIPT_CELL{kValue, kScriptTagInteger, 0}); }
    template <uint16_t kTag>
    static bool PushWords(C& c)
    {
        uint16_t n = 0;
        if (!U16(c, &n))
            return false;
        CScriptCodeView& code = State(c).code;
        if (uint64_t{code.current} + 4ull * n > code.end || !Reserve(c, kScriptValueStack, n))
            return false;
        for (uint32_t i = 0; i < n; ++i) {
            uint32_t value = 0;
            U32(c, &value);
            Cells(c)[Depth(c)++] = S_SCRIPT_CELL{value, kTag, 0};
        }
        return true;
    }
    static bool PushString(C& c)
    {
        uint16_t index = 0;
        uint16_t space = 0;
        if (!U16(c, &index) || !CurrentSpace(c, &space) || space == 0xFFFF)
            return false;
        return Push(c, S_SCRIPT_CELL{MakeScriptAddress(space, index), kScriptTagString, 0});
    }

    // Scopes and slots.
    static bool Leave(C& c) { return c.LeaveScopes(1); }
    QM_SCRIPT_ALWAYS_INLINE static bool Enter(C& c, Cursor& code)
    {
        uint16_t n = 0;
        if (!code.U16(&n))
            return false;
        S_SCRIPT_CONTEXT_STATE& state = State(c);
        const uint64_t bytes = uint64_t{n} * sizeof(S_SCRIPT_CELL);
        // The segment's GetCellRange, inline.
        const S_SCRIPT_SEGMENT_DATA* data = c.m_segment != nullptr ? c.m_segment->GetData() : nullptr;
        S_SCRIPT_CELL* cells =
            data != nullptr && uint64_t{state.scopeBase} + n <= data->cellCount ? data->cells + state.scopeBase : nullptr;
        if (cells == nullptr || uint64_t{code.current} + bytes > code.end)
            return false;
        // Cell by cell: scopes hold a few.
        for (uint32_t i = 0; i < n; ++i)
            std::memcpy(cells + i, code.data + code.current + i * sizeof(S_SCRIPT_CELL), sizeof(S_SCRIPT_CELL));
        code.current += static_cast<uint32_t>(bytes);
        // Written in place field by field: a record built aside and copied
        // whole is read back before its narrow writes have landed.
        if (HasRoom(c, kScriptScopeStack)) {
            S_SCRIPT_SCOPE_RECORD& scope =
                Elements<S_SCRIPT_SCOPE_RECORD>(c, kScriptScopeStack)[state.stacks[kScriptScopeStack].size++];
            scope.firstCell = state.scopeBase;
            scope.cellCount = n;
            scope.codePosition = code.current;
        } else if (!c.PushScope(S_SCRIPT_SCOPE_RECORD{state.scopeBase, n, code.current})) {
            return false;
        }
        state.scopeBase = static_cast<uint16_t>(state.scopeBase + n);
        return true;
    }
    static bool ReserveSlots(C& c)
    {
        uint16_t n = 0;
        if (!U16(c, &n) || c.GetDepth(kScriptFrameStack) == 0 || !Reserve(c, kScriptSlotStack, n))
            return false;
        // New slots start zeroed, so a script that reads one early sees no
        // stale cell of an earlier frame.
        uint64_t& slots = State(c).stacks[kScriptSlotStack].size;
        if (n > 0)
            std::memset(static_cast<S_SCRIPT_CELL*>(c.m_stacks[kScriptSlotStack].elements) + slots, 0,
                    n * sizeof(S_SCRIPT_CELL));
        slots += n;
        return true;
    }
    static bool Yield(C& c)
    {
        State(c).runFlags |= kScriptFlagYield;
        return true;
    }

    // Addresses and loads.
    QM_SCRIPT_ALWAYS_INLINE static bool LoadAt(C& c, uint32_t address)
    {
        // Resolve's fast way, read in place.
        if (const S_SCRIPT_CELL* own = OwnCell(c, address))
            return PushLoaded(c, *own, address);
        S_SCRIPT_CELL variable{};
        return Resolve(c, address, &variable) && PushLoaded(c, variable, address);
    }
    static bool CopyTopToSlot(C& c, uint16_t n)
    {
        S_SCRIPT_CELL* slot = Slot(c, n);
        if (slot == nullptr)
            return false;
        *slot = Cells(c)[Depth(c) - 1];
        return true;
    }
    static bool LoadSlot(C& c)
    {
        uint32_t operand = 0;
        uint16_t space = 0;
        if (!U32(c, &operand) || !CurrentSpace(c, &space))
            return false;
        return LoadAt(c, MakeScriptAddress(space, static_cast<uint16_t>(operand))) &&
               CopyTopToSlot(c, static_cast<uint16_t>(operand >> 16));
    }
    static bool LoadScopedSlot(C& c)
    {
        uint32_t address = 0;
        uint16_t n = 0;
        return ScopedAddress(c, &address) && U16(c, &n) && LoadAt(c, address) && CopyTopToSlot(c, n);
    }
    template <bool kScoped, bool kLoad>
    static bool Followed(C& c)
    {
        uint32_t address = 0;
        S_SCRIPT_CELL variable{};
        uint32_t finalAddress = 0;
        if (!(kScoped ? ScopedAddress(c, &address) : GlobalAddress(c, &address)) ||
            !ResolveAndFollow(c, address, &variable, &finalAddress))
            return false;
        return kLoad ? PushLoaded(c, variable, finalAddress) : PushAddress(c, finalAddress);
    }
    template <bool kLoad>
    static bool ElementOp(C& c)
    {
        uint64_t& depth = Depth(c);
        if (depth == 0 || Cells(c)[depth - 1].type != kScriptTagInteger)
            return false;
        const uint16_t index = static_cast<uint16_t>(Cells(c)[depth - 1].value);
        --depth;
        uint32_t arrayAddress = 0;
        S_SCRIPT_CELL array{};
        uint32_t address = 0;
        if (!PopAddress(c, &arrayAddress, &array) ||
            !CScriptVariableCell::ElementAddress(array, arrayAddress, index, &address))
            return false;
        return kLoad ? LoadAt(c, address) : PushAddress(c, address);
    }
    template <bool kLoad>
    static bool MemberOp(C& c)
    {
        uint16_t offset = 0;
        uint32_t structAddress = 0;
        S_SCRIPT_CELL structure{};
        uint32_t address = 0;
        if (!U16(c, &offset) || !PopAddress(c, &structAddress, &structure) ||
            !CScriptVariableCell::MemberAddress(structure, structAddress, offset, &address))
            return false;
        return kLoad ? LoadAt(c, address) : PushAddress(c, address);
    }
    static bool Spread(C& c)
    {
        uint32_t address = 0;
        S_SCRIPT_CELL array{};
        uint16_t count = 0;
        if (!PopAddress(c, &address, &array) || !CScriptVariableCell::GetArrayCount(array, &count) ||
            !Reserve(c, kScriptValueStack, count))
            return false;
        for (uint32_t i = 0; i < count; ++i) {
            const uint16_t index = static_cast<uint16_t>(ScriptAddressIndex(address) + 1 + i);
            Cells(c)[Depth(c)++] = S_SCRIPT_CELL{MakeScriptAddress(ScriptAddressSpace(address), index),
                                                 kScriptTagAddress, 0};
        }
        return true;
    }
};

const CScriptInterpreter::Handler CScriptInterpreter::kTable[kOpcodeCount] = {
    &Assign,                          // 1
    &Assign1,                         // 2
    &Mark,                            // 3
    &Arithmetic<EArithmetic::kAdd>,   // 4
    &ShortCircuit<false>,             // 5 ANDJUMP
    &Bitwise<EBitwise::kAnd>,         // 6
    &Bitwise<EBitwise::kOr>,          // 7
    &Bitwise<EBitwise::kXor>,         // 8
    &Arithmetic<EArithmetic::kDiv>,   // 9
    &Equality<true>,                  // 10 EQ
    &Order<EOrder::kGt>,              // 11
    &Order<EOrder::kGe>,              // 12
    &Order<EOrder::kLt>,              // 13
    &Order<EOrder::kLe>,              // 14
    &Arithmetic<EArithmetic::kMul>,   // 15
    &Equality<false>,                 // 16 NE
    &ShortCircuit<true>,              // 17 ORJUMP
    &Arithmetic<EArithmetic::kSub>,   // 18
    &Bitwise<EBitwise::kMod>,         // 19
    &Unassigned,                     // 20
    &PushFalse,                       // 21
    &PushTrue,                        // 22
    &Unassigned,                     // 23
    &Unassigned,                     // 24
    &CallAny,                         // 25 CALL
    &Unassigned,                     // 26
    &CallNative,                      // 27
    &CallNativeSlot,                  // 28
    &CallSlot,                        // 29
    &Unassigned,                     // 30
    &OnCursor<&CallScript>,           // 31
    &Unassigned,                     // 32
    &Unassigned,                     // 33
    &OnCursor<&Jump>,                 // 34
    &OnCursor<&JumpBack>,             // 35
    &OnCursor<&JumpFalse>,            // 36
    &Break,                           // 37
    &BreakUnwind,                     // 38
    &OnCursor<&Return<false>>,        // 39
    &OnCursor<&Return<true>>,         // 40
    &OnCursor<&PushWord<kScriptTagInteger>>,  // 41 PUSHINT
    &PushConstant<0>,                 // 42
    &PushConstant<1>,                 // 43
    &PushWords<kScriptTagInteger>,    // 44 PUSHINTS
    &OnCursor<&PushWord<kScriptTagFloat>>,    // 45 PUSHFLOAT
    &PushWords<kScriptTagFloat>,      // 46 PUSHFLOATS
    &PushString,                      // 47
    &Loop,                            // 48
    &LoopTest,                        // 49
    &Neg,                             // 50
    &Not,                             // 51
    &Leave,                           // 52
    &OnCursor<&Enter>,                // 53
    &IntToFloat,                      // 54 ITOF
    &Rounding<ERounding::kCeil>,      // 55
    &Rounding<ERounding::kFloor>,     // 56
    &Rounding<ERounding::kRound>,     // 57
    &OnCursor<&Addressed<false, false>>,  // 58 PUSHADDR
    &OnCursor<&Addressed<false, true>>,   // 59 LOAD
    &LoadSlot,                        // 60
    &OnCursor<&Addressed<true, false>>,   // 61 PUSHADDR_SCOPED
    &OnCursor<&Addressed<true, true>>,    // 62 LOAD_SCOPED
    &LoadScopedSlot,                  // 63
    &Followed<false, false>,          // 64 PUSHADDR_FOLLOW
    &Followed<false, true>,           // 65 LOAD_FOLLOW
    &Unassigned,                     // 66
    &Followed<true, false>,           // 67 PUSHADDR_SCOPED_FOLLOW
    &Followed<true, true>,            // 68 LOAD_SCOPED_FOLLOW
    &Unassigned,                     // 69
    &Unassigned,                     // 70
    &Unassigned,                     // 71
    &Unassigned,                     // 72
    &ElementOp<false>,                // 73 PUSHADDR_ELEMENT
    &ElementOp<true>,                 // 74 LOAD_ELEMENT
    &Unassigned,                     // 75
    &Spread,                          // 76
    &MemberOp<false>,                 // 77 PUSHADDR_MEMBER
    &MemberOp<true>,                  // 78 LOAD_MEMBER
    &Unassigned,                     // 79
    &OnCursor<&PushSlot>,             // 80
    &ReserveSlots,                    // 81
    &Yield,                           // 82
};

bool CScriptExecutionContext::LeaveScopes(uint64_t count)
{
    const uint64_t depth = GetDepth(kScriptScopeStack);
    if (count == 0 || depth < count)
        return false;
    const auto* scopes = static_cast<const S_SCRIPT_SCOPE_RECORD*>(m_stacks[kScriptScopeStack].elements);
    // Cells of the left scopes keep their values; the next ENTER overwrites them.
    m_state->scopeBase = scopes[depth - count].firstCell;
    m_state->stacks[kScriptScopeStack].size = depth - count;
    return true;
}

// Threaded dispatch where the compiler takes label addresses: each inline
// instruction ends in a jump of its own to the next one's label. Defining
// QM_SCRIPT_THREADED as 0 builds the portable switch instead.
#if !defined(QM_SCRIPT_THREADED)
#if defined(__GNUC__)
#define QM_SCRIPT_THREADED 1
#else
#define QM_SCRIPT_THREADED 0
#endif
#endif

// Reads the next opcode into `slot`; leaves for `stop` at the end of the
// code, when the budget is spent (a script that loops without yielding
// stops as a failure) or on an opcode past the table.
#define QM_SCRIPT_FETCH()                                                           \
    do {                                                                            \
        if (uint64_t{code.current} + 2 > code.end || (kBudgeted && steps == budget))\
            goto stop;                                                              \
        if (kBudgeted)                                                              \
            ++steps;                                                                \
        uint16_t opcode_ = 0;                                                       \
        std::memcpy(&opcode_, code.data + code.current, sizeof(opcode_));           \
        code.current += 2;                                                          \
        slot = uint32_t{opcode_} - 1;                                               \
        if (slot >= kOpcodeCount)                                                   \
            goto stop;                                                              \
    } while (false)

#if QM_SCRIPT_THREADED
#define QM_SCRIPT_NEXT()                \
    do {                                \
        QM_SCRIPT_FETCH();              \
        goto* kLabels[kInlineOf[slot]]; \
    } while (false)
#else
#define QM_SCRIPT_NEXT() goto dispatch
#endif

// An inline instruction that works on the cursor.
#define QM_SCRIPT_INLINE(label, call) \
    label:                            \
    if (!(call))                      \
        goto stop;                    \
    QM_SCRIPT_NEXT()
// One on the cursor that can ask for a yield (the return to the host).
#define QM_SCRIPT_INLINE_YIELDING(label, call) \
    label:                                     \
    if (!(call))                               \
        goto stop;                             \
    code.Store(state.code);                    \
    goto yieldCheck
// One that reads the context's code view, or can ask for a yield (a
// native's request).
#define QM_SCRIPT_SYNCED(label, call) \
    label:                            \
    code.Store(state.code);           \
    if (!(call))                      \
        return false;                 \
    code.Load(state.code);            \
    goto yieldCheck

template <bool kBudgeted>
bool CScriptInterpreter::Execute(C& c, uint64_t budget)
{
    S_SCRIPT_CONTEXT_STATE& state = State(c);
    uint64_t steps = 0;
    uint32_t slot = 0;
    Cursor code{};
    code.Load(state.code);
#if QM_SCRIPT_THREADED
    // In the order of EInlineOpcode.
    static const void* const kLabels[kInlineCount] = {
        &&viaTable, &&assign1, &&mark, &&add, &&sub, &&mul, &&eq, &&ne, &&gt, &&ge, &&lt, &&le, &&callNative,
        &&callScript, &&jump, &&jumpBack, &&jumpFalse, &&returnPlain, &&returnUnwind, &&pushInt, &&push0,
        &&push1, &&enter, &&pushAddr, &&load, &&pushAddrScoped, &&loadScoped, &&pushSlot,
    };
    QM_SCRIPT_NEXT();
#else
dispatch:
    QM_SCRIPT_FETCH();
    switch (kInlineOf[slot]) {
    case kInlineAssign1: goto assign1;
    case kInlineMark: goto mark;
    case kInlineAdd: goto add;
    case kInlineSub: goto sub;
    case kInlineMul: goto mul;
    case kInlineEq: goto eq;
    case kInlineNe: goto ne;
    case kInlineGt: goto gt;
    case kInlineGe: goto ge;
    case kInlineLt: goto lt;
    case kInlineLe: goto le;
    case kInlineCallNative: goto callNative;
    case kInlineCallScript: goto callScript;
    case kInlineJump: goto jump;
    case kInlineJumpBack: goto jumpBack;
    case kInlineJumpFalse: goto jumpFalse;
    case kInlineReturn: goto returnPlain;
    case kInlineReturnUnwind: goto returnUnwind;
    case kInlinePushInt: goto pushInt;
    case kInlinePush0: goto push0;
    case kInlinePush1: goto push1;
    case kInlineEnter: goto enter;
    case kInlinePushAddr: goto pushAddr;
    case kInlineLoad: goto load;
    case kInlinePushAddrScoped: goto pushAddrScoped;
    case kInlineLoadScoped: goto loadScoped;
    case kInlinePushSlot: goto pushSlot;
    default: goto viaTable;
    }
#endif
    // Stack and arithmetic instructions take no operand: the cursor stays valid.
    QM_SCRIPT_INLINE(assign1, Assign1(c));
    QM_SCRIPT_INLINE(mark, Mark(c));
    QM_SCRIPT_INLINE(add, Arithmetic<EArithmetic::kAdd>(c));
    QM_SCRIPT_INLINE(sub, Arithmetic<EArithmetic::kSub>(c));
    QM_SCRIPT_INLINE(mul, Arithmetic<EArithmetic::kMul>(c));
    QM_SCRIPT_INLINE(eq, Equality<true>(c));
    QM_SCRIPT_INLINE(ne, Equality<false>(c));
    QM_SCRIPT_INLINE(gt, Order<EOrder::kGt>(c));
    QM_SCRIPT_INLINE(ge, Order<EOrder::kGe>(c));
    QM_SCRIPT_INLINE(lt, Order<EOrder::kLt>(c));
    QM_SCRIPT_INLINE(le, Order<EOrder::kLe>(c));
    QM_SCRIPT_INLINE(push0, PushConstant<0>(c));
    QM_SCRIPT_INLINE(push1, PushConstant<1>(c));
    QM_SCRIPT_INLINE(jump, Jump(c, code));
    QM_SCRIPT_INLINE(jumpBack, JumpBack(c, code));
    QM_SCRIPT_INLINE(jumpFalse, JumpFalse(c, code));
    QM_SCRIPT_INLINE(pushInt, PushWord<kScriptTagInteger>(c, code));
    QM_SCRIPT_INLINE(pushAddr, (Addressed<false, false>(c, code)));
    QM_SCRIPT_INLINE(load, (Addressed<false, true>(c, code)));
    QM_SCRIPT_INLINE(pushAddrScoped, (Addressed<true, false>(c, code)));
    QM_SCRIPT_INLINE(loadScoped, (Addressed<true, true>(c, code)));
    QM_SCRIPT_INLINE(pushSlot, PushSlot(c, code));
    QM_SCRIPT_INLINE(enter, Enter(c, code));
    QM_SCRIPT_SYNCED(callNative, CallNative(c));
    QM_SCRIPT_INLINE(callScript, CallScript(c, code));
    QM_SCRIPT_INLINE_YIELDING(returnPlain, Return<false>(c, code));
    QM_SCRIPT_INLINE_YIELDING(returnUnwind, Return<true>(c, code));
    QM_SCRIPT_SYNCED(viaTable, kTable[slot](c));
yieldCheck:
    if ((state.runFlags & kScriptFlagYield) != 0) {
        state.runFlags &= static_cast<uint8_t>(~kScriptFlagYield);
        return true;
    }
    QM_SCRIPT_NEXT();
stop:
    code.Store(state.code);
    return false;
}

#undef QM_SCRIPT_SYNCED
#undef QM_SCRIPT_INLINE_YIELDING
#undef QM_SCRIPT_INLINE
#undef QM_SCRIPT_NEXT
#undef QM_SCRIPT_FETCH
#undef QM_SCRIPT_THREADED
#undef QM_SCRIPT_ALWAYS_INLINE

bool CScriptExecutionContext::Run()
{
    S_SCRIPT_CONTEXT_STATE& state = *m_state;
    if ((state.runFlags & kScriptFlagStopped) != 0)
        return false;
    if (state.code.current == state.code.end)
        return true;
    state.suspendReason = 0;
    state.runFlags &= static_cast<uint8_t>(~kScriptFlagYield);
    // 0 runs without a budget.
    const bool ran = m_stepBudget != 0 ? CScriptInterpreter::Execute<true>(*this, m_stepBudget)
                                       : CScriptInterpreter::Execute<false>(*this, 0);
    if (ran)
        return true;
    state.runFlags |= kScriptFlagStopped;
    return false;
}

}  // namespace qmgl
