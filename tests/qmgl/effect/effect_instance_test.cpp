#include "qmgl/effect/effect_instance.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/effect/effect_tags.h"
#include "qmgl/effect/particle/particle_type_operations.h"
#include "qmgl/effect/particle/particle_type_table.h"
#include "qmgl/effect/value_source.h"
#include "support/effect/effect_data_writer.h"
#include "support/effect/fake_effect_handle.h"
#include "support/effect/fake_effect_object.h"
#include "support/effect/fake_particle_types.h"
#include "support/recording_allocator.h"

namespace {

using qmgl::CEffectInstance;
using testsupport::EffectInstanceSpec;
using testsupport::EffectObjectSpec;
using testsupport::FakeEffectObject;

std::vector<std::string>& Log()
{
    return FakeEffectObject::Log();
}

class InstanceTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        m_instance.ReleaseObjects();
        EXPECT_EQ(m_allocator.LiveCount(), 0);
    }

    // Loads `spec` into m_instance from memory.
    const uint8_t* Load(const EffectInstanceSpec& spec)
    {
        m_bytes = testsupport::BuildEffectInstance(spec);
        return m_instance.LoadFromImage(m_bytes.data(), m_bytes.data() + m_bytes.size(), &m_allocator, nullptr);
    }

    static EffectInstanceSpec WithObjects(std::initializer_list<uint32_t> tags)
    {
        EffectInstanceSpec spec;
        for (uint32_t tag : tags) {
            EffectObjectSpec object;
            object.tag = tag;
            spec.objects.push_back(object);
        }
        return spec;
    }

    FakeEffectObject& Object(uint32_t i) { return *static_cast<FakeEffectObject*>(m_instance.GetObject(i)); }

    testsupport::FakeEmitterSetScope m_fake;
    testsupport::RecordingAllocator m_allocator;
    std::vector<uint8_t> m_bytes;
    CEffectInstance m_instance;
};

TEST_F(InstanceTest, ConstructedInstanceIsEnabledEndlessUnstartedAndFinished)
{
    CEffectInstance instance;
    EXPECT_EQ(instance.Timing().flags, qmgl::kEffectFlagEnabled);
    EXPECT_EQ(instance.Timing().duration, -1.0f);
    EXPECT_EQ(instance.GetModeWord(), 3u) << "mode 3, both latches 0";
    EXPECT_EQ(instance.GetContext(0), static_cast<qmgl::IModelAttachment*>(&instance));
    for (int i = 1; i < qmgl::kEffectContextSlots; ++i)
        EXPECT_EQ(instance.GetContext(i), nullptr);
    EXPECT_TRUE(instance.IsFinished());
}

// The timing rules, each row a sequence of steps on a fresh instance with
// one object.
TEST_F(InstanceTest, TimingCases)
{
    struct Step {
        const char* action;  // "update", "disable", "enable", "rewind"
        float dt;
        float time;          // expected after the step
        bool started;
        bool finished;
        int updates;         // object updates so far
    };
    struct Case {
        const char* name;
        float delay;
        float duration;
        bool objectAlive;
        bool objectEnabled;
        std::vector<Step> steps;
    };
    const std::vector<Case> cases = {
        {"delay 0 starts on the first update with the whole dt", 0.0f, -1.0f, true, true,
         {{"update", 0.25f, 0.25f, true, false, 1}}},
        {"a disabled instance keeps its time and resumes", 0.0f, -1.0f, true, true,
         {{"update", 0.5f, 0.5f, true, false, 1},
          {"disable", 0, 0.5f, true, true, 1},
          {"update", 0.5f, 0.5f, true, true, 1},
          {"enable", 0, 0.5f, true, false, 1},
          {"update", 0.25f, 0.75f, true, false, 2}}},
        {"delay 1.0 and duration 1.5", 1.0f, 1.5f, true, true,
         {{"update", 0.5f, 0.5f, false, false, 0},
          {"update", 0.5f, 1.0f, true, false, 1},
          {"update", 0.25f, 1.25f, true, false, 2},
          {"update", 0.25f, 1.5f, true, true, 3}}},
        {"duration 0 is finished before any update", 0.0f, 0.0f, true, true, {{"none", 0, 0.0f, false, true, 0}}},
        {"endless with only disabled objects is finished while they live", 0.0f, -1.0f, true, false,
         {{"update", 0.1f, 0.1f, true, true, 1}}},
        {"endless with a live enabled object runs", 0.0f, -1.0f, true, true, {{"update", 0.1f, 0.1f, true, false, 1}}},
        {"endless with a dead object is finished", 0.0f, -1.0f, false, true, {{"update", 0.1f, 0.1f, true, true, 1}}},
        {"rewind keeps the enabled bit", 0.0f, -1.0f, true, true,
         {{"update", 0.5f, 0.5f, true, false, 1},
          {"disable", 0, 0.5f, true, true, 1},
          {"rewind", 0, 0.0f, false, true, 1},
          {"update", 0.5f, 0.0f, false, true, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EffectInstanceSpec spec = WithObjects({1});
        spec.timing.startDelay = c.delay;
        spec.timing.duration = c.duration;
        ASSERT_NE(Load(spec), nullptr);
        Object(0).alive = c.objectAlive;
        Object(0).SetEnabledBit(c.objectEnabled);
        for (const Step& step : c.steps) {
            const std::string action = step.action;
            if (action == "update")
                m_instance.Update(step.dt);
            else if (action == "disable")
                m_instance.SetEnabled(false);
            else if (action == "enable")
                m_instance.SetEnabled(true);
            else if (action == "rewind")
                m_instance.Rewind();
            SCOPED_TRACE(action);
            EXPECT_FLOAT_EQ(m_instance.Timing().time, step.time);
            EXPECT_EQ(m_instance.IsStarted(), step.started);
            EXPECT_EQ(m_instance.IsFinished(), step.finished);
            EXPECT_EQ(Object(0).updates, step.updates);
            if (step.updates > 0 && action == "update") {
                EXPECT_EQ(Object(0).lastDt, step.dt);
            }
        }
        m_instance.ReleaseObjects();
    }
}

TEST_F(InstanceTest, CopyFromStopsAtTheFirstFailedCloneAndKeepsWhatItMade)
{
    EffectInstanceSpec spec = WithObjects({1, 2, 3});
    spec.timing.startDelay = 0.5f;
    spec.matrix[12] = 7.0f;
    ASSERT_NE(Load(spec), nullptr);
    const int32_t baseline = m_allocator.LiveCount();
    Object(1).failClone = true;

    CEffectInstance copy;
    EXPECT_FALSE(copy.CopyFrom(m_instance, &m_allocator, nullptr));
    EXPECT_EQ(copy.GetObjectCount(), 1u);
    EXPECT_EQ(copy.GetObject(0)->GetInstance(), &copy);
    EXPECT_EQ(copy.Timing().startDelay, 0.5f);
    EXPECT_EQ(copy.LocalMatrix().r[3].x, 7.0f);
    EXPECT_EQ(copy.GetModeWord(), 3u);
    EXPECT_EQ(m_allocator.GetAllocationTag(reinterpret_cast<void*>(copy.GetObject(0)))->category,
              qmgl::kTagCategoryEffect);
    copy.ReleaseObjects();
    EXPECT_EQ(m_allocator.LiveCount(), baseline);

    Object(1).failClone = false;
    EXPECT_TRUE(copy.CopyFrom(m_instance, &m_allocator, nullptr));
    EXPECT_EQ(copy.GetObjectCount(), 3u);
    m_allocator.FailNext(1);
    CEffectInstance noArray;
    EXPECT_FALSE(noArray.CopyFrom(m_instance, &m_allocator, nullptr));
    EXPECT_EQ(noArray.GetObjectCount(), 0u);
}

TEST_F(InstanceTest, LoadFromStreamFailsOnEveryShortReadBeforeAllocating)
{
    const std::vector<uint8_t> bytes = testsupport::BuildEffectInstance(WithObjects({4, 5}));
    // Every cut inside the 84-byte header fails with nothing allocated; cuts
    // inside the objects fail keeping the objects made.
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        qmgl::CByteArrayInputStream stream;
        stream.Open(bytes.data(), 0, cut);
        CEffectInstance instance;
        EXPECT_FALSE(instance.LoadFromStream(&stream, &m_allocator, nullptr)) << cut;
        if (cut < qmgl::kEffectInstanceRecordBytes) {
            EXPECT_EQ(m_allocator.GetAllocationCount(), 0) << cut;
        }
        instance.ReleaseObjects();
        EXPECT_EQ(m_allocator.LiveCount(), 0) << cut;
    }
    qmgl::CByteArrayInputStream stream;
    stream.Open(bytes.data(), 0, bytes.size());
    EXPECT_TRUE(m_instance.LoadFromStream(&stream, &m_allocator, nullptr));
    EXPECT_EQ(m_instance.GetObjectCount(), 2u);
    EXPECT_EQ(Object(1).tag, 5u);
    EXPECT_EQ(stream.GetRemaining(), 0u);
}

TEST_F(InstanceTest, LoadFromImageRefusesCountsAndObjectsThatDoNotFit)
{
    EffectInstanceSpec spec = WithObjects({1, 2});
    const uint8_t* end = Load(spec);
    ASSERT_EQ(end, m_bytes.data() + m_bytes.size()) << "the cursor lands past the record";
    m_instance.ReleaseObjects();

    struct Case {
        const char* name;
        int64_t count;
        size_t cut;  // bytes removed from the end; SIZE_MAX keeps only 83
    };
    const Case cases[] = {
        {"a count of 2^29 that would size a 4 GiB array", 1 << 29, 0},
        {"one more object than the records hold", 3, 0},
        {"a count beyond what one byte can address", 256, 0},
        {"the last object's payload cut short", 2, 1},
        {"the record header cut short", 2, SIZE_MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EffectInstanceSpec damaged = spec;
        damaged.countOverride = c.count;
        damaged.objects[1].payload = {9, 9};
        std::vector<uint8_t> bytes = testsupport::BuildEffectInstance(damaged);
        bytes.resize(c.cut == SIZE_MAX ? 83 : bytes.size() - c.cut);
        CEffectInstance instance;
        EXPECT_EQ(instance.LoadFromImage(bytes.data(), bytes.data() + bytes.size(), &m_allocator, nullptr), nullptr);
        EXPECT_LE(instance.GetObjectCount(), 1u);
        instance.ReleaseObjects();
        EXPECT_EQ(m_allocator.LiveCount(), 0);
    }
    // An object of another kind ends the load, keeping what came before it.
    spec.objects[1].kind = 2;
    const std::vector<uint8_t> bytes = testsupport::BuildEffectInstance(spec);
    CEffectInstance instance;
    EXPECT_EQ(instance.LoadFromImage(bytes.data(), bytes.data() + bytes.size(), &m_allocator, nullptr), nullptr);
    EXPECT_EQ(instance.GetObjectCount(), 1u);
}

TEST_F(InstanceTest, MatricesFollowTheAttachTargetWithTheJointOffset)
{
    struct Target final : qmgl::IModelAttachment {
        mutable int32_t lastJoint = -100;
        Math::Matrix44 joint{{{0, 1, 0, 0}, {-1, 0, 0, 0}, {0, 0, 1, 0}, {10, 20, 30, 1}}};
        void GetMatrix(int32_t j, Math::Matrix44* out) const override
        {
            lastJoint = j;
            *out = joint;
        }
        void GetInverseMatrix(int32_t, Math::Matrix44*) const override {}
        void MultiplyMatrix(int32_t j, Math::Matrix44* out, const Math::Matrix44& in) const override
        {
            lastJoint = j;
            // in x joint, by rows.
            for (int r = 0; r < 4; ++r) {
                const Math::Vector4& v = in.r[r];
                Math::Vector4 o{};
                for (int k = 0; k < 4; ++k) {
                    const float f = (&v.x)[k];
                    o.x += f * joint.r[k].x;
                    o.y += f * joint.r[k].y;
                    o.z += f * joint.r[k].z;
                    o.w += f * joint.r[k].w;
                }
                out->r[r] = o;
            }
        }
        void GetTransform(int32_t, Math::Matrix44*) const override {}
        const Math::Matrix44* GetMatrixPointer(int32_t) const override { return nullptr; }
    } target;

    CEffectInstance instance;
    instance.LocalMatrix() = Math::Matrix44{{{2, 0, 0, 0}, {0, 2, 0, 0}, {0, 0, 2, 0}, {1, 0, 0, 1}}};
    EXPECT_EQ(instance.GetMatrixPointer(5), &instance.LocalMatrix());
    Math::Matrix44 out;
    instance.GetInverseMatrix(0, &out);
    EXPECT_EQ(out.r[0].x, 0.5f);
    EXPECT_EQ(out.r[3].x, -0.5f);

    instance.SetAttachTarget(&target, 3);
    EXPECT_EQ(instance.GetMatrixPointer(0), nullptr);
    instance.GetMatrix(2, &out);
    EXPECT_EQ(target.lastJoint, 5);
    EXPECT_EQ(out.r[0].y, 2.0f) << "local x axis turned by the joint";
    EXPECT_EQ(out.r[3].x, 10.0f);
    EXPECT_EQ(out.r[3].y, 21.0f);
    Math::Matrix44 transform;
    instance.GetTransform(2, &transform);
    EXPECT_EQ(std::memcmp(&transform, &out, sizeof(out)), 0);
    Math::Matrix44 inverse;
    instance.GetInverseMatrix(2, &inverse);
    EXPECT_NEAR(inverse.r[3].x, -10.5f, 1e-5f);  // -(10, 21, 30) x the inverse of the rotation and scale
    EXPECT_NEAR(inverse.r[3].y, 5.0f, 1e-5f);

    // A zero 3x3: attached, out keeps the forward matrix; free, out is left alone.
    target.joint = Math::Matrix44{};
    target.joint.r[3] = {4, 5, 6, 1};
    instance.GetInverseMatrix(0, &inverse);
    EXPECT_EQ(inverse.r[3].x, 4.0f);
    instance.SetAttachTarget(nullptr, 0);
    instance.LocalMatrix() = Math::Matrix44{};
    Math::Matrix44 untouched{{{9, 9, 9, 9}, {9, 9, 9, 9}, {9, 9, 9, 9}, {9, 9, 9, 9}}};
    instance.GetInverseMatrix(0, &untouched);
    EXPECT_EQ(untouched.r[2].z, 9.0f);
}

TEST_F(InstanceTest, ModeChangeReachesDrawPreparationAtOnceAndCollectionAfterBothLatches)
{
    testsupport::EffectFileSpec file;
    file.instances.push_back(WithObjects({1}));
    const std::vector<uint8_t> bytes = testsupport::BuildEffectFile(file);
    testsupport::FakeEffectHandle* handle =
        testsupport::FakeEffectHandle::FromImage(bytes.data(), bytes.size(), &m_allocator, nullptr);
    ASSERT_NE(handle, nullptr);
    CEffectInstance& instance = handle->Instance(0);
    instance.Update(0.1f);
    instance.LatchMode();
    instance.LatchDrawMode();
    EXPECT_EQ(instance.GetModeWord(), 0x030303u);

    Log().clear();
    handle->SetInstanceMode(false);
    instance.QueueDraw(nullptr, nullptr);
    EXPECT_TRUE(Log().empty()) << "draw preparation follows the live byte";
    EXPECT_EQ(instance.GetDrawLatch() & 1, 1) << "collection still sees the shown latch";
    instance.LatchMode();
    EXPECT_EQ(instance.GetDrawLatch() & 1, 1);
    instance.LatchDrawMode();
    EXPECT_EQ(instance.GetDrawLatch() & 1, 0);
    EXPECT_EQ(Log(), (std::vector<std::string>{"1:LatchGpuUpdate", "1:LatchGpuDraw"}));

    handle->SetInstanceMode(true);
    Log().clear();
    instance.QueueDraw(nullptr, nullptr);
    EXPECT_EQ(Log(), (std::vector<std::string>{"1:QueueDraw"}));

    // An instance that has not started latches its mode but asks no object.
    instance.Rewind();
    Log().clear();
    instance.LatchMode();
    instance.QueueDraw(nullptr, nullptr);
    EXPECT_EQ(Log(), (std::vector<std::string>{}));
    handle->Release();
}

TEST_F(InstanceTest, InstanceCommandsMoveTheMatrixAndControlTheObjects)
{
    ASSERT_NE(Load(WithObjects({1, 2})), nullptr);
    qmgl::S_EFFECT_MESSAGE_CELL cell{};
    const Math::Vector4 position{1, 2, 3, 1};
    cell.pointer = const_cast<Math::Vector4*>(&position);
    m_instance.SendMessage(0x0002, &cell, nullptr);
    EXPECT_EQ(m_instance.LocalMatrix().r[3].y, 2.0f);

    Math::Matrix44 matrix{{{0, 0, 1, 0}, {0, 1, 0, 0}, {-1, 0, 0, 0}, {5, 6, 7, 1}}};
    qmgl::S_EFFECT_VALUE_SOURCE source{};
    source.kind = 1;
    source.code = qmgl::MakeValueCode(qmgl::kValueTypeMatrix, 64);
    source.value.pointer = &matrix;
    cell.pointer = &source;
    m_instance.SendMessage(0x0006, &cell, nullptr);
    EXPECT_EQ(std::memcmp(&m_instance.LocalMatrix(), &matrix, sizeof(matrix)), 0);
    const Math::Vector4 moved{8, 9, 10, 1};
    source.kind = 0;
    source.value.pointer = &moved;
    m_instance.SendMessage(0x0006, &cell, nullptr);
    EXPECT_EQ(m_instance.LocalMatrix().r[3].x, 8.0f);
    EXPECT_EQ(m_instance.LocalMatrix().r[2].x, -1.0f);
    source.kind = 2;
    m_instance.SendMessage(0x0006, &cell, nullptr);
    EXPECT_EQ(m_instance.LocalMatrix().r[3].x, 8.0f);

    Log().clear();
    cell.i32 = 0;
    m_instance.SendMessage(0x0000, &cell, nullptr);
    EXPECT_FALSE(Object(0).IsEnabled());
    EXPECT_TRUE(m_instance.IsFinished());
    cell.f32 = 2.5f;
    m_instance.SendMessage(0x0004, &cell, nullptr);
    EXPECT_TRUE(Object(1).IsEnabled());
    m_instance.SendMessage(0x0001, &cell, nullptr);
    m_instance.SendMessage(0x0005, &cell, nullptr);
    m_instance.SendMessage(0x00FF, &cell, nullptr);
    EXPECT_EQ(Log(), (std::vector<std::string>{"1:Enable 2.500000", "2:Enable 2.500000", "1:Rewind", "2:Rewind"}));
}

}  // namespace

namespace {

TEST_F(InstanceTest, EmitterWalksCallTheTypeRowsOfEveryObjectsEmitters)
{
    ASSERT_NE(Load(WithObjects({1, 2})), nullptr);
    testsupport::FakeParticleTypes types({3, 12});
    qmgl::CParticleEmitter a = testsupport::EmitterHead(3, 0, 0);
    qmgl::CParticleEmitter b = testsupport::EmitterHead(12, qmgl::kEmitterFlagGpu, 0);
    qmgl::CParticleEmitter badType = testsupport::EmitterHead(15, 0, 0);  // outside the table: skipped
    qmgl::CParticleEmitter noRow = testsupport::EmitterHead(5, 0, 0);     // a type with empty entries
    Object(0).emitters = {&a, &badType};
    Object(1).emitters = {&noRow, &b};

    m_instance.PrepareEmitters();
    m_instance.SetEmittersRenderStateByte(7);
    m_instance.AddEmittersRenderStateByte(0x102);
    m_instance.SetEmittersDrawFlag0800(1);
    EXPECT_EQ(testsupport::FakeParticleTypes::Calls(),
              (std::vector<std::string>{"3:Prepare 0", "12:Prepare 0", "3:SetByte 7", "12:SetByte 7",
                                        "3:AddWord 258", "12:AddWord 258", "3:SetFlag 1", "12:SetFlag 1"}));

    testsupport::FakeParticleTypes::Calls().clear();
    EXPECT_FALSE(m_instance.HasType23Emitter());
    testsupport::FakeParticleTypes::YesTypes() = {3};
    EXPECT_TRUE(m_instance.HasType23Emitter());
    EXPECT_EQ(testsupport::FakeParticleTypes::Calls(),
              (std::vector<std::string>{"3:Query23 0", "12:Query23 0", "3:Query23 0"}))
        << "the second walk stops at the first yes";
    EXPECT_TRUE(m_instance.HasGpuEmitter());
    EXPECT_TRUE(m_instance.HasType12Emitter());
    Object(1).emitters = {&noRow};
    EXPECT_FALSE(m_instance.HasGpuEmitter());
    EXPECT_FALSE(m_instance.HasType12Emitter());
}

TEST_F(InstanceTest, TheBindingsReadAreThoseOfTheFirstEmitterOfTheFirstObject)
{
    ASSERT_NE(Load(WithObjects({1, 2})), nullptr);
    EXPECT_EQ(m_instance.GetFirstEmitterBinding24(), nullptr);  // no emitters at all
    qmgl::CParticleEmitter first = testsupport::EmitterHead(3, 0, 0);
    qmgl::CParticleEmitter second = testsupport::EmitterHead(3, 0, 0);
    int boundA = 0, boundB = 0, other = 0;
    qmgl::DefaultSetLinkA(&first, &boundA);
    qmgl::DefaultSetLinkB(&first, &boundB);
    qmgl::DefaultSetLinkA(&second, &other);
    qmgl::DefaultSetLinkB(&second, &other);
    // Only object 1 has emitters: the first object has none, so nothing.
    Object(1).emitters = {&second};
    EXPECT_EQ(m_instance.GetFirstEmitterBinding24(), nullptr);
    EXPECT_EQ(m_instance.GetFirstEmitterBinding25(), nullptr);
    Object(0).emitters = {&first, &second};
    EXPECT_EQ(m_instance.GetFirstEmitterBinding24(), &boundA);
    EXPECT_EQ(m_instance.GetFirstEmitterBinding25(), &boundB);
}

}  // namespace
