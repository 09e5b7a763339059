// The interpreter on a counting loop of 10^7 iterations (MARK, LOAD, PUSH1,
// ADD, PUSHADDR, ASSIGN1, LOAD, PUSHINT, LT, JUMPFALSE, JUMPBACK: eleven
// instructions per iteration) against the same loop in C++, with the
// allocations one warmed run takes (there should be none).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "counting_allocator.h"
#include "qmgl/script/script_context.h"
#include "qmgl/script/script_execution_context.h"
#include "qmgl/script/module/script_input_stream.h"
#include "qmgl/script/script_machine.h"
#include "qmgl/script/module/script_program.h"
#include "qmgl/script/module/script_segment.h"
#include "qmgl/script/module/script_text_view.h"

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

void BM_InterpreterLoop(benchmark::State& state)
{
    using namespace qmgl;
    benchsupport::CountingAllocator allocator;
    const std::vector<uint8_t> image = LoopProgram();
    CScriptMachine* machine = CScriptMachine::Create(S_SCRIPT_MACHINE_PARAMETERS(&allocator));
    S_SCRIPT_PROGRAM_PARAMETERS programParameters(machine);
    programParameters.allocator = &allocator;
    CScriptProgram* program = CScriptProgram::Create(programParameters);
    CScriptMemoryInputStream* stream =
        CScriptMemoryInputStream::Create(S_SCRIPT_STREAM_RECORD{&allocator, image.data(), image.size()});
    CScriptSegment segment;
    CScriptContext* context = nullptr;
    if (program != nullptr && program->Load(stream)) {
        S_SCRIPT_SEGMENT_PARAMETERS segmentParameters(program);
        segmentParameters.allocator = &allocator;
        S_SCRIPT_CONTEXT_PARAMETERS contextParameters(machine);
        contextParameters.allocator = &allocator;
        contextParameters.growable = 1;
        if (CScriptSegment::Create(&segment, segmentParameters))
            context = CScriptContext::Create(contextParameters);
    }
    CScriptInputStream::Destroy(stream);
    CScriptSymbol loop;
    if (context == nullptr || !CScriptContext::Bind(context, program, &segment) ||
        !program->FindFunction(&loop, "loop")) {
        state.SkipWithError("set-up failed");
    } else {
        context->GetBody()->SetStepBudget(0);
        // One warm-up run lets every stack reach its size.
        bool ran = context->Call(loop, 0) && context->DropResults();
        const int64_t allocationsBefore = allocator.allocations;
        int64_t runs = 0;
        for (auto _ : state) {
            ran = ran && context->Call(loop, 0) && context->DropResults();
            ++runs;
        }
        int32_t counter = 0;
        const CScriptSymbol counterCell{0, 0, 1, 1};
        if (!ran || !context->GetInt(&counter, counterCell) || counter != kIterations)
            state.SkipWithError("the loop did not run to its end");
        state.counters["allocations_per_run"] =
            static_cast<double>(allocator.allocations - allocationsBefore) / static_cast<double>(runs > 0 ? runs : 1);
        state.counters["instructions"] = benchmark::Counter(
            static_cast<double>(runs * kIterations * kInstructionsPerIteration), benchmark::Counter::kIsRate);
    }
    state.SetItemsProcessed(state.iterations() * kIterations);
    CScriptContext::Destroy(context);
    CScriptSegment::Release(&segment);
    CScriptProgram::Destroy(program);
    CScriptMachine::Destroy(machine);
}
BENCHMARK(BM_InterpreterLoop)->Unit(benchmark::kMillisecond);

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
