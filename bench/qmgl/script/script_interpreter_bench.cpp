// The interpreter on a counting loop of 10^7 iterations (MARK, LOAD, PUSH1,
// ADD, PUSHADDR, ASSIGN1, LOAD, PUSHINT, LT, JUMPFALSE, JUMPBACK: eleven
// instructions per iteration) against the same loop in C++, with the
// allocations one warmed run takes (there should be none); and, where Lua
// 5.4 is installed, the counting loop, a loop calling a small script
// function and a loop calling a host (native) function against the same
// loops in Lua, each compiled once outside the timed loop.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>
#ifdef QM_BENCH_LUA
#include <lua.hpp>
#endif

#include "counting_allocator.h"
#include "qmgl/script/script_context.h"
#include "qmgl/script/script_execution_context.h"
#include "qmgl/script/module/script_input_stream.h"
#include "qmgl/script/script_machine.h"
#include "qmgl/script/module/script_program.h"
#include "qmgl/script/module/script_segment.h"
#include "qmgl/script/module/script_text_view.h"
#include "qmgl/script/script_value.h"
#include "support/script/mudd_writer.h"

namespace {

constexpr int32_t kIterations = 10000000;
constexpr int64_t kInstructionsPerIteration = 11;

// Little-endian image writer: just enough for one function and one counter.
struct Image {
    Image() { bytes.reserve(kImageCapacity); }
    // Room for the whole image up front (the image is about 150 bytes).
    static constexpr size_t kImageCapacity = 512;
    std::vector<uint8_t> bytes;
    void U8(uint8_t v) { bytes.insert(bytes.end(), 1, v); }
    void U16(uint16_t v) { U8(static_cast<uint8_t>(v)), U8(static_cast<uint8_t>(v >> 8)); }
    void U32(uint32_t v) { U16(static_cast<uint16_t>(v)), U16(static_cast<uint16_t>(v >> 16)); }
    void Text(const char* text) { bytes.insert(bytes.end(), text, text + std::strlen(text)); }
};

std::vector<uint8_t> LoopProgram()
{
    // Opcodes used.
    enum : uint16_t { kAssign = 1, kAssign1 = 2, kMark = 3, kAdd = 4, kLt = 13, kJumpBack = 35, kJumpFalse = 36,
                      kReturn = 39, kPushInt = 41, kPush0 = 42, kPush1 = 43, kPushAddr = 58, kLoad = 59 };
    const std::vector<uint16_t> code = {
        kAssign, 0, kMark, kPush0, kPushAddr, 1, kAssign1,
        // loop: i = i + 1
        kMark, kLoad, 1, kPush1, kAdd, kPushAddr, 1, kAssign1,
        // while i < N
        kLoad, 1, kPushInt, static_cast<uint16_t>(kIterations), static_cast<uint16_t>(kIterations >> 16), kLt,
        kJumpFalse, 6, 0,  // forward over the JUMPBACK to the RETURN
        kJumpBack, 40, 0,  // back over 20 units to the loop's MARK
        kReturn,
    };
    Image image;
    image.U8(24);
    image.Text("2011-04-29T14:26:48+0900");
    image.U16(1);  // names
    image.U16(4);
    image.U32(qmgl::HashScriptName("loop"));
    image.Text("loop");
    image.U8(0);
    image.U16(1);  // symbols: "loop" is function cell 0
    image.U16(0), image.U16(0), image.U16(1);
    for (int table = 0; table < 6; ++table)  // imports, three name lists, fix-ups, strings
        image.U16(0);
    const uint32_t codeSize = 4 + 2 * 8 + 2 * static_cast<uint32_t>(code.size());
    image.U32(codeSize);
    if ((image.bytes.size() & 1) != 0)
        image.U8(0);
    const uint32_t entry = static_cast<uint32_t>(image.bytes.size()) + 4 + 2 * 8;
    image.U16(53), image.U16(2);
    image.U32(entry), image.U16(5), image.U16(0);  // the function
    image.U32(0), image.U16(1), image.U16(0);      // the counter
    for (uint16_t unit : code)
        image.U16(unit);
    return image.bytes;
}

// Machine, program, segment and context over one image, built the way a host
// builds them and torn down in reverse; natives are registered by name.
class ScriptBench {
public:
    ScriptBench(const std::vector<uint8_t>& image, const char* function, const char* nativeName,
                qmgl::ScriptNativeFunction native)
    {
        using namespace qmgl;
        machine = CScriptMachine::Create(S_SCRIPT_MACHINE_PARAMETERS(&allocator));
        S_SCRIPT_PROGRAM_PARAMETERS programParameters(machine);
        programParameters.allocator = &allocator;
        program = CScriptProgram::Create(programParameters);
        CScriptMemoryInputStream* stream =
            CScriptMemoryInputStream::Create(S_SCRIPT_STREAM_RECORD{&allocator, image.data(), image.size()});
        if (program != nullptr && program->Load(stream)) {
            S_SCRIPT_SEGMENT_PARAMETERS segmentParameters(program);
            segmentParameters.allocator = &allocator;
            segmentParameters.nativeReserve = program->GetNameList3Count();
            segmentParameters.extraCells = kScopeCells;
            S_SCRIPT_CONTEXT_PARAMETERS contextParameters(machine);
            contextParameters.allocator = &allocator;
            contextParameters.growable = 1;
            if (CScriptSegment::Create(&segment, segmentParameters))
                context = CScriptContext::Create(contextParameters);
        }
        CScriptInputStream::Destroy(stream);
        built = context != nullptr && CScriptContext::Bind(context, program, &segment) &&
                program->FindFunction(&run, function) &&
                (native == nullptr || context->RegisterNativeFunction(nativeName, native));
        if (built)
            context->GetBody()->SetStepBudget(0);
    }
    ~ScriptBench()
    {
        qmgl::CScriptContext::Destroy(context);
        qmgl::CScriptSegment::Release(&segment);
        qmgl::CScriptProgram::Destroy(program);
        qmgl::CScriptMachine::Destroy(machine);
    }
    ScriptBench(const ScriptBench&) = delete;
    ScriptBench& operator=(const ScriptBench&) = delete;

    // Runs the function from the host; true when it returned and left the counter
    // cell at `expected`.
    bool RunOnce(uint16_t counterCell, int32_t expected)
    {
        int32_t counter = 0;
        return context->Call(run, 0) && context->DropResults() &&
               context->GetInt(&counter, qmgl::CScriptSymbol{0, 0, counterCell, 1}) && counter == expected;
    }

    // Cells after the static ones, for the scopes a called function enters.
    static constexpr uint16_t kScopeCells = 16;
    benchsupport::CountingAllocator allocator;
    qmgl::CScriptMachine* machine = nullptr;
    qmgl::CScriptProgram* program = nullptr;
    qmgl::CScriptSegment segment;
    qmgl::CScriptContext* context = nullptr;
    qmgl::CScriptSymbol run;
    bool built = false;
};

// One warm-up run lets every stack reach its size; then each iteration runs
// the program once and checks its counter (and, through `check`, anything
// else the run must have done).
template <typename Check>
void TimeScript(benchmark::State& state, ScriptBench& bench, uint16_t counterCell, int32_t iterations,
                int64_t instructionsPerIteration, Check check)
{
    if (!bench.built || !bench.RunOnce(counterCell, iterations) || !check()) {
        state.SkipWithError("set-up failed");
        return;
    }
    const int64_t allocationsBefore = bench.allocator.allocations;
    int64_t runs = 0;
    for (auto _ : state) {
        if (!bench.RunOnce(counterCell, iterations) || !check()) {
            state.SkipWithError("the loop did not run to its end");
            break;
        }
        ++runs;
    }
    state.counters["allocations_per_run"] = static_cast<double>(bench.allocator.allocations - allocationsBefore) /
                                            static_cast<double>(runs > 0 ? runs : 1);
    if (instructionsPerIteration > 0)
        state.counters["instructions"] = benchmark::Counter(
            static_cast<double>(runs * iterations * instructionsPerIteration), benchmark::Counter::kIsRate);
    state.SetItemsProcessed(state.iterations() * iterations);
}

void BM_InterpreterLoop(benchmark::State& state)
{
    ScriptBench bench(LoopProgram(), "loop", nullptr, nullptr);
    TimeScript(state, bench, 1, kIterations, kInstructionsPerIteration, [] { return true; });
}
BENCHMARK(BM_InterpreterLoop)->Unit(benchmark::kMillisecond);

// Calls per run of the two call loops.
constexpr int32_t kCalls = 1000000;

// counter = 0; while (counter < kCalls) counter = callee(counter); where
// `emitCall` emits the call of the callee, its argument on the stack.
template <typename EmitCall>
void EmitCallLoop(testsupport::MuddWriter& w, uint16_t counter, EmitCall emitCall)
{
    using namespace testsupport;
    const MuddLabel loop = w.NewLabel();
    const MuddLabel done = w.NewLabel();
    w.BeginFunction("run");
    w.Op(kOpAssign, 0).Op(kOpMark).Op(kOpPush0).Op(kOpPushAddr, counter).Op(kOpAssign1);
    w.Bind(loop).Op(kOpMark).Op(kOpMark).Op(kOpLoad, counter);
    emitCall(w);
    w.Op(kOpPushAddr, counter).Op(kOpAssign1);
    w.Op(kOpLoad, counter).Op32(kOpPushInt, static_cast<uint32_t>(kCalls)).Op(kOpLt).Jump(kOpJumpFalse, done);
    w.Jump(kOpJumpBack, loop).Bind(done).Op(kOpReturn);
}

// next(x): return x + 1, its argument in a scope of its own, as a compiled
// function keeps it.
std::vector<uint8_t> ScriptCallProgram(uint16_t* counterCell)
{
    using namespace testsupport;
    MuddWriter w;
    const uint16_t next = w.BeginFunction("next");
    w.Enter({{0, 1}}).Scoped(kOpPushAddrScoped, 1, 0).Op(kOpAssign1);
    w.Scoped(kOpLoadScoped, 1, 0).Op(kOpPush1).Op(kOpAdd).Op(kOpReturnUnwind);
    *counterCell = w.Cell(MuddCell{0, qmgl::kScriptCellInteger});
    EmitCallLoop(w, *counterCell, [&](MuddWriter& code) { code.Op(kOpCallScript, next); });
    return w.Build();
}

void BM_InterpreterScriptCalls(benchmark::State& state)
{
    uint16_t counter = 0;
    ScriptBench bench(ScriptCallProgram(&counter), "run", nullptr, nullptr);
    TimeScript(state, bench, counter, kCalls, 0, [] { return true; });
}
BENCHMARK(BM_InterpreterScriptCalls)->Unit(benchmark::kMillisecond);

// The host function both call loops call: x + 1, counting its calls.
uint16_t NextNative(qmgl::CScriptContext* context)
{
    qmgl::CScriptValue argument;
    int32_t value = 0;
    if (context->GetArgumentCount() != 1 || !context->GetArguments(&argument) || !argument.GetInt(&value))
        return qmgl::kScriptNoNative;
    ++*static_cast<int64_t*>(context->GetUserData());
    return context->PushInt(value + 1) ? 1 : qmgl::kScriptNoNative;
}

std::vector<uint8_t> NativeCallProgram(uint16_t* counterCell)
{
    using namespace testsupport;
    MuddWriter w;
    const uint16_t name = w.Name("next");
    const uint16_t next = w.Cell(MuddCell{0, qmgl::kScriptCellNativeFunction});
    w.Symbol(name, next, 0).ListEntry(3, name);
    *counterCell = w.Cell(MuddCell{0, qmgl::kScriptCellInteger});
    EmitCallLoop(w, *counterCell, [&](MuddWriter& code) { code.Op(kOpCallNative, next); });
    return w.Build();
}

void BM_InterpreterNativeCalls(benchmark::State& state)
{
    uint16_t counter = 0;
    ScriptBench bench(NativeCallProgram(&counter), "run", "next", &NextNative);
    int64_t calls = 0;
    if (bench.built)
        bench.context->SetUserData(&calls);
    TimeScript(state, bench, counter, kCalls, 0, [&] {
        const bool all = calls == kCalls;
        calls = 0;
        return all;
    });
}
BENCHMARK(BM_InterpreterNativeCalls)->Unit(benchmark::kMillisecond);

#ifdef QM_BENCH_LUA
// A Lua state with the base library and one chunk compiled before timing;
// each iteration calls the chunk, which returns its counter.
class LuaBench {
public:
    explicit LuaBench(const std::string& source) : m_state(luaL_newstate())
    {
        if (m_state == nullptr)
            return;
        luaL_openlibs(m_state);
        lua_pushlightuserdata(m_state, &calls);
        lua_pushcclosure(m_state, &Next, 1);
        lua_setglobal(m_state, "next_native");
        if (luaL_loadstring(m_state, source.c_str()) == LUA_OK)
            m_chunk = luaL_ref(m_state, LUA_REGISTRYINDEX);
    }
    ~LuaBench()
    {
        if (m_state != nullptr)
            lua_close(m_state);
    }
    LuaBench(const LuaBench&) = delete;
    LuaBench& operator=(const LuaBench&) = delete;

    bool RunOnce(int64_t expected)
    {
        if (m_chunk == LUA_NOREF)
            return false;
        lua_rawgeti(m_state, LUA_REGISTRYINDEX, m_chunk);
        if (lua_pcall(m_state, 0, 1, 0) != LUA_OK) {
            lua_pop(m_state, 1);
            return false;
        }
        int isInteger = 0;
        const lua_Integer counter = lua_tointegerx(m_state, -1, &isInteger);
        lua_pop(m_state, 1);
        return isInteger != 0 && counter == expected;
    }

    int64_t calls = 0;

private:
    // The host function of the native call loop: x + 1, counting its calls.
    static int Next(lua_State* state)
    {
        const lua_Integer value = luaL_checkinteger(state, 1);
        ++*static_cast<int64_t*>(lua_touserdata(state, lua_upvalueindex(1)));
        lua_pushinteger(state, value + 1);
        return 1;
    }

    lua_State* m_state;
    int m_chunk = LUA_NOREF;
};

template <typename Check>
void TimeLua(benchmark::State& state, const std::string& source, int32_t iterations, Check check)
{
    LuaBench bench(source);
    if (!bench.RunOnce(iterations) || !check(bench)) {
        state.SkipWithError("set-up failed");
        return;
    }
    for (auto _ : state) {
        if (!bench.RunOnce(iterations) || !check(bench)) {
            state.SkipWithError("the loop did not run to its end");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * iterations);
}

bool NoCheck(LuaBench&) { return true; }

// The counting loop with the counter in a local (a register), as Lua code
// is written.
void BM_LuaCountingLoop(benchmark::State& state)
{
    TimeLua(state,
            "local i = 0 while i < " + std::to_string(kIterations) + " do i = i + 1 end return i",
            kIterations, &NoCheck);
}
BENCHMARK(BM_LuaCountingLoop)->Unit(benchmark::kMillisecond);

// The counting loop with the counter in a global, where the script keeps it.
void BM_LuaCountingLoopGlobal(benchmark::State& state)
{
    TimeLua(state,
            "counter = 0 while counter < " + std::to_string(kIterations) +
                " do counter = counter + 1 end return counter",
            kIterations, &NoCheck);
}
BENCHMARK(BM_LuaCountingLoopGlobal)->Unit(benchmark::kMillisecond);

void BM_LuaScriptCalls(benchmark::State& state)
{
    TimeLua(state,
            "local function next(x) return x + 1 end local i = 0 while i < " + std::to_string(kCalls) +
                " do i = next(i) end return i",
            kCalls, &NoCheck);
}
BENCHMARK(BM_LuaScriptCalls)->Unit(benchmark::kMillisecond);

void BM_LuaNativeCalls(benchmark::State& state)
{
    TimeLua(state,
            "local next = next_native local i = 0 while i < " + std::to_string(kCalls) +
                " do i = next(i) end return i",
            kCalls, [](LuaBench& bench) {
                const bool all = bench.calls == kCalls;
                bench.calls = 0;
                return all;
            });
}
BENCHMARK(BM_LuaNativeCalls)->Unit(benchmark::kMillisecond);
#endif

// The same loop in C++: the counter lives in memory, as the script's does.
void BM_NativeLoop(benchmark::State& state)
{
    for (auto _ : state) {
        int32_t counter = 0;
        while (true) {
            benchmark::DoNotOptimize(counter);
            counter = counter + 1;
            benchmark::ClobberMemory();
            if (!(counter < kIterations))
                break;
        }
        if (counter != kIterations)
            state.SkipWithError("the loop did not run to its end");
    }
    state.SetItemsProcessed(state.iterations() * kIterations);
}
BENCHMARK(BM_NativeLoop)->Unit(benchmark::kMillisecond);

}  // namespace
