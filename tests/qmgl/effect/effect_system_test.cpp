#include "qmgl/effect/effect_system.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/device/device_test_rig.h"
#include "qmgl/effect/emitter/effect_emitter_set.h"
#include "qmgl/effect/effect_handle.h"
#include "qmgl/effect/effect_instance.h"
#include "qmgl/effect/effect_object_factory.h"
#include "qmgl/effect/draw/effect_vertex_writers.h"
#include "qmgl/effect/particle/models/gpu_particle_manager.h"
#include "qmgl/effect/emitter/particle_generator.h"
#include "qmgl/effect/particle/models/particle_model_service.h"
#include "support/effect/effect_data_writer.h"
#include "support/effect/effect_system_stand_ins.h"
#include "support/effect/fake_effect_object.h"
#include "support/recording_allocator.h"
#include "support/effect/counting_collision_provider.h"
#include "qmgl/effect/physics/particle_collider.h"

namespace {

using qmgl::CEffectSystem;
using qmgl::CEffectSystemDesc;
using testsupport::FakeEffectObject;
using testsupport::StandInCounters;
using qmgl::CEffectRenderQueue;

class EffectSystemTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        EXPECT_EQ(CEffectSystem::GetLiveCount(), 0);
        EXPECT_EQ(qmgl::ParticleModelService::Get(), nullptr);
        EXPECT_EQ(qmgl::CGpuEmitterRegistry::Get(), nullptr);
        EXPECT_EQ(StandInCounters().shadersLive, 0);
        EXPECT_EQ(allocator.LiveCount(), 0);
    }
    CEffectSystem* Make(uint32_t pool, bool gpu)
    {
        CEffectSystemDesc desc;
        desc.particleWorkPoolSize = pool;
        desc.useGpuParticles = gpu ? 1 : 0;
        return CEffectSystem::Create(rig.device, &desc, &allocator);
    }
    CEffectRenderQueue* MakeQueue(CEffectSystem* system)
    {
        return system->CreateDrawQueue(4096, 256, 2, nullptr, 0, nullptr);
    }

    devicetest::DeviceRig rig;
    testsupport::EffectSystemServicesScope services;
    testsupport::FakeEmitterSetScope fakes;
    testsupport::RecordingAllocator allocator;
};

std::vector<uint8_t> OneInstanceFile()
{
    testsupport::EffectFileSpec spec;
    testsupport::EffectInstanceSpec instance;
    testsupport::EffectObjectSpec object;
    object.tag = 7;
    instance.objects.push_back(object);
    spec.instances.push_back(instance);
    spec.instances.push_back(instance);
    return testsupport::BuildEffectFile(spec);
}

TEST_F(EffectSystemTest, WithoutPoolAndGpuParticlesHandlesStillWork)
{
    CEffectSystem* system = Make(0, false);
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(CEffectSystem::GetLiveCount(), 1);
    EXPECT_EQ(system->GetWorkPool(), nullptr);
    EXPECT_EQ(system->GetGpuParticleManager(), nullptr);
    EXPECT_EQ(StandInCounters().initializations, 1);
    EXPECT_NE(qmgl::ParticleModelService::Get(), nullptr);
    const std::vector<uint8_t> bytes = OneInstanceFile();
    qmgl::CByteArrayInputStream stream;
    stream.Open(bytes.data(), 0, bytes.size());
    qmgl::CEffectHandle* handle = system->CreateEffectHandleFromStream(&stream, nullptr, &allocator);
    ASSERT_NE(handle, nullptr);
    for (uint32_t i = 0; i < handle->GetInstanceCount(); ++i) {
        EXPECT_EQ(handle->GetInstance(i)->GetContext(1), static_cast<qmgl::IModelAttachment*>(system->GetCamera()));
        EXPECT_EQ(handle->GetInstance(i)->GetContext(0), static_cast<qmgl::IModelAttachment*>(handle->GetInstance(i)));
    }
    qmgl::CEffectHandle* clone = system->CreateEffectHandle(handle, &allocator);
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->GetInstance(1)->GetContext(1), static_cast<qmgl::IModelAttachment*>(system->GetCamera()));
    clone->ReleaseReference();
    handle->ReleaseReference();
    qmgl::CSafeResource::Release(system);
    EXPECT_EQ(StandInCounters().teardowns, 1);
}

// Creation fills the draw-kind masks the handles test against, with no
// service installed for it: A holds the kinds whose pass reads the scene
// depth, B those that read the scene copy, C the drawing kinds that read
// neither.
TEST_F(EffectSystemTest, CreationFillsTheDrawKindMasksByWhatEachKindsPassReads)
{
    qmgl::SetEffectSystemServices(nullptr);
    CEffectSystem* system = Make(0, false);
    ASSERT_NE(system, nullptr);
    struct Case {
        uint32_t kind;
        bool a, b, c;
    };
    const Case cases[] = {
        {17, true, false, false},  {28, true, false, false},  {258, true, false, false},
        {29, false, true, false},  {34, false, true, false},  {133, false, true, false},
        {35, true, true, false},   {142, true, true, false},  {1, false, false, true},
        {33, false, false, true},  {255, false, false, true}, {0, false, false, false},
    };
    for (const Case& c : cases) {
        uint32_t mask[9] = {};
        mask[c.kind / 32] = 1u << (c.kind % 32);
        EXPECT_EQ(qmgl::CEffectHandle::UsesDrawKindsA(mask), c.a) << c.kind;
        EXPECT_EQ(qmgl::CEffectHandle::UsesDrawKindsB(mask), c.b) << c.kind;
        EXPECT_EQ(qmgl::CEffectHandle::UsesDrawKindsC(mask), c.c) << c.kind;
    }
    const uint32_t none[9] = {};
    EXPECT_FALSE(qmgl::CEffectHandle::UsesDrawKindsA(none) || qmgl::CEffectHandle::UsesDrawKindsB(none) ||
                 qmgl::CEffectHandle::UsesDrawKindsC(none));
    qmgl::CSafeResource::Release(system);
}

TEST_F(EffectSystemTest, TheDefaultCameraLooksDownZ)
{
    CEffectSystem* system = Make(1000, true);
    ASSERT_NE(system, nullptr);
    // The work pool is rounded up to a power of two of at least 1,024 bytes.
    EXPECT_NE(system->GetWorkPool(), nullptr);
    const auto* record = reinterpret_cast<const uint8_t*>(system->GetCamera());
    float nearDistance = 0.0f;
    float farDistance = 0.0f;
    std::memcpy(&nearDistance, record + qmgl::kCameraRecordNearOffset, 4);
    std::memcpy(&farDistance, record + qmgl::kCameraRecordFarOffset, 4);
    EXPECT_EQ(nearDistance, 1.0f);
    EXPECT_EQ(farDistance, 10.0f);
    EXPECT_EQ(system->GetCamera()->target.z, 1.0f);
    EXPECT_EQ(system->GetCamera()->fieldOfView, qmgl::kEffectCameraFieldOfView);
    // The GPU manager takes the view only once it has a depth texture.
    system->SetGpuParticleView(system->GetCamera());
    EXPECT_EQ(system->GetGpuParticleManager()->GetDepthDecode().w, 0.0f);
    struct Texture final : qmgl::CResource {
        void Destroy() override { destroyed = true; }
        bool destroyed = false;
    } depth, normal;
    depth.SetReferenceCount(1);
    normal.SetReferenceCount(1);
    system->SetGpuParticleSceneTextures(&depth, &normal, 3, 28);
    EXPECT_EQ(depth.GetReferenceCount(), 2);
    system->SetGpuParticleView(system->GetCamera());
    // Depth format 3 decodes with (1/far - 1/near, 0, 0, 1/near).
    EXPECT_FLOAT_EQ(system->GetGpuParticleManager()->GetDepthDecode().x, 0.1f - 1.0f);
    EXPECT_FLOAT_EQ(system->GetGpuParticleManager()->GetDepthDecode().w, 1.0f);
    EXPECT_EQ(system->GetGpuParticleManager()->GetDepthFormat(), 3u);
    qmgl::CSafeResource::Release(system);
    EXPECT_EQ(depth.GetReferenceCount(), 1);
    EXPECT_EQ(normal.GetReferenceCount(), 1);
}

TEST_F(EffectSystemTest, AFailureAtAnyCreationStepLeavesNothing)
{
    // Every allocation of the system's allocator fails once in turn: the
    // object, the model service, the default shader, the pool, the GPU manager.
    int32_t failures = 0;
    for (int32_t passes = 0; passes < 8; ++passes) {
        allocator.FailAfter(passes, 1);
        CEffectSystem* system = Make(4096, true);
        allocator.FailNext(0);
        if (system == nullptr) {
            ++failures;
        } else {
            qmgl::CSafeResource::Release(system);
        }
        EXPECT_EQ(CEffectSystem::GetLiveCount(), 0) << "allocation " << passes;
        EXPECT_EQ(allocator.LiveCount(), 0) << "allocation " << passes;
        EXPECT_EQ(StandInCounters().shadersLive, 0) << "allocation " << passes;
        EXPECT_EQ(qmgl::ParticleModelService::Get(), nullptr) << "allocation " << passes;
    }
    EXPECT_GE(failures, 4);

    StandInCounters().failInitialize = true;
    EXPECT_EQ(Make(0, false), nullptr);
    StandInCounters().failInitialize = false;
    EXPECT_EQ(StandInCounters().shadersLive, 0);

    // The device side of the draw context fails: the system is not made and
    // the device's allocator is back at its baseline.
    const int32_t deviceBaseline = rig.allocator.LiveCount();
    int32_t deviceFailures = 0;
    for (int32_t passes = 0; passes < 16; ++passes) {
        rig.allocator.FailAfter(passes, 1);
        CEffectSystem* system = Make(0, false);
        rig.allocator.FailNext(0);
        if (system == nullptr)
            ++deviceFailures;
        else
            qmgl::CSafeResource::Release(system);
        EXPECT_EQ(CEffectSystem::GetLiveCount(), 0) << "device allocation " << passes;
        EXPECT_EQ(rig.allocator.LiveCount(), deviceBaseline) << "device allocation " << passes;
        EXPECT_EQ(StandInCounters().shadersLive, 0) << "device allocation " << passes;
    }
    EXPECT_GE(deviceFailures, 2) << "the white texture and a vertex format";

    // Without services the system draws with the built-in default shader and makes real queues.
    qmgl::SetEffectSystemServices(nullptr);
    CEffectSystem* bare = Make(0, false);
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->GetDrawContext()->GetDefaultShader(), &bare->GetDrawContext()->BuiltinShader());
    EXPECT_NE(bare->GetDrawContext()->BuiltinShader().GetVertexProgram(), nullptr);
    CEffectRenderQueue* real = bare->CreateDrawQueue(16, 16, 2, nullptr, 0, nullptr);
    ASSERT_NE(real, nullptr);
    EXPECT_EQ(real->GetSlotCount(), 2u);
    qmgl::CSafeResource::Release(real);
    qmgl::CSafeResource::Release(bare);
    EXPECT_EQ(CEffectSystem::Create(nullptr, nullptr, &allocator), nullptr);
}

TEST_F(EffectSystemTest, TheEmbeddedDrawContextHoldsTheDeviceUntilTheSystemGoes)
{
    const int32_t deviceReferences = rig.device->GetReferenceCount();
    const int32_t deviceBaseline = rig.allocator.LiveCount();
    CEffectSystem* system = Make(0, false);
    ASSERT_NE(system, nullptr);
    qmgl::CEffectDrawContext* context = system->GetDrawContext();
    EXPECT_EQ(system->GetRenderer(), context);
    EXPECT_EQ(context->GetDevice(), rig.device);
    EXPECT_EQ(rig.device->GetReferenceCount(), deviceReferences + 1);
    EXPECT_NE(context->GetWhiteTexture(), nullptr);
    EXPECT_NE(context->GetFormatA(), nullptr);
    EXPECT_NE(context->GetFormatB2(), nullptr);
    EXPECT_NE(context->GetDefaultShader(), nullptr);
    EXPECT_EQ(StandInCounters().initializations, 1);
    // The recorder writes into the context's own head.
    EXPECT_EQ(&context->Recorder().VertexContext(), static_cast<qmgl::CEffectVertexContext*>(context));
    EXPECT_EQ(context->writerTable, qmgl::GetEffectVertexWriterTable());
    qmgl::CSafeResource::Release(system);
    EXPECT_EQ(StandInCounters().teardowns, 1);
    EXPECT_EQ(rig.device->GetReferenceCount(), deviceReferences);
    EXPECT_EQ(rig.allocator.LiveCount(), deviceBaseline);
}

TEST_F(EffectSystemTest, AFailedGpuManagerLeavesTheLiveCount)
{
    CEffectSystem* other = Make(0, false);
    ASSERT_NE(other, nullptr);
    // The object, the default shader and the pool are three allocations: the fourth
    // is the GPU manager's.
    allocator.FailAfter(3, 1);
    CEffectSystem* without = Make(2048, false);
    ASSERT_NE(without, nullptr);
    qmgl::CSafeResource::Release(without);
    allocator.FailAfter(3, 1);
    EXPECT_EQ(Make(2048, true), nullptr);
    allocator.FailNext(0);
    EXPECT_EQ(CEffectSystem::GetLiveCount(), 1);
    EXPECT_NE(qmgl::ParticleModelService::Get(), nullptr);
    qmgl::CSafeResource::Release(other);
}

TEST_F(EffectSystemTest, OnlyTheLastSystemGivesTheSharedServicesBack)
{
    CEffectSystem* first = Make(0, true);
    CEffectSystem* second = Make(0, true);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // GPU emitters make the registry on first use.
    ASSERT_NE(qmgl::CGpuEmitterRegistry::Acquire(), nullptr);
    EXPECT_EQ(CEffectSystem::GetLiveCount(), 2);
    qmgl::CSafeResource::Release(first);
    EXPECT_NE(qmgl::CGpuEmitterRegistry::Get(), nullptr);
    EXPECT_NE(qmgl::ParticleModelService::Get(), nullptr);
    qmgl::CSafeResource::Release(second);
    EXPECT_EQ(qmgl::CGpuEmitterRegistry::Get(), nullptr);
    EXPECT_EQ(qmgl::ParticleModelService::Get(), nullptr);
}

TEST_F(EffectSystemTest, QueuesAreMadeBegunAndDrawnThroughTheSystem)
{
    CEffectSystem* system = Make(0, false);
    ASSERT_NE(system, nullptr);
    CEffectRenderQueue* queue = MakeQueue(system);
    ASSERT_NE(queue, nullptr);
    EXPECT_EQ(StandInCounters().lastVertexCapacity, 1024u);
    qmgl::CCamera view;
    view.Setup(Math::Vector4{0, 0, 0, 1}, Math::Vector4{0, 0, 1, 1}, Math::Vector4{0, 1, 0, 0}, 0.0f, 0.8f, 1.0f,
               1000.0f, 1.0f, 1.0f);
    const qmgl::S_CAMERA& camera = view.Parameters();

    EXPECT_FALSE(system->BeginDrawQueue(nullptr, &camera, nullptr, nullptr));
    EXPECT_FALSE(system->BeginDrawQueue(queue, nullptr, nullptr, nullptr));
    EXPECT_TRUE(system->BeginRenderFrame(queue, &camera, nullptr, nullptr));
    EXPECT_EQ(system->GetCurrentDrawQueue(), queue);
    EXPECT_EQ(queue->GetReferenceCount(), 2);
    // A queue with its frame still open refuses a second begin.
    EXPECT_EQ(system->BeginDrawQueueMode(4, queue, &camera, nullptr, nullptr), nullptr);
    EXPECT_EQ(queue->GetReferenceCount(), 2);
    queue->EndFrame(system->GetDrawContext());
    EXPECT_EQ(queue->GetSlotState(queue->GetUpdateSlot()), qmgl::kEffectSlotReady);
    // Open count 4: only the fourth end closes the frame.
    EXPECT_EQ(system->BeginDrawQueueMode(4, queue, &camera, nullptr, nullptr), queue);
    for (int n = 0; n < 3; ++n)
        queue->EndFrame(system->GetDrawContext());
    EXPECT_EQ(queue->GetSlotState(queue->GetUpdateSlot()), qmgl::kEffectSlotFilling);
    queue->EndFrame(system->GetDrawContext());
    EXPECT_EQ(queue->GetSlotState(queue->GetUpdateSlot()), qmgl::kEffectSlotReady);

    struct DrawCase {
        const char* name;
        void (*call)(CEffectSystem*, CEffectRenderQueue*);
        uint32_t layers[3];
        int32_t argument;
    };
    const DrawCase draws[] = {
        {"Draw", [](CEffectSystem* s, CEffectRenderQueue* q) { s->Draw(q, nullptr, nullptr, nullptr, nullptr); },
         {1, 1, 1}, 0},
        {"DrawPhase1", [](CEffectSystem* s, CEffectRenderQueue* q) { s->DrawPhase1(q, nullptr, nullptr, nullptr, nullptr, 6); },
         {2, 1, 1}, 6},
        {"DrawPhase2", [](CEffectSystem* s, CEffectRenderQueue* q) { s->DrawPhase2(q, nullptr, nullptr, nullptr, nullptr); },
         {2, 2, 1}, 0},
        {"DrawPhase3", [](CEffectSystem* s, CEffectRenderQueue* q) { s->DrawPhase3(q, nullptr, nullptr, nullptr, nullptr); },
         {2, 2, 2}, 0},
    };
    uint32_t drawsSoFar = 0;
    for (const DrawCase& d : draws) {
        d.call(system, queue);
        const qmgl::S_EFFECT_QUEUE_STATISTICS stats = queue->GetStatistics();
        EXPECT_EQ(stats.draws, ++drawsSoFar) << d.name;
        for (int p = 0; p < 3; ++p)
            EXPECT_EQ(stats.layerDraws[p], d.layers[p]) << d.name << " layer " << p;
        EXPECT_EQ(stats.lastPassType, d.argument) << d.name;
    }
    // Four draws of one completed frame upload its vertices once.
    EXPECT_EQ(queue->GetStatistics().uploads, 1u);
    EXPECT_EQ(system->CollectDecals(queue, nullptr), 0u);
    EXPECT_EQ(system->CollectProjectedDecals(queue, nullptr), 0u);

    // A null queue: nothing drawn, nothing counted.
    system->Draw(nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(queue->GetStatistics().draws, drawsSoFar);
    EXPECT_EQ(system->CollectDecals(nullptr, nullptr), 0u);
    EXPECT_EQ(system->SubmitGpuPassA(nullptr, nullptr, nullptr, 0), 0u);
    EXPECT_EQ(system->DrawGpuPassBForTargets(nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0, true, 0, nullptr), 0u);

    queue->ReleaseReference();
    system->ClearCurrentDrawQueue();
    queue->ReleaseReference();
    qmgl::CSafeResource::Release(system);
}

TEST_F(EffectSystemTest, ForTargetsFormsBuildTheirMask)
{
    struct Case {
        int32_t selector;
        int32_t flags;
        bool extra;
        uint32_t mask;
    };
    const Case cases[] = {
        {0, 0x88, false, 0b101}, {1, 0x88, false, 0b101}, {2, 0x88, true, 0}, {-1, 0, false, 0},
        {0, 0, false, 0b001},    {0, 3, false, 0b100},    {0, 0x08, true, 0b010}, {1, 0x80, true, 0b011},
    };
    CEffectSystem* system = Make(0, false);
    ASSERT_NE(system, nullptr);
    CEffectRenderQueue* queue = MakeQueue(system);
    ASSERT_NE(queue, nullptr);
    for (const Case& c : cases) {
        const std::string name = std::to_string(c.selector) + "/" + std::to_string(c.flags) + "/" + std::to_string(c.extra);
        const qmgl::S_EFFECT_TARGET_MASK mask = qmgl::BuildEffectTargetMask(c.selector, c.flags, c.extra);
        EXPECT_EQ(mask.mask, c.mask) << name;
        EXPECT_EQ(mask.flags, static_cast<uint32_t>(c.flags)) << name;
        // Before any completed frame the queue has no slot to collect from.
        EXPECT_EQ(system->SubmitGpuPassAForTargets(nullptr, queue, c.selector, c.flags, c.extra, 0), 0u) << name;
        EXPECT_EQ(system->DrawGpuPassBForTargets(rig.device, queue, nullptr, nullptr, nullptr, c.selector, c.flags,
                                                 c.extra, 0, nullptr),
                  0u)
            << name;
    }
    queue->ReleaseReference();
    qmgl::CSafeResource::Release(system);
}

TEST_F(EffectSystemTest, AnObjectThatRefusesTheSystemFailsTheHandle)
{
    CEffectSystem* system = Make(0, false);
    ASSERT_NE(system, nullptr);
    const std::vector<uint8_t> bytes = OneInstanceFile();
    qmgl::CByteArrayInputStream stream;
    stream.Open(bytes.data(), 0, bytes.size());
    qmgl::CEffectHandle* prototype = qmgl::CEffectHandle::Read(&stream, &allocator, nullptr);
    ASSERT_NE(prototype, nullptr);
    const int32_t before = allocator.LiveCount();
    static_cast<FakeEffectObject*>(prototype->GetInstance(1)->GetObject(0))->attachResult = false;
    EXPECT_EQ(system->CreateEffectHandle(prototype, &allocator), nullptr);
    EXPECT_EQ(allocator.LiveCount(), before);
    prototype->ReleaseReference();
    qmgl::CSafeResource::Release(system);
}

}  // namespace

namespace {

// Emitter-set object record (kind 1) with an empty component block.
std::vector<uint8_t> EmptyEmitterSetRecord()
{
    testsupport::EffectObjectSpec object;
    object.block = testsupport::BuildEmitterSetBlock({});
    testsupport::ByteWriter out;
    testsupport::WriteEffectObject(out, object);
    return out.Take();
}

TEST_F(EffectSystemTest, CreationRegistersTheEmitterSetUnlessCreatorsAreInstalled)
{
    const std::vector<uint8_t> record = EmptyEmitterSetRecord();
    auto build = [&record, this]() {
        const uint8_t* position = record.data();
        return qmgl::CreateEffectObjectFromImage(&position, record.data() + record.size(), &allocator, nullptr,
                                                 nullptr);
    };
    // The fixture's fakes are installed: creating a system keeps them.
    CEffectSystem* system = Make(0, false);
    ASSERT_NE(system, nullptr);
    qmgl::CEffectObject* fake = build();
    ASSERT_NE(fake, nullptr);
    EXPECT_NE(dynamic_cast<FakeEffectObject*>(fake), nullptr);
    fake->Destroy();
    qmgl::CSafeResource::Release(system);

    // With nothing installed, creation installs the real emitter set.
    qmgl::SetEffectEmitterSetCreators(nullptr, nullptr);
    EXPECT_EQ(build(), nullptr);
    system = Make(0, false);
    ASSERT_NE(system, nullptr);
    qmgl::CEffectObject* real = build();
    ASSERT_NE(real, nullptr);
    EXPECT_NE(dynamic_cast<qmgl::CEffectEmitterSet*>(real), nullptr);
    real->Destroy();
    qmgl::CSafeResource::Release(system);
    qmgl::SetEffectEmitterSetCreators(nullptr, nullptr);
    qmgl::SetGeneratorPendingHook(nullptr);
}

TEST_F(EffectSystemTest, TheSystemHoldsItsParticleCollisionProvider)
{
    CEffectSystem* system = Make(0, false);
    ASSERT_NE(system, nullptr);
    alignas(16) uint8_t sphere[48] = {};
    qmgl::InitColliderSphere(sphere);
    EXPECT_EQ(system->CreateCollisionObject(sphere), nullptr) << "no provider installed";

    testsupport::CountingCollisionProvider provider;
    provider.SetReferenceCount(1);
    system->SetParticleCollisionProvider(&provider);
    EXPECT_EQ(provider.GetReferenceCount(), 2);
    void* object = system->CreateCollisionObject(sphere);
    ASSERT_EQ(provider.calls.size(), 1u);
    EXPECT_EQ(provider.calls[0].operation, "sphere");
    system->ReleaseCollisionObject(object);
    ASSERT_EQ(provider.released.size(), 1u);
    EXPECT_EQ(provider.released[0], object);
    qmgl::CSafeResource::Release(system);
    EXPECT_EQ(provider.GetReferenceCount(), 1) << "the system kept its reference";
    EXPECT_FALSE(provider.destroyed);
}

}  // namespace
