#include "qmgl/script/script_machine.h"

#include <gtest/gtest.h>

#include <vector>

#include "qmgl/script/script_allocator.h"
#include "qmgl/script/script_context.h"
#include "qmgl/script/script_execution_context.h"
#include "qmgl/script/module/script_global_segment.h"
#include "qmgl/script/module/script_input_stream.h"
#include "qmgl/script/module/script_program.h"
#include "qmgl/script/module/script_segment.h"
#include "support/script/mudd_writer.h"
#include "support/recording_allocator.h"

namespace {

using namespace qmgl;
using testsupport::MuddCell;
using testsupport::MuddWriter;
using testsupport::RecordingAllocator;

uint16_t Native(CScriptContext* context)
{
    context->DropArguments();
    return 0;
}

// A program with one native slot "tick", named in the third name list.
std::vector<uint8_t> Image()
{
    MuddWriter writer;
    const uint16_t name = writer.Name("tick");
    writer.Symbol(name, writer.Cell(MuddCell{0, 6}), 2).ListEntry(3, name);
    writer.BeginFunction("main");
    writer.Op(testsupport::kOpYield);
    return writer.Build();
}

// The objects a scripted host keeps, built and torn down in its order.
struct Host {
    explicit Host(RecordingAllocator* from) : allocator(from) {}
    ~Host() { TearDown(); }

    bool SetUp(const std::vector<uint8_t>& image)
    {
        CScriptMemoryInputStream* stream =
            CScriptMemoryInputStream::Create(S_SCRIPT_STREAM_RECORD{allocator, image.data(), image.size()});
        if (stream == nullptr)
            return false;
        bool built = false;
        machine = CScriptMachine::Create(S_SCRIPT_MACHINE_PARAMETERS(allocator));
        if (machine != nullptr) {
            S_SCRIPT_PROGRAM_PARAMETERS programParameters(machine);
            programParameters.allocator = allocator;
            program = CScriptProgram::Create(programParameters);
        }
        if (program != nullptr && program->Load(stream)) {
            S_SCRIPT_SEGMENT_PARAMETERS segmentParameters(program);
            segmentParameters.allocator = allocator;
            segmentParameters.nativeReserve = program->GetNameList3Count();
            segmentParameters.extraCells = 8;
            if (CScriptSegment::Create(&segment, segmentParameters)) {
                S_SCRIPT_CONTEXT_PARAMETERS contextParameters(machine);
                contextParameters.allocator = allocator;
                contextParameters.growable = 1;
                context = CScriptContext::Create(contextParameters);
                built = context != nullptr && CScriptContext::Bind(context, program, &segment);
            }
        }
        if (!built)
            TearDown();
        CScriptInputStream::Destroy(stream);
        if (!built)
            return false;
        registered += context->RegisterNativeFunction("tick", &Native) ? 1 : 0;
        context->SetUserData(this);
        return true;
    }
    void TearDown()
    {
        CScriptContext::Destroy(context);
        context = nullptr;
        CScriptSegment::Release(&segment);
        CScriptProgram::Destroy(program);
        program = nullptr;
        CScriptMachine::Destroy(machine);
        machine = nullptr;
    }

    RecordingAllocator* allocator;
    CScriptMachine* machine = nullptr;
    CScriptProgram* program = nullptr;
    CScriptSegment segment;
    CScriptContext* context = nullptr;
    int registered = 0;
};

TEST(ScriptMachine, AFailureAtEveryAllocationOfTheHostSetUpLeavesNothing)
{
    const std::vector<uint8_t> image = Image();
    int passes = 0;
    for (;; ++passes) {
        RecordingAllocator allocator;
        allocator.FailAfter(passes, 1);
        Host host(&allocator);
        if (host.SetUp(image)) {
            EXPECT_EQ(host.registered, 1);
            EXPECT_EQ(host.context->GetUserData(), &host);
            // Every block of the runtime carries the script category.
            EXPECT_EQ(allocator.GetUsedSizeOfCategory(kTagCategoryScript), allocator.GetUsedSize());
            host.TearDown();
            EXPECT_EQ(allocator.LiveCount(), 0);
            break;
        }
        EXPECT_EQ(allocator.LiveCount(), 0) << "failing allocation " << passes;
        EXPECT_EQ(host.machine, nullptr);
        EXPECT_EQ(host.program, nullptr);
        EXPECT_EQ(host.segment.GetBody(), nullptr);
        EXPECT_EQ(host.context, nullptr);
        EXPECT_EQ(host.registered, 0);
    }
    EXPECT_GT(passes, 6);  // stream, machine, program, segment, context and their bodies
}

TEST(ScriptMachine, AFailedLoadLeavesNoHandleAndNoNative)
{
    std::vector<uint8_t> image = Image();
    image[1] ^= 0xFF;  // the version stamp
    RecordingAllocator allocator;
    Host host(&allocator);
    EXPECT_FALSE(host.SetUp(image));
    EXPECT_EQ(host.machine, nullptr);
    EXPECT_EQ(host.program, nullptr);
    EXPECT_EQ(host.registered, 0);
    EXPECT_EQ(allocator.LiveCount(), 0);
}

TEST(ScriptMachine, CreationNeedsAMachineAndTheDefaultFormsHaveNone)
{
    RecordingAllocator allocator;
    ASSERT_TRUE(SetScriptAllocator(&allocator));
    S_SCRIPT_PROGRAM_PARAMETERS noMachine(nullptr);
    EXPECT_EQ(CScriptProgram::Create(noMachine), nullptr);
    EXPECT_EQ(CScriptProgram::Create(), nullptr);
    EXPECT_EQ(CScriptContext::Create(), nullptr);
    EXPECT_EQ(allocator.LiveCount(), 0);
    // The machine takes the script allocator when none is named.
    CScriptMachine* machine = CScriptMachine::Create();
    ASSERT_NE(machine, nullptr);
    EXPECT_EQ(machine->GetAllocator(), &allocator);
    CScriptMachine::Release(machine);
    EXPECT_EQ(machine->GetBody(), nullptr);
    EXPECT_TRUE(CScriptMachine::Initialize(machine, &allocator));
    EXPECT_NE(machine->GetBody(), nullptr);
    CScriptMachine::Destroy(machine);
    EXPECT_EQ(allocator.LiveCount(), 0);
    ResetScriptAllocator();
}

TEST(ScriptMachine, ContextHandlesOwnOrViewAndSegmentsAreCreatedOnce)
{
    RecordingAllocator allocator;
    const std::vector<uint8_t> image = Image();  // the program points into it
    Host host(&allocator);
    ASSERT_TRUE(host.SetUp(image));
    CScriptExecutionContext* owned = host.context->GetBody();

    // A view destroyed leaves the context alive.
    auto* view = static_cast<CScriptContext*>(allocator.Allocate(sizeof(CScriptContext), nullptr));
    new (view) CScriptContext(&allocator, owned);
    CScriptContext::Destroy(view);
    EXPECT_TRUE(host.context->Call("main", 0));

    // Attaching another context to an owning handle destroys the first.
    const int32_t before = allocator.LiveCount();
    S_SCRIPT_CONTEXT_RECORD record;
    record.allocator = &allocator;
    record.machine = host.machine->GetBody();
    record.growable = 1;
    CScriptExecutionContext* other = CScriptExecutionContext::Create(record);
    ASSERT_NE(other, nullptr);
    const int32_t otherBlocks = allocator.LiveCount() - before;
    const int32_t frees = allocator.FreeCount();
    CScriptContext::Attach(host.context, other, true);
    EXPECT_GT(allocator.FreeCount(), frees);
    EXPECT_GT(otherBlocks, 0);
    EXPECT_TRUE(host.context->OwnsBody());

    // A second segment into the same handle is refused and the first stays.
    CScriptGlobalSegment* first = host.segment.GetBody();
    S_SCRIPT_SEGMENT_PARAMETERS parameters(host.program);
    parameters.allocator = &allocator;
    EXPECT_FALSE(CScriptSegment::Create(&host.segment, parameters));
    EXPECT_EQ(host.segment.GetBody(), first);
    // A copy carries the registered native and the cells.
    CScriptSegment copy;
    ASSERT_TRUE(CScriptSegment::CreateCopy(&host.segment, &copy, S_SCRIPT_SEGMENT_COPY_PARAMETERS{&allocator, nullptr, 2}));
    EXPECT_EQ(copy.GetBody()->GetNativeCount(), 1u);
    EXPECT_EQ(copy.GetBody()->GetCellCount(), first->GetCellCount() + 2);
    CScriptSegment::Release(&copy);
    host.TearDown();
    EXPECT_EQ(allocator.LiveCount(), 0);
}

}  // namespace
