#include "qmgl/effect/effect_object.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/effect/effect_instance.h"
#include "qmgl/effect/effect_object_factory.h"
#include "qmgl/effect/value_source.h"
#include "support/effect/effect_data_writer.h"
#include "support/effect/fake_effect_object.h"
#include "support/recording_allocator.h"

namespace {

using qmgl::CEffectInstance;
using testsupport::EffectInstanceSpec;
using testsupport::EffectObjectSpec;
using testsupport::FakeEffectObject;

std::vector<std::string>& EffectObjectLog()
{
    return FakeEffectObject::Log();
}

class RoutingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EffectInstanceSpec spec;
        for (uint32_t tag : {1, 2, 3}) {
            EffectObjectSpec object;
            object.tag = tag;
            spec.objects.push_back(object);
        }
        m_bytes = testsupport::BuildEffectInstance(spec);
        ASSERT_NE(m_instance.LoadFromImage(m_bytes.data(), m_bytes.data() + m_bytes.size(), &m_allocator, nullptr),
                  nullptr);
        EffectObjectLog().clear();
    }
    void TearDown() override
    {
        m_instance.ReleaseObjects();
        EXPECT_EQ(m_allocator.LiveCount(), 0);
    }

    FakeEffectObject& Object(uint32_t i) { return *static_cast<FakeEffectObject*>(m_instance.GetObject(i)); }

    testsupport::FakeEmitterSetScope m_fake;
    testsupport::RecordingAllocator m_allocator;
    std::vector<uint8_t> m_bytes;
    CEffectInstance m_instance;
};

TEST_F(RoutingTest, ClassAndObjectBytesPickTheReceivers)
{
    qmgl::S_EFFECT_MESSAGE_CELL cell{};
    cell.u64 = 0x1122334455667788ull;
    struct Case {
        uint32_t code;
        std::vector<std::string> log;
    };
    const Case cases[] = {
        // Class 0 is the instance's own (command 5 does nothing).
        {0x00FF0005, {}},
        {0xFF019305, {"2:HandleMessage"}},
        {0xFFFF9305, {"1:HandleMessage", "2:HandleMessage", "3:HandleMessage"}},
        // An object number past the list is ignored.
        {0xFF039305, {}},
    };
    for (const Case& c : cases) {
        EffectObjectLog().clear();
        m_instance.SendMessage(c.code, &cell, nullptr);
        EXPECT_EQ(EffectObjectLog(), c.log) << std::hex << c.code;
    }
    // Each receiver got the original cell, though each scribbled over its copy.
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(Object(i).lastCell.u64, 0x1122334455667788ull);
        EXPECT_EQ(Object(i).lastCode, 0xFFFF9305u);
    }
    EXPECT_EQ(cell.u64, 0x1122334455667788ull);
}

TEST_F(RoutingTest, ObjectClassReachesOnlyTheObjectsOwnHandler)
{
    qmgl::S_EFFECT_MESSAGE_CELL cell{};
    cell.i32 = 0;
    m_instance.SendMessage(0x00018000, &cell, nullptr);
    EXPECT_FALSE(Object(1).IsEnabled());
    EXPECT_TRUE(Object(0).IsEnabled());
    EXPECT_TRUE(m_instance.Timing().flags & qmgl::kEffectFlagEnabled) << "the instance is not addressed";
    // Code 0x0000 to an object: the class byte lacks bit 7, nothing changes.
    Object(1).HandleMessage(0x0000, &cell);
    cell.i32 = 1;
    Object(1).HandleMessage(0x0000, &cell);
    EXPECT_FALSE(Object(1).IsEnabled());
    Object(1).HandleMessage(0x8000, &cell);
    EXPECT_TRUE(Object(1).IsEnabled());
    // Command 4 hands the cell's float on, not its integer.
    cell.f32 = 0.75f;
    EffectObjectLog().clear();
    Object(2).HandleMessage(0x8004, &cell);
    EXPECT_EQ(EffectObjectLog(), (std::vector<std::string>{"3:HandleMessage", "3:Enable 0.750000"}));
}

TEST_F(RoutingTest, EmptyInstanceIgnoresMessagesToEveryObject)
{
    CEffectInstance empty;
    qmgl::S_EFFECT_MESSAGE_CELL cell{};
    empty.SendMessage(0xFFFF9305, &cell, nullptr);
    empty.SendEmitterCommand10(0, 0);
    EXPECT_TRUE(EffectObjectLog().empty());
    EXPECT_EQ(empty.CollectType10(nullptr, nullptr, 4), 0u);
    EXPECT_TRUE(empty.AttachToSystem(nullptr));
}

TEST_F(RoutingTest, FanOutsCombineTheirAnswers)
{
    Object(0).collectAnswer = 2;
    Object(1).collectAnswer = 0;
    Object(2).collectAnswer = 5;
    EXPECT_EQ(m_instance.CollectType10(nullptr, nullptr, 10), 7u);
    EXPECT_EQ(Object(0).collectFirsts, (std::vector<uint32_t>{10}));
    EXPECT_EQ(Object(1).collectFirsts, (std::vector<uint32_t>{12}));
    EXPECT_EQ(Object(2).collectFirsts, (std::vector<uint32_t>{12}));

    // Not started: no object is asked for GPU work.
    Object(0).gpuAnswer = true;
    EXPECT_FALSE(m_instance.DispatchGpu(nullptr, 0.0f, 0, 0, nullptr));
    EXPECT_TRUE(EffectObjectLog().empty());
    m_instance.Update(0.0f);
    EffectObjectLog().clear();
    // Started: every object is asked even after a true answer.
    EXPECT_TRUE(m_instance.DispatchGpu(nullptr, 0.0f, 0, 0, nullptr));
    EXPECT_EQ(EffectObjectLog(), (std::vector<std::string>{"1:DispatchGpu", "2:DispatchGpu", "3:DispatchGpu"}));

    // AttachToSystem stops at the first refusal.
    Object(1).attachResult = false;
    EffectObjectLog().clear();
    EXPECT_FALSE(m_instance.AttachToSystem(nullptr));
    EXPECT_EQ(EffectObjectLog(), (std::vector<std::string>{"1:AttachToSystem(null)", "2:AttachToSystem(null)"}));
}

TEST_F(RoutingTest, SendersGiveEachReceiverItsOwnRecord)
{
    for (uint32_t i = 0; i < 3; ++i)
        Object(i).readRecord = true;
    m_instance.SendEmitterCommand10(2, 0x0102030405060708ull);
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(Object(i).lastCode, qmgl::kEffectMessageEmitterCommand10All);
        int32_t sub = 0;
        uint64_t value = 0;
        std::memcpy(&sub, Object(i).lastRecord, 4);
        std::memcpy(&value, Object(i).lastRecord + 8, 8);
        EXPECT_EQ(sub, 2);
        EXPECT_EQ(value, 0x0102030405060708ull);
    }
    m_instance.SendBurstRequest(qmgl::MakeEffectMessage(5, 0x91, 1, 0), 7, 6, 1, 2);
    EXPECT_EQ(Object(1).lastCode, 0x00019105u);
    EXPECT_EQ(Object(0).lastCode, qmgl::kEffectMessageEmitterCommand10All) << "only object 1 was addressed";
    m_instance.SendEmitterParameter(4, qmgl::kValueCodeFloat, 0x3F800000);
    qmgl::S_EFFECT_VALUE_SOURCE received{};
    std::memcpy(&received, Object(2).lastRecord, 16);
    EXPECT_EQ(received.kind, 4);
    EXPECT_EQ(received.code, qmgl::kValueCodeFloat);
    EXPECT_EQ(received.value.f32, 1.0f);
}

TEST_F(RoutingTest, GeneratorAndEmitterVectorSenders)
{
    struct Received {
        uint32_t code;
        int32_t kind;
        uint32_t valueCode;
        uint32_t value;
    };
    std::vector<Received> seen;
    auto take = [&](uint32_t i) {
        qmgl::S_EFFECT_VALUE_SOURCE source{};
        std::memcpy(&source, Object(i).lastRecord, 16);
        seen.push_back({Object(i).lastCode, source.kind, source.code, source.value.u32});
    };
    auto bits = [](float f) {
        uint32_t b = 0;
        std::memcpy(&b, &f, 4);
        return b;
    };
    for (uint32_t i = 0; i < 3; ++i)
        Object(i).readRecord = true;

    // The stop sends rate and initial rate, both 0, one after the other.
    EffectObjectLog().clear();
    m_instance.SendGeneratorStop(qmgl::MakeEffectMessage(6, 0x91, 2, 1));
    EXPECT_EQ(EffectObjectLog(), (std::vector<std::string>{"3:HandleMessage", "3:HandleMessage"}));
    take(2);
    EXPECT_EQ(seen.back().kind, qmgl::kGeneratorParameterInitialRate) << "the second message is the initial rate";
    EXPECT_EQ(seen.back().value, 0u);
    EXPECT_EQ(seen.back().code, 0x01029106u);

    // Parameter index -> kind, as a float, to every object.
    const struct {
        int32_t index;
        int32_t kind;
    } parameters[] = {{0, 4}, {1, 3}, {2, 5}, {11, 14}};
    for (const auto& p : parameters) {
        m_instance.SendGeneratorParameter(qmgl::kEffectMessageGeneratorParameterAll, p.index, 1.5f);
        for (uint32_t i = 0; i < 3; ++i) {
            take(i);
            EXPECT_EQ(seen.back().kind, p.kind) << p.index;
            EXPECT_EQ(seen.back().valueCode, qmgl::kValueCodeFloat);
            EXPECT_EQ(seen.back().value, bits(1.5f));
        }
    }
    // Out-of-range indices and kinds that are no locator selector send nothing.
    EffectObjectLog().clear();
    m_instance.SendGeneratorParameter(qmgl::kEffectMessageGeneratorParameterAll, 12, 1.0f);
    m_instance.SendGeneratorParameter(qmgl::kEffectMessageGeneratorParameterAll, -1, 1.0f);
    m_instance.SendGeneratorLocatorTarget(qmgl::kEffectMessageGeneratorParameterAll, 19, 1);
    EXPECT_TRUE(EffectObjectLog().empty());

    m_instance.SendGeneratorLocatorTarget(qmgl::kEffectMessageGeneratorParameterAll, 20, -7);
    take(1);
    EXPECT_EQ(seen.back().kind, 20);
    EXPECT_EQ(seen.back().valueCode, qmgl::kValueCodeWord);
    EXPECT_EQ(static_cast<int32_t>(seen.back().value), -7);

    m_instance.SendGeneratorRate(qmgl::MakeEffectMessage(6, 0x91, 0, 3), 30.0f);
    take(0);
    EXPECT_EQ(seen.back().code, 0x03009106u);
    EXPECT_EQ(seen.back().kind, qmgl::kGeneratorParameterRate);
    EXPECT_EQ(seen.back().value, bits(30.0f));

    // Commands 8 and 9 reach one emitter of one object with {pointer, value}.
    const float vector[4] = {1, 2, 3, 4};
    EffectObjectLog().clear();
    m_instance.SendEmitterVectorA(1, 5, vector, 42);
    m_instance.SendEmitterVectorB(1, 5, vector, 43);
    EXPECT_EQ(EffectObjectLog(), (std::vector<std::string>{"2:HandleMessage", "2:HandleMessage"}));
    EXPECT_EQ(Object(1).lastCode, 0x05019309u);
    const void* pointer = nullptr;
    uint64_t value = 0;
    std::memcpy(&pointer, Object(1).lastRecord, 8);
    std::memcpy(&value, Object(1).lastRecord + 8, 8);
    EXPECT_EQ(pointer, vector);
    EXPECT_EQ(value, 43u);
}

TEST_F(RoutingTest, MatrixHookAndReleaseResourcesChangeNothing)
{
    m_instance.LocalMatrix().r[3].x = 5.0f;
    const Math::Matrix44 before = m_instance.LocalMatrix();
    m_instance.RunMatrixHook();
    qmgl::IModelAttachment& attachment = m_instance;
    attachment.ReleaseResources();
    EXPECT_EQ(std::memcmp(&before, &m_instance.LocalMatrix(), sizeof(before)), 0);
    EXPECT_EQ(m_instance.GetObjectCount(), 3u);
    EXPECT_TRUE(EffectObjectLog().empty());
}

TEST(EffectObjectBase, ConstructionLoadingAndRewind)
{
    FakeEffectObject object(nullptr);
    EXPECT_EQ(object.Timing().duration, -1.0f);
    EXPECT_EQ(object.Timing().flags, 1u);
    EXPECT_EQ(object.Timing().time, 0.0f);
    EXPECT_EQ(object.Timing().startDelay, 0.0f);
    EXPECT_EQ(object.GetKind(), 1);
    // The base defaults: visible, no GPU work, attachment refused.
    struct Plain final : qmgl::CEffectObject {
        Plain() : CEffectObject(nullptr, 7) {}
        void BindDrawContext(qmgl::CEffectDrawContext*) override {}
        bool IsAlive() override { return false; }
        bool IsAliveExceptEmitters() override { return false; }
        qmgl::CEffectObject* Clone(CEffectInstance*, qmgl::IMemoryAllocator*, void*) override { return nullptr; }
    } plain;
    EXPECT_TRUE(plain.IsVisible());
    EXPECT_FALSE(plain.AttachToSystem(nullptr));
    EXPECT_EQ(plain.CountType10(), 0u);
    EXPECT_FALSE(plain.ProcessGpu(nullptr, 0));

    testsupport::ByteWriter bytes;
    for (int i = 0; i < 16; ++i)
        bytes.F32(static_cast<float>(i));
    bytes.F32(1.5f).F32(2.5f).F32(3.5f).U32(3);
    const uint8_t* data = bytes.Data();
    EXPECT_EQ(plain.LoadFromImage(data, data + 79, nullptr, nullptr), nullptr) << "79 bytes do not hold the base";
    EXPECT_EQ(plain.LoadFromImage(data, data + 80, nullptr, nullptr), data + 80);
    EXPECT_EQ(plain.GetMatrix().r[3].w, 15.0f);
    EXPECT_EQ(plain.Timing().flags, 3u);
    plain.Rewind();
    EXPECT_EQ(plain.Timing().flags, 1u);
    EXPECT_EQ(plain.Timing().time, 0.0f);
    EXPECT_EQ(plain.Timing().startDelay, 0.0f);
    EXPECT_EQ(plain.Timing().duration, 3.5f);

    qmgl::CByteArrayInputStream stream;
    stream.Open(data, 0, 79);
    EXPECT_FALSE(plain.LoadFromStream(&stream, nullptr, nullptr));
    stream.Open(data, 0, 80);
    EXPECT_TRUE(plain.LoadFromStream(&stream, nullptr, nullptr));
}

TEST(EffectObjectFactory, KindsOtherThanOneYieldNothingAndSkipTheKindWord)
{
    testsupport::RecordingAllocator allocator;
    testsupport::ByteWriter bytes;
    bytes.U32(2).Fill(80);
    const uint8_t* position = bytes.Data();
    {
        testsupport::FakeEmitterSetScope fake;
        EXPECT_EQ(qmgl::CreateEffectObjectFromImage(&position, bytes.Data() + bytes.Size(), &allocator, nullptr,
                                                    nullptr),
                  nullptr);
        EXPECT_EQ(position, bytes.Data() + 4);
        // Fewer than 4 bytes: nothing read, nothing moved.
        position = bytes.Data();
        EXPECT_EQ(qmgl::CreateEffectObjectFromImage(&position, bytes.Data() + 3, &allocator, nullptr, nullptr),
                  nullptr);
        EXPECT_EQ(position, bytes.Data());
        qmgl::CByteArrayInputStream stream;
        stream.Open(bytes.Data(), 0, 3);
        EXPECT_EQ(qmgl::CreateEffectObjectFromStream(&stream, &allocator, nullptr, nullptr), nullptr);
    }
    // Kind 1 with no creator registered is refused too.
    testsupport::ByteWriter kindOne;
    kindOne.U32(1).Fill(88);
    position = kindOne.Data();
    EXPECT_EQ(qmgl::CreateEffectObjectFromImage(&position, kindOne.Data() + kindOne.Size(), &allocator, nullptr,
                                                nullptr),
              nullptr);
    EXPECT_EQ(allocator.LiveCount(), 0);
}

}  // namespace
