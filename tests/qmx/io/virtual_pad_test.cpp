#include "qmx/io/virtual_pad.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "qmgl/core/free_list_allocator.h"

namespace {

using namespace qmx::io;

// Records handed to the pad at its next update, as a hardware pad would.
struct Feed {
    std::vector<S_HW_PAD_RECORD> next;
    int auxACalls = 0;
    int auxBCalls = 0;
    std::vector<uint32_t> patterns;
    int stops = 0;
};

void FetchFromFeed(void* context, void* /*source*/, CPadStateList* states, CPadAuxAList* auxA,
                   CPadAuxBList* auxB)
{
    auto* feed = static_cast<Feed*>(context);
    for (const S_HW_PAD_RECORD& record : feed->next) {
        S_PAD_STATE state{};
        S_PAD_AUX_A a{};
        S_PAD_AUX_B b{};
        ConvertPadRecord(record, &state, &a, &b);
        states->Push(state);
        auxA->Push(a);
        auxB->Push(b);
    }
    feed->next.clear();
}

S_HW_PAD_RECORD Record(uint32_t buttons)
{
    S_HW_PAD_RECORD record{};
    record.buttons = buttons;
    record.leftStickX = record.leftStickY = record.rightStickX = record.rightStickY = 127;
    return record;
}

class VirtualPadTest : public ::testing::Test {
protected:
    VirtualPadTest() : m_block(std::malloc(kSize))
    {
        arena.Initialize(m_block, kSize, 4, 4, 16);
        pad = CVirtualPad::Create(&arena);
        pad->SetSource(&feed);
        pad->SetFetchHook(&FetchFromFeed, &feed);
        pad->SetAuxHookA([](void* c, void*) { ++static_cast<Feed*>(c)->auxACalls; }, &feed);
        pad->SetAuxHookB([](void* c, void*) { ++static_cast<Feed*>(c)->auxBCalls; }, &feed);
        pad->SetVibrationPatternHook(
            [](void* c, void*, uint32_t p) { static_cast<Feed*>(c)->patterns.push_back(p); }, &feed);
        pad->SetStopVibrationHook([](void* c, void*) { ++static_cast<Feed*>(c)->stops; }, &feed);
    }

    ~VirtualPadTest() override
    {
        pad->ReleaseReference();
        EXPECT_EQ(arena.GetAllocationCount(), 0);
        arena.Finalize();
        std::free(m_block);
    }

    // One frame with these records arriving.
    void Frame(std::initializer_list<uint32_t> buttonWords)
    {
        for (uint32_t buttons : buttonWords)
            feed.next.push_back(Record(buttons));
        pad->Update();
    }

    static constexpr uint64_t kSize = 256 * 1024;
    qmgl::CMemoryAllocator arena;
    Feed feed;
    CVirtualPad* pad = nullptr;

private:
    void* m_block;
};

constexpr uint32_t kBottom = kPadButtonBottomFace;
constexpr uint32_t kBottomBit = 1u << kVirtualBottomFace;

TEST_F(VirtualPadTest, MasksFollowTheRecordsOfOneFrame)
{
    struct Case {
        const char* name;
        std::initializer_list<uint32_t> records;
        bool held, triggered, released;
    };
    const Case cases[] = {
        {"press", {kBottom}, true, true, false},
        {"still down", {kBottom}, true, false, false},
        {"no records: held stays", {}, true, false, false},
        {"release", {0}, false, false, true},
        {"up, down, up: released only", {0, kBottom, 0}, false, false, true},
        {"down, up, down: triggered only", {kBottom, 0, kBottom}, true, true, false},
        {"release over two records", {0, 0}, false, false, true},
    };
    for (const Case& c : cases) {
        Frame(c.records);
        EXPECT_EQ((pad->GetHeldMask() & kBottomBit) != 0, c.held) << c.name;
        EXPECT_EQ((pad->GetTriggeredMask() & kBottomBit) != 0, c.triggered) << c.name;
        EXPECT_EQ((pad->GetReleasedMask() & kBottomBit) != 0, c.released) << c.name;
    }
}

TEST_F(VirtualPadTest, RepeatFiresOnFirstFrameThenElevenThenEverySix)
{
    std::vector<int> repeats;
    Frame({kBottom});
    for (int frame = 0; frame < 30; ++frame) {
        if (frame > 0)
            Frame({});  // no records: the button stays held
        if ((pad->GetRepeatMask() & kBottomBit) != 0)
            repeats.push_back(frame);
    }
    EXPECT_EQ(repeats, (std::vector<int>{0, 11, 17, 23, 29}));

    // A new press starts the count again.
    Frame({0});
    EXPECT_EQ(pad->GetRepeatMask(), 0u);
    Frame({kBottom});
    EXPECT_NE(pad->GetRepeatMask() & kBottomBit, 0u);
}

TEST_F(VirtualPadTest, RecordsConvertToPadStates)
{
    S_HW_PAD_RECORD record = Record(kPadButtonStart | kPadButtonLeftTrigger | kPadButtonExtra);
    record.analog[1] = 1;      // right trigger: bit clear, value 1
    record.analog[2] = 128;    // left shoulder: bit clear, value 128
    record.leftStickX = 166;
    record.leftStickY = 165;
    record.rightStickX = 255;
    record.rightStickY = 0;
    record.auxA[0] = 10;
    record.auxA[3] = 13;
    record.auxA[9] = 19;
    record.auxB[1] = -5;
    record.auxBFlag = 7;
    feed.next.push_back(record);
    pad->Update();

    const S_PAD_STATE& state = pad->GetCurrentState();
    EXPECT_EQ(state.start, 1);
    EXPECT_EQ(state.extra, 1);
    EXPECT_EQ(state.back, 0);
    EXPECT_FLOAT_EQ(state.analog[0], 1.0f) << "pressed without a value reads full";
    EXPECT_FLOAT_EQ(state.analog[1], 1.0f / 255.0f);
    EXPECT_FLOAT_EQ(state.analog[2], 128.0f / 255.0f);
    EXPECT_NEAR(state.leftStickX, 0.3020f, 1e-4f);
    EXPECT_NEAR(state.leftStickY, 0.2941f, 1e-4f);
    EXPECT_FLOAT_EQ(state.rightStickX, 1.0f);
    EXPECT_FLOAT_EQ(state.rightStickY, -1.0f);

    const uint32_t held = pad->GetHeldMask();
    EXPECT_NE(held & (1u << kVirtualStart), 0u);
    EXPECT_NE(held & (1u << kVirtualExtra), 0u);
    EXPECT_NE(held & (1u << kVirtualLeftTrigger), 0u);
    EXPECT_NE(held & (1u << kVirtualRightTrigger), 0u) << "analog 1 is above threshold 0";
    EXPECT_NE(held & (1u << kVirtualLeftStickX), 0u) << "0.3020 is past 0.3";
    EXPECT_EQ(held & (1u << kVirtualLeftStickY), 0u) << "0.2941 is not";
    EXPECT_NE(held & (1u << kVirtualRightStickX), 0u);
    EXPECT_NE(held & (1u << kVirtualRightStickY), 0u);
    EXPECT_EQ(held & (1u << kVirtualBack), 0u);

    const S_PAD_AUX_A& auxA = pad->GetCurrentAuxA();
    EXPECT_EQ(auxA.words[0], 10);
    EXPECT_EQ(auxA.words[4], 13);
    EXPECT_EQ(auxA.words[10], 19);
    EXPECT_EQ(auxA.words[3], 0);

    S_PAD_AUX_B auxB{};
    ConvertPadRecord(record, nullptr, nullptr, &auxB);
    EXPECT_EQ(auxB.values[1], -5);
    EXPECT_TRUE(auxB.flag);
}

TEST_F(VirtualPadTest, CentredRecordHoldsNothing)
{
    Frame({0});
    EXPECT_EQ(pad->GetHeldMask(), 0u) << "127 is -0.0039, inside the stick threshold";
    EXPECT_NEAR(pad->GetCurrentState().leftStickX, -0.0039f, 1e-4f);
}

TEST_F(VirtualPadTest, AuxiliaryRequestsAreServedWhenRecordsArrive)
{
    pad->Update();
    EXPECT_EQ(feed.auxBCalls, 0) << "no records, no request served";
    S_HW_PAD_RECORD record = Record(0);
    record.auxA[0] = 42;
    feed.next.push_back(record);
    pad->Update();
    EXPECT_EQ(feed.auxBCalls, 1) << "request B starts set";
    EXPECT_EQ(pad->GetCurrentAuxA().words[0], 42);

    pad->RequestAuxA();
    feed.next.push_back(record);
    pad->Update();
    EXPECT_EQ(feed.auxACalls, 1);
    EXPECT_EQ(pad->GetCurrentAuxA().words[0], 0) << "the records of that frame are zeroed";
    feed.next.push_back(record);
    pad->Update();
    EXPECT_EQ(feed.auxACalls, 1);
    EXPECT_EQ(feed.auxBCalls, 1);
    EXPECT_EQ(pad->GetCurrentAuxA().words[0], 42);
}

TEST_F(VirtualPadTest, UnboundPadKeepsItsLastState)
{
    Frame({kBottom});
    pad->SetVibrationPattern(0x80000000u);
    pad->StopVibration();
    EXPECT_EQ(feed.patterns, (std::vector<uint32_t>{0x80000000u}));
    EXPECT_EQ(feed.stops, 1);

    pad->Unbind();
    feed.next.push_back(Record(0));
    pad->Update();
    EXPECT_EQ(feed.next.size(), 1u) << "the fetch hook is gone";
    EXPECT_NE(pad->GetHeldMask() & kBottomBit, 0u) << "the last held mask stays";
    for (int frame = 2; frame <= 11; ++frame)
        pad->Update();
    EXPECT_NE(pad->GetRepeatMask() & kBottomBit, 0u) << "and keeps repeating";
    pad->SetVibrationPattern(1);
    pad->StopVibration();
    EXPECT_EQ(feed.patterns.size(), 1u);
    EXPECT_EQ(feed.stops, 1);
}

TEST_F(VirtualPadTest, SteadyStreamStopsAllocating)
{
    Frame({kBottom, 0, kBottom});
    const int32_t count = arena.GetAllocationCount();
    arena.ResetPeakUsedSize();
    for (int frame = 0; frame < 100; ++frame)
        Frame({kBottom, 0, kBottom});
    EXPECT_EQ(arena.GetAllocationCount(), count);
    EXPECT_EQ(arena.GetPeakUsedSize(), arena.GetUsedSize());
}

}  // namespace
