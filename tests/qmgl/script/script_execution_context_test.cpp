#include "qmgl/script/script_execution_context.h"

#include <gtest/gtest.h>

#include "qmgl/script/script_builtins.h"
#include "support/recording_allocator.h"

namespace {

using qmgl::CScriptExecutionContext;
using qmgl::S_SCRIPT_CONTEXT_RECORD;
using testsupport::RecordingAllocator;

struct ScriptExecutionContextTest : ::testing::Test {
    ScriptExecutionContextTest() : machine(qmgl::CScriptBuiltins::Create(&allocator)) {}
    ~ScriptExecutionContextTest() override { machine->Destroy(); }
    S_SCRIPT_CONTEXT_RECORD Record(bool growable) const
    {
        S_SCRIPT_CONTEXT_RECORD record;
        record.allocator = const_cast<RecordingAllocator*>(&allocator);
        record.machine = machine;
        record.growable = growable ? 1 : 0;
        return record;
    }
    uint64_t Capacity(const CScriptExecutionContext& context, qmgl::EScriptStack stack) const
    {
        return context.GetState()->stacks[stack].capacity;
    }
    RecordingAllocator allocator;
    qmgl::CScriptBuiltins* machine;
};

TEST_F(ScriptExecutionContextTest, ScopeCapacityZeroIsOneAndFramesAreOneMoreThanCalls)
{
    for (bool growable : {false, true}) {
        S_SCRIPT_CONTEXT_RECORD record = Record(growable);
        record.callCapacity = 4;
        record.valueCapacity = 6;
        CScriptExecutionContext* context = CScriptExecutionContext::Create(record);
        ASSERT_NE(context, nullptr);
        EXPECT_EQ(Capacity(*context, qmgl::kScriptScopeStack), 1u) << growable;
        EXPECT_EQ(Capacity(*context, qmgl::kScriptCallStack), 4u) << growable;
        EXPECT_EQ(Capacity(*context, qmgl::kScriptFrameStack), 5u) << growable;
        EXPECT_EQ(Capacity(*context, qmgl::kScriptValueStack), 6u) << growable;
        EXPECT_EQ(Capacity(*context, qmgl::kScriptLoopStack), 0u) << growable;
        EXPECT_EQ(context->GetState()->scopeBase, 0xFFFF);
        EXPECT_EQ(context->GetSourceFileIndex(), 0xFFFF);
        EXPECT_EQ(context->GetStack(qmgl::kScriptValueStack).allocator != nullptr, growable);
        CScriptExecutionContext::Destroy(context);
    }
    EXPECT_EQ(allocator.LiveCount(), 1) << "the machine only";
}

TEST_F(ScriptExecutionContextTest, AFixedBlockHoldsTheStateAndEveryArrayPaddedAsLaidOut)
{
    CScriptExecutionContext* empty = CScriptExecutionContext::Create(Record(false));
    ASSERT_NE(empty, nullptr);
    // The state, one scope record (8 bytes) and one frame (10, padded to 12).
    const uint64_t expected = (sizeof(qmgl::S_SCRIPT_CONTEXT_STATE) + 8 + 12 + 15) / 16 * 16;
    EXPECT_EQ(empty->GetState()->blockSize, expected);
    EXPECT_EQ(empty->GetState()->block, empty->GetState());
    EXPECT_EQ(allocator.LiveCount(), 3) << "machine, context, one block";
    CScriptExecutionContext::Destroy(empty);

    S_SCRIPT_CONTEXT_RECORD record = Record(false);
    record.markCapacity = 3;
    record.slotCapacity = 2;
    CScriptExecutionContext* context = CScriptExecutionContext::Create(record);
    ASSERT_NE(context, nullptr);
    const auto* marks = static_cast<const uint8_t*>(context->GetStack(qmgl::kScriptMarkStack).elements);
    const auto* slots = static_cast<const uint8_t*>(context->GetStack(qmgl::kScriptSlotStack).elements);
    EXPECT_EQ(slots - marks, 8) << "three marks take 8 bytes";
    const auto* state = reinterpret_cast<const uint8_t*>(context->GetState());
    EXPECT_LE(slots + 2 * 8, state + context->GetState()->blockSize);
    CScriptExecutionContext::Destroy(context);
}

TEST_F(ScriptExecutionContextTest, TheBuiltinTableAnswersItsFifteenSlots)
{
    qmgl::ScriptNativeFunction function = reinterpret_cast<qmgl::ScriptNativeFunction>(1);
    EXPECT_TRUE(machine->Get(&function, 0));
    EXPECT_EQ(function, nullptr);
    EXPECT_FALSE(machine->Get(&function, 15));
    EXPECT_FALSE(machine->Get(&function, -1));
    const qmgl::ScriptNativeFunction ignored = [](qmgl::CScriptContext*) -> uint16_t { return 0; };
    machine->SetSlot(15, ignored);
    for (int32_t slot = 1; slot < 15; ++slot) {
        EXPECT_TRUE(machine->Get(&function, slot));
        EXPECT_NE(function, nullptr) << "slot " << slot;
        EXPECT_NE(function, ignored) << "slot " << slot;
    }
}

TEST_F(ScriptExecutionContextTest, ABorrowedStateIsUsedAndLeftAlone)
{
    S_SCRIPT_CONTEXT_RECORD ownerRecord = Record(false);
    ownerRecord.valueCapacity = 5;
    CScriptExecutionContext* owner = CScriptExecutionContext::Create(ownerRecord);
    ASSERT_NE(owner, nullptr);
    S_SCRIPT_CONTEXT_RECORD record = Record(true);
    record.borrowed = const_cast<qmgl::S_SCRIPT_CONTEXT_STATE*>(owner->GetState());
    CScriptExecutionContext* borrower = CScriptExecutionContext::Create(record);
    ASSERT_NE(borrower, nullptr);
    EXPECT_EQ(borrower->GetStack(qmgl::kScriptValueStack).elements, owner->GetStack(qmgl::kScriptValueStack).elements);
    const int32_t live = allocator.LiveCount();
    CScriptExecutionContext::Destroy(borrower);
    EXPECT_EQ(allocator.LiveCount(), live - 1) << "only the borrower itself";
    EXPECT_EQ(Capacity(*owner, qmgl::kScriptValueStack), 5u);
    CScriptExecutionContext::Destroy(owner);
}

TEST_F(ScriptExecutionContextTest, CreationFailsWithoutAMachineOrItsBlockAndNotForAStack)
{
    S_SCRIPT_CONTEXT_RECORD none = Record(true);
    none.machine = nullptr;
    EXPECT_EQ(CScriptExecutionContext::Create(none), nullptr);
    for (bool growable : {false, true}) {
        for (int32_t passes = 0; passes < 2; ++passes) {
            allocator.FailAfter(passes, 1);
            EXPECT_EQ(CScriptExecutionContext::Create(Record(growable)), nullptr) << growable << passes;
            EXPECT_EQ(allocator.LiveCount(), 1);
        }
    }
    // A growable stack that cannot be reserved now is not a failure.
    S_SCRIPT_CONTEXT_RECORD record = Record(true);
    record.valueCapacity = 4;
    allocator.FailAfter(2, 1);
    CScriptExecutionContext* context = CScriptExecutionContext::Create(record);
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(Capacity(*context, qmgl::kScriptValueStack), 0u);
    EXPECT_EQ(Capacity(*context, qmgl::kScriptScopeStack), 1u);
    CScriptExecutionContext::Destroy(context);
    EXPECT_EQ(allocator.LiveCount(), 1);
    EXPECT_EQ(allocator.GetUsedSizeOfCategory(30), allocator.GetUsedSize());
}

TEST(ScriptCodeView, ReadsStayBetweenThePositionAndTheEnd)
{
    const uint8_t image[] = {1, 2, 3, 4, 5, 6};
    qmgl::CScriptCodeView view;
    view.Init(image, 2, 5);
    uint8_t out[4] = {};
    ASSERT_TRUE(view.Read(out, 2));
    EXPECT_EQ(out[0], 3);
    EXPECT_EQ(view.current, 4u);
    EXPECT_FALSE(view.Read(out, 2));
    EXPECT_EQ(view.current, 4u);
    view.current = 0xFFFFFFFFu;
    EXPECT_FALSE(view.Read(out, 2)) << "no wrap past the end";
    view.Clear();
    EXPECT_EQ(view.data, nullptr);
}

}  // namespace
