// A complete script set-up for tests, built through the public handles the
// way a host builds it: machine, program (loaded from an assembled image),
// segment and context, torn down in reverse. The context's stacks grow on
// demand and a step budget stops a script that would loop for ever.
// DescribeValues and DescribeMarks print the value and mark stacks as short
// text ("i5 f1.5 b1 a0:6", "0 0 0") so that cases read as data.
//
// Header-only: it builds on engine headers.
#pragma once
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "qmgl/script/script_context.h"
#include "qmgl/script/script_execution_context.h"
#include "qmgl/script/module/script_input_stream.h"
#include "qmgl/script/script_machine.h"
#include "qmgl/script/module/script_program.h"
#include "qmgl/script/module/script_segment.h"
#include "support/script/mudd_writer.h"
#include "support/recording_allocator.h"

namespace testsupport {

// Instructions a test script may run without yielding.
constexpr uint64_t kTestStepBudget = 1000000;
// Registered natives a test segment has room for beyond the program's list.
constexpr uint64_t kTestNativeReserve = 8;

// How the rig's program keeps its link table: fixed with these capacities
// (the default, with none), or growable.
struct ScriptRigLinks {
    uint64_t linkCapacity = 0;
    uint64_t spaceMapCapacity = 0;
    uint8_t growable = 0;
};

class ScriptRig {
public:
    explicit ScriptRig(const MuddWriter& writer, uint16_t extraCells = 32, const ScriptRigLinks& links = {})
        : image(writer.Build())
    {
        machine = qmgl::CScriptMachine::Create(qmgl::S_SCRIPT_MACHINE_PARAMETERS(&allocator));
        if (machine == nullptr)
            return;
        qmgl::S_SCRIPT_PROGRAM_PARAMETERS programParameters(machine);
        programParameters.allocator = &allocator;
        programParameters.reserved[0] = links.linkCapacity;
        programParameters.reserved[1] = links.spaceMapCapacity;
        programParameters.growable = links.growable;
        program = qmgl::CScriptProgram::Create(programParameters);
        qmgl::CScriptMemoryInputStream* stream = qmgl::CScriptMemoryInputStream::Create(
            qmgl::S_SCRIPT_STREAM_RECORD{&allocator, image.data(), image.size()});
        const bool loaded = program != nullptr && stream != nullptr && program->Load(stream);
        qmgl::CScriptInputStream::Destroy(stream);
        if (!loaded)
            return;
        qmgl::S_SCRIPT_SEGMENT_PARAMETERS segmentParameters(program);
        segmentParameters.allocator = &allocator;
        // Room for the natives the program lists and a few a test registers twice.
        segmentParameters.nativeReserve = program->GetNameList3Count() + kTestNativeReserve;
        segmentParameters.extraCells = extraCells;
        if (!qmgl::CScriptSegment::Create(&segment, segmentParameters))
            return;
        qmgl::S_SCRIPT_CONTEXT_PARAMETERS contextParameters(machine);
        contextParameters.allocator = &allocator;
        contextParameters.growable = 1;
        context = qmgl::CScriptContext::Create(contextParameters);
        if (context == nullptr || !qmgl::CScriptContext::Bind(context, program, &segment))
            return;
        context->GetBody()->SetStepBudget(kTestStepBudget);
        built = true;
    }
    ~ScriptRig()
    {
        qmgl::CScriptContext::Destroy(context);
        qmgl::CScriptSegment::Release(&segment);
        qmgl::CScriptProgram::Destroy(program);
        qmgl::CScriptMachine::Destroy(machine);
    }
    ScriptRig(const ScriptRig&) = delete;
    ScriptRig& operator=(const ScriptRig&) = delete;

    qmgl::CScriptExecutionContext& Body() { return *context->GetBody(); }
    qmgl::S_SCRIPT_CELL Cell(uint16_t index)
    {
        qmgl::S_SCRIPT_CELL cell{};
        Body().ResolveOwnCell(index, &cell);
        return cell;
    }
    // Enters the named function with no arguments and runs it.
    bool Run(const char* name)
    {
        qmgl::CScriptSymbol function;
        return program->FindFunction(&function, name) && context->BeginCall(function, 0) && context->Resume();
    }

    RecordingAllocator allocator;
    std::vector<uint8_t> image;
    qmgl::CScriptMachine* machine = nullptr;
    qmgl::CScriptProgram* program = nullptr;
    qmgl::CScriptSegment segment;
    qmgl::CScriptContext* context = nullptr;
    bool built = false;
};

inline std::string DescribeCell(const qmgl::S_SCRIPT_CELL& cell)
{
    char text[48];
    switch (cell.type) {
    case qmgl::kScriptTagInteger:
        std::snprintf(text, sizeof(text), "i%d", static_cast<int32_t>(cell.value));
        break;
    case qmgl::kScriptTagFloat: {
        float value = 0.0f;
        std::memcpy(&value, &cell.value, sizeof(value));
        if (std::isnan(value))
            std::snprintf(text, sizeof(text), "fnan");
        else
            std::snprintf(text, sizeof(text), "f%g", static_cast<double>(value));
        break;
    }
    case qmgl::kScriptTagBoolean:
        std::snprintf(text, sizeof(text), "b%u", cell.value & 0xFF);
        break;
    case qmgl::kScriptTagString:
    case qmgl::kScriptTagAddress:
    case qmgl::kScriptTagNative:
        std::snprintf(text, sizeof(text), "%c%u:%u",
                      cell.type == qmgl::kScriptTagString ? 's' : cell.type == qmgl::kScriptTagAddress ? 'a' : 'n',
                      cell.value & 0xFFFF, cell.value >> 16);
        break;
    default:
        std::snprintf(text, sizeof(text), "t%u:%u", cell.type, cell.value);
        break;
    }
    return text;
}

// The value stack, deepest first.
inline std::string DescribeValues(const qmgl::CScriptExecutionContext& context)
{
    std::string text;
    const uint64_t depth = context.GetDepth(qmgl::kScriptValueStack);
    for (uint64_t i = 0; i < depth; ++i) {
        qmgl::S_SCRIPT_CELL cell{};
        context.PeekValue(depth - 1 - i, &cell);
        text += (i > 0 ? " " : "") + DescribeCell(cell);
    }
    return text;
}

// The mark stack, deepest first.
inline std::string DescribeMarks(const qmgl::CScriptExecutionContext& context)
{
    std::string text;
    const uint64_t depth = context.GetDepth(qmgl::kScriptMarkStack);
    const auto* marks = static_cast<const uint16_t*>(context.GetStack(qmgl::kScriptMarkStack).elements);
    for (uint64_t i = 0; i < depth; ++i)
        text += (i > 0 ? " " : "") + std::to_string(marks[i]);
    return text;
}

}  // namespace testsupport
