#include "qmgl/effect/effect_handle.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/effect/effect_file.h"
#include "qmgl/effect/effect_instance.h"
#include "qmgl/effect/draw/effect_vertex_writers.h"
#include "qmgl/effect/draw/particle_draw_kinds.h"
#include "qmgl/effect/particle/particle_type_table.h"
#include "support/effect/effect_data_writer.h"
#include "support/effect/fake_effect_object.h"
#include "support/effect/fake_particle_types.h"
#include "support/recording_allocator.h"

namespace {

using qmgl::CEffectHandle;
using testsupport::EffectFileSpec;
using testsupport::EffectInstanceSpec;
using testsupport::EffectObjectSpec;
using testsupport::FakeEffectObject;

EffectFileSpec TwoInstances(uint32_t flags, bool trailer)
{
    EffectFileSpec spec;
    for (uint32_t i = 0; i < 2; ++i) {
        EffectInstanceSpec instance;
        instance.matrix[12] = static_cast<float>(i + 1);
        instance.timing.duration = 2.0f + static_cast<float>(i);
        for (uint32_t o = 0; o <= i; ++o) {
            EffectObjectSpec object;
            object.tag = 10 * (i + 1) + o;
            object.payload.assign(o + 2, static_cast<uint8_t>(o));
            instance.objects.push_back(object);
        }
        spec.instances.push_back(instance);
    }
    spec.flags = flags | (trailer ? qmgl::kEffectFileFlagTrailer : 0u);
    spec.trailer = trailer;
    return spec;
}

// Emitter records whose notify calls are counted.
int g_notifies = 0;
void CountNotify(qmgl::CParticleEmitter*)
{
    ++g_notifies;
}

class HandleTest : public ::testing::Test {
protected:
    void TearDown() override { EXPECT_EQ(allocator.LiveCount(), 0); }

    CEffectHandle* ReadBytes(const std::vector<uint8_t>& bytes)
    {
        qmgl::CByteArrayInputStream stream;
        stream.Open(bytes.data(), 0, bytes.size());
        return CEffectHandle::Read(&stream, &allocator, nullptr);
    }
    qmgl::CEffectFile* LoadFile(const std::vector<uint8_t>& bytes)
    {
        qmgl::CByteArrayInputStream stream;
        stream.Open(bytes.data(), 0, bytes.size());
        return qmgl::LoadEffectFile(&stream, &allocator);
    }

    testsupport::FakeEmitterSetScope fakes;
    testsupport::RecordingAllocator allocator;
};

// Flags, instances, objects, matrices, timing and trailer must agree.
void ExpectSameHandles(const CEffectHandle* a, const CEffectHandle* b, const std::string& what)
{
    EXPECT_EQ(a->GetFlags(), b->GetFlags()) << what;
    ASSERT_EQ(a->GetInstanceCount(), b->GetInstanceCount()) << what;
    for (uint32_t i = 0; i < a->GetInstanceCount(); ++i) {
        qmgl::CEffectInstance* x = a->GetInstance(i);
        qmgl::CEffectInstance* y = b->GetInstance(i);
        EXPECT_EQ(std::memcmp(&x->LocalMatrix(), &y->LocalMatrix(), sizeof(x->LocalMatrix())), 0) << what;
        EXPECT_EQ(x->Timing().duration, y->Timing().duration) << what;
        EXPECT_EQ(x->GetModeWord(), y->GetModeWord()) << what;
        ASSERT_EQ(x->GetObjectCount(), y->GetObjectCount()) << what;
        for (uint32_t o = 0; o < x->GetObjectCount(); ++o) {
            auto* p = static_cast<FakeEffectObject*>(x->GetObject(o));
            auto* q = static_cast<FakeEffectObject*>(y->GetObject(o));
            EXPECT_EQ(p->tag, q->tag) << what;
            EXPECT_EQ(p->payload, q->payload) << what;
            EXPECT_EQ(q->GetInstance(), y) << what;
        }
    }
    ASSERT_EQ(a->GetTrailer() != nullptr, b->GetTrailer() != nullptr) << what;
    if (a->GetTrailer() != nullptr) {
        EXPECT_EQ(std::memcmp(a->GetTrailer(), b->GetTrailer(), 32), 0) << what;
    }
}

TEST_F(HandleTest, ReadBuildAndCloneOfOneFileAreEqual)
{
    // Header flag bits 16-21 become handle bits 0-5.
    const std::vector<uint8_t> bytes = testsupport::BuildEffectFile(TwoInstances(0x2B0000, true));
    CEffectHandle* read = ReadBytes(bytes);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetReferenceCount(), 1);
    EXPECT_EQ(read->GetFlags(), 0x2Bu);
    ASSERT_EQ(read->GetInstanceCount(), 2u);
    EXPECT_EQ(read->GetInstance(1)->GetObjectCount(), 2u);
    EXPECT_EQ(read->GetInstance(1)->LocalMatrix().r[3].x, 2.0f);
    ASSERT_NE(read->GetTrailer(), nullptr);
    float first = 0.0f;
    std::memcpy(&first, read->GetTrailer(), 4);
    EXPECT_EQ(first, 1.0f);

    qmgl::CEffectFile* file = LoadFile(bytes);
    ASSERT_NE(file, nullptr);
    CEffectHandle* built = CEffectHandle::Build(file, &allocator, nullptr);
    ASSERT_NE(built, nullptr);
    ExpectSameHandles(read, built, "built");

    CEffectHandle* clone = CEffectHandle::Clone(built, &allocator, nullptr);
    ASSERT_NE(clone, nullptr);
    ExpectSameHandles(built, clone, "clone");
    EXPECT_NE(clone->GetTrailer(), built->GetTrailer());

    clone->ReleaseReference();
    built->ReleaseReference();
    read->ReleaseReference();
    file->ReleaseReference();
}

TEST_F(HandleTest, EveryShortReadFailsWithNothingLeft)
{
    const std::vector<uint8_t> bytes = testsupport::BuildEffectFile(TwoInstances(0, true));
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        const std::vector<uint8_t> shorter(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut));
        CEffectHandle* handle = ReadBytes(shorter);
        EXPECT_EQ(handle, nullptr) << "cut at " << cut;
        if (handle != nullptr)
            handle->ReleaseReference();
        ASSERT_EQ(allocator.LiveCount(), 0) << "cut at " << cut;
    }
}

TEST_F(HandleTest, BadHeadersAreRefused)
{
    struct Case {
        const char* name;
        uint32_t count;
        uint32_t firstOffset;
    };
    // The first offset must lie past the offset table: an offset below 24
    // would make the skip in front of the first instance wrap around.
    const Case cases[] = {
        {"no instances", 0, 0},
        {"first offset inside the header", 1, 8},
        {"first offset inside the offset table", 2, 24},
        {"a count no file can hold", 0x40000000, 0},
    };
    const std::vector<uint8_t> good = testsupport::BuildEffectFile(TwoInstances(0, false));
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = good;
        std::memcpy(&bytes[16], &c.count, 4);
        if (c.firstOffset != 0)
            std::memcpy(&bytes[20], &c.firstOffset, 4);
        EXPECT_EQ(ReadBytes(bytes), nullptr) << c.name;
        qmgl::CEffectFile* file = LoadFile(bytes);
        if (file != nullptr) {
            EXPECT_EQ(CEffectHandle::Build(file, &allocator, nullptr), nullptr) << c.name;
            file->ReleaseReference();
        }
        EXPECT_EQ(allocator.LiveCount(), 0) << c.name;
    }
}

TEST_F(HandleTest, FailedAllocationsAndClonesLeaveNothing)
{
    const std::vector<uint8_t> bytes = testsupport::BuildEffectFile(TwoInstances(0, true));
    for (int32_t passes = 0; passes < 12; ++passes) {
        allocator.FailAfter(passes, 1);
        CEffectHandle* handle = ReadBytes(bytes);
        allocator.FailNext(0);
        if (handle != nullptr)
            handle->ReleaseReference();
        EXPECT_EQ(allocator.LiveCount(), 0) << "allocation " << passes;
    }
    CEffectHandle* prototype = ReadBytes(bytes);
    ASSERT_NE(prototype, nullptr);
    static_cast<FakeEffectObject*>(prototype->GetInstance(1)->GetObject(1))->failClone = true;
    EXPECT_EQ(CEffectHandle::Clone(prototype, &allocator, nullptr), nullptr);
    prototype->ReleaseReference();
}

TEST_F(HandleTest, DestroyTearsTheObjectsDownInOrder)
{
    const std::vector<uint8_t> bytes = testsupport::BuildEffectFile(TwoInstances(0, false));
    CEffectHandle* handle = ReadBytes(bytes);
    ASSERT_NE(handle, nullptr);
    FakeEffectObject::Log().clear();
    handle->ReleaseReference();
    const std::vector<std::string>& log = FakeEffectObject::Log();
    ASSERT_FALSE(log.empty());
    // Draw contexts are unbound before any object is released.
    EXPECT_NE(log.front().find("BindDrawContext"), std::string::npos) << log.front();
    EXPECT_NE(log.back().find("Destroy"), std::string::npos) << log.back();
}

TEST_F(HandleTest, HeaderBitZeroSkipsTheNotify)
{
    testsupport::ParticleTypeTableScope table;
    qmgl::ParticleTypeTable[0][qmgl::kParticleTypePrepare] = reinterpret_cast<qmgl::ParticleTypeOperation>(&CountNotify);
    qmgl::CParticleEmitter emitter = testsupport::EmitterHead(0, 0, 1);
    for (uint32_t flags : {0u, 1u}) {
        CEffectHandle* handle = ReadBytes(testsupport::BuildEffectFile(TwoInstances(flags, false)));
        ASSERT_NE(handle, nullptr);
        EXPECT_EQ((handle->GetFlags() & qmgl::kEffectHandleFlagSkipNotify) != 0, flags == 1);
        static_cast<FakeEffectObject*>(handle->GetInstance(0)->GetObject(0))->emitters.push_back(&emitter);
        g_notifies = 0;
        handle->NotifyEmitters();
        EXPECT_EQ(g_notifies, flags == 1 ? 0 : 1) << "flags " << flags;
        // SetSkipNotify(false) never clears the bit.
        handle->SetSkipNotify(false);
        EXPECT_EQ((handle->GetFlags() & qmgl::kEffectHandleFlagSkipNotify) != 0, flags == 1);
        static_cast<FakeEffectObject*>(handle->GetInstance(0)->GetObject(0))->emitters.clear();
        handle->ReleaseReference();
    }
}

TEST_F(HandleTest, GpuFlagsFollowTheEmitters)
{
    CEffectHandle* handle = ReadBytes(testsupport::BuildEffectFile(TwoInstances(0, false)));
    ASSERT_NE(handle, nullptr);
    qmgl::CParticleEmitter gpu = testsupport::EmitterHead(12, qmgl::kEmitterFlagGpu, 1);
    static_cast<FakeEffectObject*>(handle->GetInstance(1)->GetObject(1))->emitters.push_back(&gpu);
    handle->RefreshGpuSimulatedFlag();
    handle->RefreshType12Flag();
    EXPECT_EQ(handle->GetFlags() & (qmgl::kEffectHandleFlagGpuSimulated | qmgl::kEffectHandleFlagType12),
              qmgl::kEffectHandleFlagGpuSimulated | qmgl::kEffectHandleFlagType12);
    handle->SetFlagBits45(2);
    EXPECT_EQ(handle->GetFlags() & 0x30u, 0x20u);
    static_cast<FakeEffectObject*>(handle->GetInstance(1)->GetObject(1))->emitters.clear();
    handle->RefreshGpuSimulatedFlag();
    EXPECT_EQ(handle->GetFlags() & qmgl::kEffectHandleFlagGpuSimulated, 0u);
    handle->ReleaseReference();
}

TEST_F(HandleTest, ReloadRefillsInstancesAndKeepsFlagsAndSteps)
{
    EffectFileSpec empty;
    empty.instances.resize(2);
    empty.flags = 0x30000;
    CEffectHandle* handle = ReadBytes(testsupport::BuildEffectFile(empty));
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(handle->GetInstance(1)->GetObjectCount(), 0u);
    handle->PushTimeStep(0.25f);
    const uint32_t flags = handle->GetFlags();

    const std::vector<uint8_t> full = testsupport::BuildEffectFile(TwoInstances(0x3F0000, true));
    qmgl::CEffectFile* file = LoadFile(full);
    ASSERT_NE(file, nullptr);
    ASSERT_TRUE(handle->ReloadFromData(file, nullptr));
    EXPECT_EQ(handle->GetInstance(1)->GetObjectCount(), 2u);
    EXPECT_NE(handle->GetTrailer(), nullptr);
    EXPECT_EQ(handle->GetFlags(), flags);
    EXPECT_EQ(handle->GetPendingSteps(), 1u);
    // A handle that has a trailer is not refilled: its trailer would be lost.
    EXPECT_FALSE(handle->ReloadFromData(file, nullptr));
    handle->ReleaseReference();

    // The stream form, behind the header; a count other than the handle's is refused.
    handle = ReadBytes(testsupport::BuildEffectFile(empty));
    ASSERT_NE(handle, nullptr);
    qmgl::CByteArrayInputStream stream;
    stream.Open(full.data(), 0, full.size());
    qmgl::S_EFFECT_FILE_HEADER header;
    ASSERT_EQ(stream.Read(&header, 0, sizeof(header)), sizeof(header));
    qmgl::S_EFFECT_FILE_HEADER wrong = header;
    wrong.count = 3;
    EXPECT_FALSE(handle->ReloadFromStream(&stream, nullptr, wrong));
    stream.Seek(sizeof(header));
    ASSERT_TRUE(handle->ReloadFromStream(&stream, nullptr, header));
    EXPECT_EQ(handle->GetInstance(0)->GetObjectCount(), 1u);
    EXPECT_NE(handle->GetTrailer(), nullptr);
    handle->ReleaseReference();
    file->ReleaseReference();
}

// Stamps given to each emitter's SyncStamp, as "<type>:<stamp>".
std::vector<std::string> g_stamps;
void RecordStamp(qmgl::CParticleEmitter* emitter, uint32_t stamp)
{
    g_stamps.push_back(std::to_string(emitter->typeIndex) + ":" + std::to_string(stamp));
}

TEST_F(HandleTest, StampsAndCountsReachEveryEmitterAndObjectOfEveryInstance)
{
    CEffectHandle* handle = ReadBytes(testsupport::BuildEffectFile(TwoInstances(0, false)));
    ASSERT_NE(handle, nullptr);
    testsupport::ParticleTypeTableScope table;
    for (int32_t type : {0, 12})
        qmgl::ParticleTypeTable[type][qmgl::kParticleTypeSyncStamp] =
            reinterpret_cast<qmgl::ParticleTypeOperation>(&RecordStamp);
    // Instance 0 has one object, instance 1 two.
    auto object = [&](uint32_t instance, uint32_t index) {
        return static_cast<FakeEffectObject*>(handle->GetInstance(instance)->GetObject(index));
    };
    qmgl::CParticleEmitter cpu = testsupport::EmitterHead(0, 0, 50);  // no chunks: 0 particles
    qmgl::CParticleEmitter gpu = testsupport::EmitterHead(12, qmgl::kEmitterFlagGpu, 40);
    qmgl::CParticleEmitter noRow = testsupport::EmitterHead(5, qmgl::kEmitterFlagGpu, 2);
    object(0, 0)->emitters = {&cpu};
    object(1, 1)->emitters = {&gpu, &noRow};
    object(0, 0)->itemCounts[0] = 3;
    object(1, 0)->itemCounts[0] = 4;
    object(1, 1)->itemCounts[1] = 5;
    object(1, 1)->itemCounts[2] = 6;

    g_stamps.clear();
    handle->BroadcastSyncStamp(9);
    EXPECT_EQ(g_stamps, (std::vector<std::string>{"0:9", "12:9"})) << "type 5 keeps its default: no stamp";
    EXPECT_EQ(handle->CountEmitterItems(), 7u);
    EXPECT_EQ(handle->CountTypeA(), 5u);
    EXPECT_EQ(handle->CountTypeB(), 6u);
    EXPECT_EQ(handle->CountParticles(), 42u) << "GPU emitters count their capacity";
    // Draw kinds: the heads have no template image and add none; an emitter
    // of the second instance with one adds the kind of its draw mode.
    struct alignas(16) Drawn {
        qmgl::CParticleEmitter record;
        uint8_t image[64];
    } drawn{};
    drawn.record = testsupport::EmitterHead(0);
    drawn.record.paramsOffset = static_cast<int32_t>(reinterpret_cast<uint8_t*>(drawn.image) -
                                                     reinterpret_cast<uint8_t*>(&drawn.record.paramsOffset));
    drawn.image[qmgl::kTemplateVertexWordAt] = 9;
    object(1, 0)->emitters = {&drawn.record};
    uint32_t kinds[qmgl::kDrawKindCollectWords] = {};
    handle->CollectDrawKinds(kinds);
    uint32_t expected[qmgl::kDrawKindCollectWords] = {};
    qmgl::AddParticleDrawKind(expected, qmgl::GetEffectTechnique(9));
    for (uint32_t w = 0; w < qmgl::kDrawKindCollectWords; ++w)
        EXPECT_EQ(kinds[w], expected[w]) << "word " << w;
    object(1, 0)->emitters.clear();

    object(0, 0)->emitters.clear();
    object(1, 1)->emitters.clear();
    handle->ReleaseReference();
}

class RingTest : public HandleTest {
protected:
    void SetUp() override
    {
        handle = ReadBytes(testsupport::BuildEffectFile(TwoInstances(0, false)));
        ASSERT_NE(handle, nullptr);
    }
    void TearDown() override
    {
        if (handle != nullptr)
            handle->ReleaseReference();
        HandleTest::TearDown();
    }
    std::vector<float> Taken() const
    {
        std::vector<float> steps;
        for (uint32_t i = 0; i < handle->GetTakenCount(); ++i)
            steps.push_back(handle->GetTakenStep(i));
        return steps;
    }
    CEffectHandle* handle = nullptr;
};

TEST_F(RingTest, AFullRingMergesItsOldestSteps)
{
    for (float dt : {1.0f, 2.0f, 3.0f, 4.0f, 5.0f})
        handle->PushTimeStep(dt);
    EXPECT_EQ(handle->GetPendingSteps(), 5u);
    std::vector<float> ring;
    for (uint32_t k = 0; k < 4; ++k)
        ring.push_back(handle->GetRingSlot((handle->GetReadIndex() + k) % 4));
    EXPECT_EQ(ring, (std::vector<float>{3, 3, 4, 5}));
    EXPECT_EQ(handle->TakeTimeSteps(), 4u);
    EXPECT_EQ(Taken(), (std::vector<float>{3, 3, 4, 5}));
}

TEST_F(RingTest, AFullRingMergesAfterACommitToo)
{
    // One committed step, then pending steps fill the ring.
    handle->PushTimeStep(1.0f);
    handle->CommitTimeSteps();
    for (float dt : {2.0f, 3.0f, 4.0f, 5.0f, 6.0f})
        handle->PushTimeStep(dt);
    handle->CommitTimeSteps();
    handle->TakeTimeSteps();
    float sum = 0.0f;
    for (float step : Taken())
        sum += step;
    EXPECT_EQ(handle->GetTakenCount(), 4u);
    EXPECT_EQ(sum, 21.0f);
    EXPECT_EQ(Taken().front(), 1.0f);
}

TEST_F(RingTest, CommittedStepsAreTakenOnce)
{
    handle->PushTimeStep(0.016f);
    EXPECT_EQ(handle->PushTimeStep(0.016f), 2u);
    EXPECT_EQ(handle->CommitTimeSteps(), 2u);
    EXPECT_EQ(handle->TakeTimeSteps(), 2u);
    EXPECT_EQ(Taken(), (std::vector<float>{0.016f, 0.016f}));
    EXPECT_EQ(handle->TakeTimeSteps(), 0u);
    // Pending steps wait for their commit.
    handle->PushTimeStep(0.5f);
    EXPECT_EQ(handle->TakeTimeSteps(), 0u);
    handle->CommitTimeSteps();
    EXPECT_EQ(handle->TakeTimeSteps(), 1u);
    handle->ResetTimeSteps();
    EXPECT_EQ(handle->GetTakenCount(), 0u);
}

TEST_F(RingTest, AModeChangeReachesTheRenderSideAfterCommitAndTake)
{
    qmgl::CEffectInstance* instance = handle->GetInstance(0);
    handle->CommitForDraw();
    handle->TakeTimeSteps();
    EXPECT_EQ(instance->GetDrawLatch(), qmgl::kEffectModeShown);
    handle->SetInstanceMode(false);
    EXPECT_FALSE(handle->IsAnyInstanceShown());
    handle->TakeTimeSteps();
    EXPECT_EQ(instance->GetDrawLatch(), qmgl::kEffectModeShown);
    handle->CommitForDraw();
    EXPECT_EQ(instance->GetUpdateLatch(), qmgl::kEffectModeHidden);
    EXPECT_EQ(instance->GetDrawLatch(), qmgl::kEffectModeShown);
    // The take without the latch leaves the render side as it was.
    handle->TakeTimeStepsOnly();
    EXPECT_EQ(instance->GetDrawLatch(), qmgl::kEffectModeShown);
    handle->TakeTimeSteps();
    EXPECT_EQ(instance->GetDrawLatch(), qmgl::kEffectModeHidden);
    handle->SetInstanceMode(true);
    EXPECT_TRUE(handle->IsAnyInstanceShown());
}

TEST_F(RingTest, DetachParentClearsOnlyMatchingInstances)
{
    qmgl::CEffectInstance* parent = handle->GetInstance(0);
    handle->GetInstance(1)->SetAttachTarget(parent, 4);
    int unrelated = 0;
    EXPECT_FALSE(handle->DetachParent(&unrelated));
    EXPECT_EQ(handle->GetInstance(1)->GetAttachTarget(), parent);
    EXPECT_TRUE(handle->DetachParent(parent));
    EXPECT_EQ(handle->GetInstance(1)->GetAttachTarget(), nullptr);
}

TEST_F(RingTest, VolumeFieldScalesEachAxisAndKeepsTheMinimumW)
{
    const float minimum[4] = {0, 0, 0, 7};
    const float maximum[4] = {2, 4, 0, 1};
    handle->SetVolumeField(0, 0x1234, nullptr, minimum, maximum);
    float scale[4];
    float offset[4];
    EXPECT_EQ(handle->GetVolumeField(0, scale, offset), 0x1234u);
    const float expectedScale[4] = {0.5f, 0.25f, 0.0f, 1.0f};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(scale[i], expectedScale[i]) << i;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(offset[i], 0.0f) << i;
        EXPECT_TRUE(std::signbit(offset[i])) << i;
    }
    EXPECT_EQ(offset[3], 7.0f);
    // The GPU update passes read the same values from the handle's record.
    const qmgl::S_GPU_VOLUME_FIELD* record = handle->GetVolumeFieldRecord();
    EXPECT_EQ(record->key, 0x1234u);
    EXPECT_EQ(record->texture, nullptr);
    EXPECT_EQ(std::memcmp(record->scale, scale, sizeof(scale)), 0);
    EXPECT_EQ(std::memcmp(record->offset, offset, sizeof(offset)), 0);
}

TEST_F(RingTest, ListLinksAndTexturePackReferences)
{
    CEffectHandle* other = CEffectHandle::Clone(handle, &allocator, nullptr);
    ASSERT_NE(other, nullptr);
    CEffectHandle* third = CEffectHandle::Clone(handle, &allocator, nullptr);
    ASSERT_NE(third, nullptr);
    other->InsertAfter(handle);
    third->InsertBefore(other);
    EXPECT_EQ(handle->GetNext(), third);
    EXPECT_EQ(third->GetNext(), other);
    EXPECT_EQ(other->GetPrevious(), third);
    // Destroying the middle one unlinks it.
    third->ReleaseReference();
    EXPECT_EQ(handle->GetNext(), other);
    EXPECT_EQ(other->GetPrevious(), handle);
    other->ReleaseReference();
    EXPECT_EQ(handle->GetNext(), nullptr);
}

TEST_F(RingTest, SetModelReachesEveryObjectUnderTheHandleLock)
{
    std::atomic<int32_t> word{0};
    qmgl::SetEffectHandleLock(&word);
    auto* model = reinterpret_cast<qmgl::CEffectModel*>(&word);
    handle->SetModel(model);
    for (uint32_t i = 0; i < handle->GetInstanceCount(); ++i) {
        for (uint32_t o = 0; o < handle->GetInstance(i)->GetObjectCount(); ++o)
            EXPECT_EQ(static_cast<FakeEffectObject*>(handle->GetInstance(i)->GetObject(o))->model, model);
    }
    // The lock was given back.
    EXPECT_EQ(word.load(), 0);
    handle->SetModel(nullptr);
    EXPECT_EQ(static_cast<FakeEffectObject*>(handle->GetInstance(1)->GetObject(1))->model, nullptr);
    qmgl::SetEffectHandleLock(nullptr);
}

TEST_F(RingTest, OnePusherAndOneTakerLoseNoTime)
{
    constexpr int kSteps = 100000;
    // Whole numbers: every merged and taken sum stays exact.
    std::thread pusher([this] {
        for (int i = 0; i < kSteps; ++i) {
            handle->PushTimeStep(static_cast<float>(i % 3 + 1));
            handle->CommitTimeSteps();
        }
    });
    double taken = 0.0;
    for (int i = 0; i < kSteps; ++i) {
        const uint32_t count = handle->TakeTimeStepsOnly();
        for (uint32_t k = 0; k < count; ++k)
            taken += handle->GetTakenStep(k);
    }
    pusher.join();
    handle->CommitTimeSteps();
    const uint32_t count = handle->TakeTimeStepsOnly();
    for (uint32_t k = 0; k < count; ++k)
        taken += handle->GetTakenStep(k);
    double pushed = 0.0;
    for (int i = 0; i < kSteps; ++i)
        pushed += i % 3 + 1;
    EXPECT_EQ(taken, pushed);
}

}  // namespace
