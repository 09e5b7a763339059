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
//
// The run loop keeps what nearly every instruction touches in registers: the
// program counter, the value and mark stacks' tops, the current space and
// the own segment's cells. Whatever else reads the context (its own
// operations, a native, the host, the handler table) finds them written
// back first. It checks at the opcode, once, what the inline forms would
// check at each operand read and at each use of the current space: that the
// longest inline operands fit before the end of the code and that there is
// a frame; an instruction where either does not hold runs through the
// handler table, which checks every read.
#include "qmgl/script/script_interpreter_instructions.h"
#include "qmgl/script/script_usage.h"

namespace qmgl {

static_assert(kScriptOpcodeRange == kOpcodeCount, "the run figure covers the whole table");

// Every instruction's table entry runs it on the context's state.
#define QM_SCRIPT_ENTRY(...) &CScriptInterpreter::OnRegisters<&CScriptInterpreter::__VA_ARGS__>
const CScriptInterpreter::Handler CScriptInterpreter::kTable[kOpcodeCount] = {
    QM_SCRIPT_ENTRY(Assign),                          // 1
    QM_SCRIPT_ENTRY(Assign1),                         // 2
    QM_SCRIPT_ENTRY(Mark),                            // 3
    QM_SCRIPT_ENTRY(Arithmetic<EArithmetic::kAdd>),   // 4
    QM_SCRIPT_ENTRY(ShortCircuit<false>),             // 5 ANDJUMP
    QM_SCRIPT_ENTRY(Bitwise<EBitwise::kAnd>),         // 6
    QM_SCRIPT_ENTRY(Bitwise<EBitwise::kOr>),          // 7
    QM_SCRIPT_ENTRY(Bitwise<EBitwise::kXor>),         // 8
    QM_SCRIPT_ENTRY(Arithmetic<EArithmetic::kDiv>),   // 9
    QM_SCRIPT_ENTRY(Equality<true>),                  // 10 EQ
    QM_SCRIPT_ENTRY(Order<EOrder::kGt>),              // 11
    QM_SCRIPT_ENTRY(Order<EOrder::kGe>),              // 12
    QM_SCRIPT_ENTRY(Order<EOrder::kLt>),              // 13
    QM_SCRIPT_ENTRY(Order<EOrder::kLe>),              // 14
    QM_SCRIPT_ENTRY(Arithmetic<EArithmetic::kMul>),   // 15
    QM_SCRIPT_ENTRY(Equality<false>),                 // 16 NE
    QM_SCRIPT_ENTRY(ShortCircuit<true>),              // 17 ORJUMP
    QM_SCRIPT_ENTRY(Arithmetic<EArithmetic::kSub>),   // 18
    QM_SCRIPT_ENTRY(Bitwise<EBitwise::kMod>),         // 19
    &CScriptInterpreter::Unassigned,                  // 20
    QM_SCRIPT_ENTRY(PushFalse),                       // 21
    QM_SCRIPT_ENTRY(PushTrue),                        // 22
    &CScriptInterpreter::Unassigned,                  // 23
    &CScriptInterpreter::Unassigned,                  // 24
    QM_SCRIPT_ENTRY(CallAny),                         // 25 CALL
    &CScriptInterpreter::Unassigned,                  // 26
    QM_SCRIPT_ENTRY(CallNative),                      // 27
    QM_SCRIPT_ENTRY(CallNativeSlot),                  // 28
    QM_SCRIPT_ENTRY(CallSlot),                        // 29
    &CScriptInterpreter::Unassigned,                  // 30
    QM_SCRIPT_ENTRY(CallScript),                      // 31
    &CScriptInterpreter::Unassigned,                  // 32
    &CScriptInterpreter::Unassigned,                  // 33
    QM_SCRIPT_ENTRY(Jump),                            // 34
    QM_SCRIPT_ENTRY(JumpBack),                        // 35
    QM_SCRIPT_ENTRY(JumpFalse),                       // 36
    QM_SCRIPT_ENTRY(Break),                           // 37
    QM_SCRIPT_ENTRY(BreakUnwind),                     // 38
    QM_SCRIPT_ENTRY(Return<false>),                   // 39
    QM_SCRIPT_ENTRY(Return<true>),                    // 40
    QM_SCRIPT_ENTRY(PushWord<kScriptTagInteger>),     // 41 PUSHINT
    QM_SCRIPT_ENTRY(PushConstant<0>),                 // 42
    QM_SCRIPT_ENTRY(PushConstant<1>),                 // 43
    QM_SCRIPT_ENTRY(PushWords<kScriptTagInteger>),    // 44 PUSHINTS
    QM_SCRIPT_ENTRY(PushWord<kScriptTagFloat>),       // 45 PUSHFLOAT
    QM_SCRIPT_ENTRY(PushWords<kScriptTagFloat>),      // 46 PUSHFLOATS
    QM_SCRIPT_ENTRY(PushString),                      // 47
    QM_SCRIPT_ENTRY(Loop),                            // 48
    QM_SCRIPT_ENTRY(LoopTest),                        // 49
    QM_SCRIPT_ENTRY(Neg),                             // 50
    QM_SCRIPT_ENTRY(Not),                             // 51
    QM_SCRIPT_ENTRY(Leave),                           // 52
    QM_SCRIPT_ENTRY(Enter),                           // 53
    QM_SCRIPT_ENTRY(IntToFloat),                      // 54 ITOF
    QM_SCRIPT_ENTRY(Rounding<ERounding::kCeil>),      // 55
    QM_SCRIPT_ENTRY(Rounding<ERounding::kFloor>),     // 56
    QM_SCRIPT_ENTRY(Rounding<ERounding::kRound>),     // 57
    QM_SCRIPT_ENTRY(Addressed<false, false>),         // 58 PUSHADDR
    QM_SCRIPT_ENTRY(Addressed<false, true>),          // 59 LOAD
    QM_SCRIPT_ENTRY(LoadSlot),                        // 60
    QM_SCRIPT_ENTRY(Addressed<true, false>),          // 61 PUSHADDR_SCOPED
    QM_SCRIPT_ENTRY(Addressed<true, true>),           // 62 LOAD_SCOPED
    QM_SCRIPT_ENTRY(LoadScopedSlot),                  // 63
    QM_SCRIPT_ENTRY(Followed<false, false>),          // 64 PUSHADDR_FOLLOW
    QM_SCRIPT_ENTRY(Followed<false, true>),           // 65 LOAD_FOLLOW
    &CScriptInterpreter::Unassigned,                  // 66
    QM_SCRIPT_ENTRY(Followed<true, false>),           // 67 PUSHADDR_SCOPED_FOLLOW
    QM_SCRIPT_ENTRY(Followed<true, true>),            // 68 LOAD_SCOPED_FOLLOW
    &CScriptInterpreter::Unassigned,                  // 69
    &CScriptInterpreter::Unassigned,                  // 70
    &CScriptInterpreter::Unassigned,                  // 71
    &CScriptInterpreter::Unassigned,                  // 72
    QM_SCRIPT_ENTRY(ElementOp<false>),                // 73 PUSHADDR_ELEMENT
    QM_SCRIPT_ENTRY(ElementOp<true>),                 // 74 LOAD_ELEMENT
    &CScriptInterpreter::Unassigned,                  // 75
    QM_SCRIPT_ENTRY(Spread),                          // 76
    QM_SCRIPT_ENTRY(MemberOp<false>),                 // 77 PUSHADDR_MEMBER
    QM_SCRIPT_ENTRY(MemberOp<true>),                  // 78 LOAD_MEMBER
    &CScriptInterpreter::Unassigned,                  // 79
    QM_SCRIPT_ENTRY(PushSlot),                        // 80
    QM_SCRIPT_ENTRY(ReserveSlots),                    // 81
    QM_SCRIPT_ENTRY(Yield),                           // 82
};
#undef QM_SCRIPT_ENTRY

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
// instruction ends in a jump of its own through a table that holds, for
// every opcode, its label or the handler table's. Defining
// QM_SCRIPT_THREADED as 0 builds the portable switch instead.
#if !defined(QM_SCRIPT_THREADED)
#if defined(__GNUC__)
#define QM_SCRIPT_THREADED 1
#else
#define QM_SCRIPT_THREADED 0
#endif
#endif

// Reads the next opcode; leaves for `stop` when the budget is spent (a
// script that loops without yielding stops as a failure) or on an opcode
// past the table (0 goes there through the table), and for `nearEnd` when
// the longest inline instruction would not fit before the end of the code.
#define QM_SCRIPT_FETCH()                                                 \
    do {                                                                  \
        if (kBudgeted) {                                                  \
            if (steps == budget)                                          \
                goto stop;                                                \
            ++steps;                                                      \
        }                                                                 \
        if (!code.HasInlineInstruction())                                 \
            goto nearEnd;                                                 \
        uint16_t opcode_ = 0;                                             \
        std::memcpy(&opcode_, code.data + code.current, sizeof(opcode_)); \
        code.current += 2;                                                \
        opcode = opcode_;                                                 \
        if (opcode > kOpcodeCount)                                        \
            goto stop;                                                    \
        MarkScriptOpcodeRun(opcode);                                      \
    } while (false)

#if QM_SCRIPT_THREADED
#define QM_SCRIPT_NEXT()          \
    do {                          \
        QM_SCRIPT_FETCH();        \
        goto* kDispatch[opcode];  \
    } while (false)
#else
#define QM_SCRIPT_NEXT() goto dispatch
#endif

// An inline instruction.
#define QM_SCRIPT_INLINE(label, call) \
    label:                            \
    if (!(call))                      \
        goto stop;                    \
    QM_SCRIPT_NEXT()
// One that can ask for a yield (the return to the host, a native's request).
#define QM_SCRIPT_INLINE_YIELDING(label, call) \
    label:                                     \
    if (!(call))                               \
        goto stop;                             \
    goto yieldCheck
// One through the handler table, on the context's state.
#define QM_SCRIPT_SYNCED(label, call) \
    label:                            \
    code.Store(state.code);           \
    StoreRegisters(r);             \
    if (!(call))                      \
        return false;                 \
    LoadRegisters(c, r);              \
    code.Load(state.code, r.space);   \
    goto yieldCheck

template <bool kBudgeted>
bool CScriptInterpreter::Execute(C& c, uint64_t budget)
{
    Registers r{};
    StartRegisters(c, r);
    S_SCRIPT_CONTEXT_STATE& state = *r.state;
    uint64_t steps = 0;
    uint32_t opcode = 0;
    RunCursor code{};
    code.Load(state.code, r.space);
#if QM_SCRIPT_THREADED
    // In the order of EInlineOpcode.
    static const void* const kLabels[kInlineCount] = {
        &&viaTable, &&assign1, &&mark, &&add, &&sub, &&mul, &&eq, &&ne, &&gt, &&ge, &&lt, &&le, &&callNative,
        &&callScript, &&jump, &&jumpBack, &&jumpFalse, &&returnPlain, &&returnUnwind, &&pushInt, &&push0,
        &&push1, &&enter, &&pushAddr, &&load, &&pushAddrScoped, &&loadScoped, &&pushSlot, &&stop,
    };
    // Indexed by opcode, one load from the opcode to its label.
    static const std::array<const void*, kOpcodeCount + 1> kDispatch = [] {
        std::array<const void*, kOpcodeCount + 1> labels{};
        for (uint32_t i = 0; i <= kOpcodeCount; ++i)
            labels[i] = kLabels[kInlineOf[i]];
        return labels;
    }();
    QM_SCRIPT_NEXT();
#else
dispatch:
    QM_SCRIPT_FETCH();
    switch (kInlineOf[opcode]) {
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
    case kInlineStop: goto stop;
    default: goto viaTable;
    }
#endif
    QM_SCRIPT_INLINE(assign1, Assign1(c, r, code));
    QM_SCRIPT_INLINE(mark, Mark(c, r, code));
    QM_SCRIPT_INLINE(add, Arithmetic<EArithmetic::kAdd>(c, r, code));
    QM_SCRIPT_INLINE(sub, Arithmetic<EArithmetic::kSub>(c, r, code));
    QM_SCRIPT_INLINE(mul, Arithmetic<EArithmetic::kMul>(c, r, code));
    QM_SCRIPT_INLINE(eq, Equality<true>(c, r, code));
    QM_SCRIPT_INLINE(ne, Equality<false>(c, r, code));
    QM_SCRIPT_INLINE(gt, Order<EOrder::kGt>(c, r, code));
    QM_SCRIPT_INLINE(ge, Order<EOrder::kGe>(c, r, code));
    QM_SCRIPT_INLINE(lt, Order<EOrder::kLt>(c, r, code));
    QM_SCRIPT_INLINE(le, Order<EOrder::kLe>(c, r, code));
    QM_SCRIPT_INLINE(push0, PushConstant<0>(c, r, code));
    QM_SCRIPT_INLINE(push1, PushConstant<1>(c, r, code));
    QM_SCRIPT_INLINE(jump, Jump(c, r, code));
    QM_SCRIPT_INLINE(jumpBack, JumpBack(c, r, code));
    QM_SCRIPT_INLINE(jumpFalse, JumpFalse(c, r, code));
    QM_SCRIPT_INLINE(pushInt, PushWord<kScriptTagInteger>(c, r, code));
    QM_SCRIPT_INLINE(pushAddr, (Addressed<false, false>(c, r, code)));
    QM_SCRIPT_INLINE(load, (Addressed<false, true>(c, r, code)));
    QM_SCRIPT_INLINE(pushAddrScoped, (Addressed<true, false>(c, r, code)));
    QM_SCRIPT_INLINE(loadScoped, (Addressed<true, true>(c, r, code)));
    QM_SCRIPT_INLINE(pushSlot, PushSlot(c, r, code));
    QM_SCRIPT_INLINE(enter, Enter(c, r, code));
    QM_SCRIPT_INLINE(callScript, CallScript(c, r, code));
    QM_SCRIPT_INLINE_YIELDING(callNative, CallNative(c, r, code));
    QM_SCRIPT_INLINE_YIELDING(returnPlain, Return<false>(c, r, code));
    QM_SCRIPT_INLINE_YIELDING(returnUnwind, Return<true>(c, r, code));
    // The opcode read back, so that it need not be kept from the fetch.
    QM_SCRIPT_SYNCED(viaTable, kTable[ReadBackOpcode(code) - 1](c));
nearEnd:
    // Near the end of the code every instruction goes through the table,
    // whose handlers check each operand read.
    if (!code.HasUnit())
        goto stop;
    {
        uint16_t opcode_ = 0;
        std::memcpy(&opcode_, code.data + code.current, sizeof(opcode_));
        code.current += 2;
        if (opcode_ == 0 || opcode_ > kOpcodeCount)
            goto stop;
        MarkScriptOpcodeRun(opcode_);
    }
    goto viaTable;
yieldCheck:
    if ((state.runFlags & kScriptFlagYield) != 0) {
        state.runFlags &= static_cast<uint8_t>(~kScriptFlagYield);
        code.Store(state.code);
        StoreRegisters(r);
        return true;
    }
    QM_SCRIPT_NEXT();
stop:
    code.Store(state.code);
    StoreRegisters(r);
    return false;
}

#undef QM_SCRIPT_SYNCED
#undef QM_SCRIPT_INLINE_YIELDING
#undef QM_SCRIPT_INLINE
#undef QM_SCRIPT_NEXT
#undef QM_SCRIPT_FETCH
#undef QM_SCRIPT_THREADED
#undef QM_SCRIPT_ALWAYS_INLINE
#undef QM_SCRIPT_OWN_DISPATCH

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
