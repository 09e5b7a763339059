// Fuzzes running behaviour-script programs: the input is one image, loaded
// and bound as a host does it; every name of the third name list gets a
// native that takes its arguments and pushes one result, and every function
// symbol is called from the host with 0 and with 2 arguments and resumed a
// few times. A step budget bounds each run. Under the sanitizers any operand,
// jump, stack index or address the interpreter trusts without a check shows up.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_exact_heap_allocator.h"
#include "qmgl/script/script_context.h"
#include "qmgl/script/script_execution_context.h"
#include "qmgl/script/module/script_input_stream.h"
#include "qmgl/script/script_machine.h"
#include "qmgl/script/module/script_module.h"
#include "qmgl/script/module/script_program.h"
#include "qmgl/script/module/script_segment.h"
#include "qmgl/script/module/script_text_view.h"
#include "qmgl/script/script_value.h"

namespace {

// Instructions one run may take, and runs per call.
constexpr uint64_t kStepBudget = 20000;
constexpr int kResumes = 3;
// Registered natives the segment has room for beyond the program's list.
constexpr uint64_t kSpareNatives = 4;

uint16_t TakeAndAnswer(qmgl::CScriptContext* context)
{
    std::vector<qmgl::CScriptValue> values(context->GetArgumentCount());
    if (!context->GetArguments(values.data()))
        context->DropArguments();
    return context->PushInt(1) ? 1 : 0xFFFF;
}

void CallEverything(qmgl::CScriptProgram* program, qmgl::CScriptContext* context)
{
    const qmgl::CScriptModule& module = *program->GetBody();
    for (uint32_t i = 0; i < module.GetSymbolCount(); ++i) {
        qmgl::S_SCRIPT_SYMBOL symbol{};
        qmgl::CScriptTextView name;
        if (!module.GetSymbol(i, &symbol) || !module.GetName(symbol.nameIndex, &name))
            continue;
        const std::string text(name.GetText(), name.GetLength());
        qmgl::CScriptValue value;
        context->GetValue(&value, text.c_str());
        qmgl::CScriptSymbol function;
        if (!program->FindFunction(&function, text.c_str()))
            continue;
        for (uint16_t arguments : {0, 2}) {
            context->Restart();
            for (uint16_t a = 0; a < arguments; ++a)
                context->PushInt(a);
            if (!context->BeginCall(function, arguments))
                continue;
            for (int run = 0; run < kResumes && context->Resume() && !context->IsFinished(); ++run) {
            }
            std::vector<qmgl::CScriptValue> results(context->GetResultCount());
            if (!context->GetResults(results.data()))
                context->DropResults();
        }
    }
}

void RunScriptInput(const uint8_t* data, size_t size)
{
    fuzzsupport::ExactHeapAllocator allocator;
    qmgl::CScriptMachine* machine = qmgl::CScriptMachine::Create(qmgl::S_SCRIPT_MACHINE_PARAMETERS(&allocator));
    qmgl::S_SCRIPT_PROGRAM_PARAMETERS programParameters(machine);
    programParameters.allocator = &allocator;
    qmgl::CScriptProgram* program = qmgl::CScriptProgram::Create(programParameters);
    qmgl::CScriptMemoryInputStream* stream =
        qmgl::CScriptMemoryInputStream::Create(qmgl::S_SCRIPT_STREAM_RECORD{&allocator, data, size});
    qmgl::CScriptSegment segment;
    qmgl::CScriptContext* context = nullptr;
    if (program->Load(stream)) {
        qmgl::S_SCRIPT_SEGMENT_PARAMETERS segmentParameters(program);
        segmentParameters.allocator = &allocator;
        segmentParameters.nativeReserve = program->GetNameList3Count() + kSpareNatives;
        segmentParameters.extraCells = 16;
        qmgl::S_SCRIPT_CONTEXT_PARAMETERS contextParameters(machine);
        contextParameters.allocator = &allocator;
        contextParameters.growable = 1;
        if (qmgl::CScriptSegment::Create(&segment, segmentParameters))
            context = qmgl::CScriptContext::Create(contextParameters);
    }
    qmgl::CScriptInputStream::Destroy(stream);
    if (context != nullptr && qmgl::CScriptContext::Bind(context, program, &segment)) {
        context->GetBody()->SetStepBudget(kStepBudget);
        std::vector<qmgl::CScriptTextView> natives(program->GetNameList3Count());
        program->GetNameList3(natives.data());
        for (const qmgl::CScriptTextView& name : natives)
            context->RegisterNativeFunction(std::string(name.GetText(), name.GetLength()).c_str(), &TakeAndAnswer);
        CallEverything(program, context);
    }
    qmgl::CScriptContext::Destroy(context);
    qmgl::CScriptSegment::Release(&segment);
    qmgl::CScriptProgram::Destroy(program);
    qmgl::CScriptMachine::Destroy(machine);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // An exact-size copy, so that the sanitizer sees any read past its end.
    std::vector<uint8_t> image(data, data + size);
    RunScriptInput(image.data(), image.size());
    return 0;
}
