// The emitter set's GPU path: attaching to the GPU particle manager and the
// buffers it makes, the flip with its two-frame read-back, the pending
// countdown and the upload, the commands around the emitters' stages, and
// the light collection of the sub-particle types.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "host/gpu/resource/resource.h"
#include "qmgl/device/buffer/buffers.h"
#include "qmgl/device/device_test_rig.h"
#include "qmgl/device/dispatcher_test_rig.h"
#include "qmgl/device/display_list/display_list_opcodes.h"
#include "qmgl/device/shader_program.h"
#include "qmgl/effect/effect_instance.h"
#include "qmgl/effect/effect_object_factory.h"
#include "qmgl/effect/emitter/effect_emitter_set.h"
#include "qmgl/effect/emitter/particle_generator.h"
#include "qmgl/effect/gpu/gpu_particle_passes.h"
#include "qmgl/effect/particle/models/gpu_particle_manager.h"
#include "qmgl/effect/particle/particle_emitter.h"
#include "support/device/display_list_decoder.h"
#include "support/effect/gpu_emitter_set_fixture.h"
#include "support/effect/gpu_emitter_set_rig.h"
#include "support/effect/effect_system_stand_ins.h"
#include "qmgl/effect/effect_system.h"
#include "qmgl/model/camera.h"

namespace {

using qmgl::CEffectEmitterSet;
using qmgl::CGpuBuffer;
using testsupport::DecodedCommand;
using testsupport::GpuEmitterSpec;

const void* PointerAt(const DecodedCommand& command, size_t word = 0)
{
    return command.payload.size() >= word + 2 ? qmgl::LoadPointer<const void>(command.payload.data() + word) : nullptr;
}

uint32_t Opcode(uint32_t opcode, uint32_t argument = 0) { return qmgl::MakeCommand(opcode, argument); }
uint32_t WordOf(const DecodedCommand& command) { return qmgl::MakeCommand(command.opcode, command.argument); }

class EmitterSetGpuTest : public testsupport::GpuEmitterSetRig {
protected:
    std::vector<DecodedCommand> Draw(CEffectEmitterSet* set, int32_t stage, void* a = nullptr, bool* result = nullptr)
    {
        const uint32_t* mark = rig.device->GetWritePosition();
        const bool drawn = set->DrawGpu(rig.device, 1.0f / 60, a, stage, nullptr);
        if (result != nullptr)
            *result = drawn;
        return testsupport::DecodeDisplayList(mark, rig.device->GetWritePosition());
    }
    // What the GPU would have counted this frame.
    static void Count(CEffectEmitterSet* set, uint32_t particles)
    {
        std::memcpy(set->GetCounterBuffer()->GetBuffer()->GetData(), &particles, sizeof(particles));
    }
    // One frame: stage 0 (the flip), the GPU's count, stage 3, the frame run.
    void Frame(CEffectEmitterSet* set, uint32_t particles)
    {
        Draw(set, 0);
        Count(set, particles);
        Draw(set, 3);
        devicetest::EndFrame(*rig.device, 1);
    }
};

TEST_F(EmitterSetGpuTest, ASetWithoutGpuEmittersMakesNothingAndAnswersNothing)
{
    CEffectEmitterSet* set = Make({GpuEmitterSpec{0, 100, 192, false}});
    ASSERT_NE(set, nullptr);
    const int64_t objects = rig.hostDevice->LiveObjectCount();
    EXPECT_TRUE(set->AttachToManager(manager));
    EXPECT_EQ(rig.hostDevice->LiveObjectCount(), objects);
    EXPECT_EQ(set->GetDataBuffer(0), nullptr);
    EXPECT_EQ(set->GetEmitter(0)->gpuManager, nullptr) << "a CPU emitter takes no manager";
    bool drawn = true;
    EXPECT_TRUE(Draw(set, 0, nullptr, &drawn).empty());
    EXPECT_FALSE(drawn);
    EXPECT_FALSE(set->DispatchGpu(nullptr, 0.0f, 0, 0, nullptr));
    EXPECT_EQ(set->GetGpuParticleCount(), 0u);
    EXPECT_EQ(set->GetGpuReadBack(), -3) << "no flip without buffers";
    const uint32_t* mark = rig.device->GetWritePosition();
    EXPECT_EQ(set->CollectType10Commands(rig.device, nullptr, 0), 0u);
    EXPECT_EQ(rig.device->GetWritePosition(), mark);
    EXPECT_EQ(set->CountType10(), 0u);
}

TEST_F(EmitterSetGpuTest, AttachMakesTheDataCounterAndStagingBuffers)
{
    CEffectEmitterSet* set = Make({GpuEmitterSpec{0}, GpuEmitterSpec{2}});
    ASSERT_NE(set, nullptr);
    const int32_t references = manager->GetReferenceCount();
    ASSERT_TRUE(set->AttachToManager(manager));
    EXPECT_EQ(manager->GetReferenceCount(), references + 2) << "one per GPU emitter";
    for (uint32_t i = 0; i < 2; ++i) {
        qmgl::ParticleEmitter* emitter = set->GetEmitter(i);
        EXPECT_EQ(emitter->gpuManager, manager);
        EXPECT_NE(emitter->gpuBuffers[0], nullptr) << "the emitters' own buffers are bound once a device is known";
        CGpuBuffer* data = set->GetDataBuffer(i);
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->GetSize(), set->Block()->size);
        EXPECT_NE(data->GetShaderView(), nullptr);
        EXPECT_EQ(data->GetAccessIndex(), 2) << "dynamic, written by the CPU";
        CGpuBuffer* staging = set->GetStagingBuffer(i);
        ASSERT_NE(staging, nullptr);
        EXPECT_EQ(staging->GetSize(), 4u);
        EXPECT_EQ(staging->GetAccessIndex(), 3);
    }
    ASSERT_NE(set->GetCounterBuffer(), nullptr);
    EXPECT_EQ(set->GetCounterBuffer()->GetSize(), 4u);
    EXPECT_NE(set->GetCounterBuffer()->GetUnorderedView(), nullptr);
    EXPECT_EQ(set->GetCounterShader(), manager->GetShaders().countClearShader);
    // Attaching again keeps every buffer and the manager count.
    CGpuBuffer* data0 = set->GetDataBuffer(0);
    ASSERT_TRUE(set->AttachToManager(manager));
    EXPECT_EQ(set->GetDataBuffer(0), data0);
    EXPECT_EQ(manager->GetReferenceCount(), references + 2);
    // Detaching gives the emitters' references back; the buffers stay.
    ASSERT_TRUE(set->AttachToManager(nullptr));
    EXPECT_EQ(manager->GetReferenceCount(), references);
    EXPECT_EQ(set->GetEmitter(0)->gpuManager, nullptr);
    EXPECT_EQ(set->GetDataBuffer(0), data0);
    EXPECT_EQ(set->GetGpuReadBack(), -3);
}

TEST_F(EmitterSetGpuTest, AGrownBlockReplacesTheDataBuffersOnly)
{
    CEffectEmitterSet* set = Make({GpuEmitterSpec{0}});
    ASSERT_NE(set, nullptr);
    const uint32_t size = set->Block()->size;
    set->Block()->size = size - 64;  // as the block was when first attached
    ASSERT_TRUE(set->AttachToManager(manager));
    set->Block()->size = size;
    CGpuBuffer* small = set->GetDataBuffer(0);
    CGpuBuffer* staging = set->GetStagingBuffer(0);
    CGpuBuffer* counter = set->GetCounterBuffer();
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(small->GetSize(), size - 64);
    ASSERT_TRUE(set->AttachToManager(manager));
    EXPECT_EQ(set->GetDataBuffer(0)->GetSize(), size);
    EXPECT_EQ(set->GetDataBuffer(1)->GetSize(), size);
    EXPECT_EQ(set->GetStagingBuffer(0), staging);
    EXPECT_EQ(set->GetCounterBuffer(), counter);
}

TEST_F(EmitterSetGpuTest, AFailingCreationAnswersFalse)
{
    // Creations in order: the emitter's state and vertex buffers, data 0,
    // staging 0, data 1, staging 1, the counter.
    for (uint32_t skip : {0u, 2u, 3u, 4u, 5u, 6u}) {
        SCOPED_TRACE(skip);
        CEffectEmitterSet* set = Make({GpuEmitterSpec{0}});
        ASSERT_NE(set, nullptr);
        rig.hostDevice->Failures().Inject(host::gpu::Call::CreateBuffer, host::gpu::kErrorOutOfMemory, skip);
        EXPECT_FALSE(set->AttachToManager(manager));
        rig.hostDevice->Failures().Clear();
        // A later attach makes what is missing.
        EXPECT_TRUE(set->AttachToManager(manager));
        EXPECT_NE(set->GetCounterBuffer(), nullptr);
    }
}

TEST_F(EmitterSetGpuTest, AGpuEmitterOfATypeWithoutShadersIsRefusedAtAttach)
{
    // Its stages would dispatch with no shader bound.
    CEffectEmitterSet* set = Make({GpuEmitterSpec{0}, GpuEmitterSpec{12}});
    ASSERT_NE(set, nullptr);
    EXPECT_FALSE(set->AttachToManager(manager));
    EXPECT_EQ(set->GetEmitter(1)->gpuBuffers[0], nullptr);
}

TEST_F(EmitterSetGpuTest, TheCountIsReadBackTwoFlipsLate)
{
    CEffectEmitterSet* set = Attached({GpuEmitterSpec{0}});
    ASSERT_NE(set, nullptr);
    struct Step {
        uint32_t counted;  // by the GPU in this frame
        int32_t readBack;  // after this frame's flip
        uint32_t reported;
        bool alive;
    };
    // The first two flips have nothing staged; then each flip reads what the
    // frame two flips earlier counted.
    const Step steps[] = {{7, -2, 0, true}, {9, -1, 0, true}, {0, 7, 7, true},
                          {4, 9, 9, true},  {0, 0, 0, false}, {0, 4, 4, true}, {0, 0, 0, false}};
    EXPECT_FALSE(set->IsAlive()) << "never flipped";
    for (const Step& s : steps) {
        SCOPED_TRACE(s.counted);
        Draw(set, 0);
        EXPECT_EQ(set->GetGpuReadBack(), s.readBack);
        EXPECT_EQ(set->GetGpuParticleCount(), s.reported);
        EXPECT_EQ(set->IsAlive(), s.alive);
        EXPECT_EQ(set->IsAliveExceptEmitters(), s.alive);
        Count(set, s.counted);
        Draw(set, 3);
        devicetest::EndFrame(*rig.device, 1);
    }
    set->Rewind();
    EXPECT_EQ(set->GetGpuReadBack(), -3);
}

TEST_F(EmitterSetGpuTest, APendingEmissionCountsDownOncePerFlip)
{
    CEffectEmitterSet* set = Attached({GpuEmitterSpec{0}});
    ASSERT_NE(set, nullptr);
    Frame(set, 0);
    Frame(set, 0);
    Frame(set, 0);  // the read-back is 0 from here on
    set->RaisePendingCount();
    for (uint8_t left : {2, 1, 0}) {
        EXPECT_TRUE(set->IsAlive()) << int{left};
        Frame(set, 0);
        EXPECT_EQ(set->GetPendingCount(), left);
    }
    EXPECT_FALSE(set->IsAlive());
    // A flip from the unrecorded pass does the same.
    set->RaisePendingCount();
    EXPECT_FALSE(set->DispatchGpu(nullptr, 0.0f, 0, 0, nullptr));
    EXPECT_EQ(set->GetPendingCount(), 2);
    EXPECT_FALSE(set->DispatchGpu(nullptr, 0.0f, 1, 0, nullptr));
    EXPECT_EQ(set->GetPendingCount(), 2) << "only pass 0 flips";
}

TEST_F(EmitterSetGpuTest, TheUploadCopiesTheBlockIntoTheCurrentDataBuffer)
{
    CEffectEmitterSet* set = Attached({GpuEmitterSpec{0}});
    ASSERT_NE(set, nullptr);
    auto bytesOf = [set](uint32_t index) {
        return set->GetDataBuffer(index)->GetBuffer()->GetData();
    };
    set->Block()->curveTime = 1.5f;
    set->FlipGpu();
    ASSERT_EQ(set->GetBufferIndex(), 1);
    EXPECT_EQ(std::memcmp(bytesOf(1), set->Block(), set->Block()->size), 0);
    set->Block()->curveTime = 2.5f;
    set->FlipGpu();
    ASSERT_EQ(set->GetBufferIndex(), 0);
    EXPECT_EQ(std::memcmp(bytesOf(0), set->Block(), set->Block()->size), 0);
    float kept = 0.0f;
    std::memcpy(&kept, bytesOf(1) + offsetof(qmgl::S_EMITTER_SET_BLOCK, curveTime), sizeof(kept));
    EXPECT_EQ(kept, 1.5f) << "the other buffer keeps the frame before";
}

TEST_F(EmitterSetGpuTest, StageZeroClearsTheCounterBeforeTheEmittersPasses)
{
    CEffectEmitterSet* set = Attached({GpuEmitterSpec{0}});
    ASSERT_NE(set, nullptr);
    bool drawn = false;
    const std::vector<DecodedCommand> commands = Draw(set, 0, nullptr, &drawn);
    EXPECT_TRUE(drawn) << "pass 0 initialises the new emitter";
    ASSERT_GE(commands.size(), 8u);
    const CGpuBuffer* data = set->GetDataBuffer(set->GetBufferIndex());
    const void* counterView = set->GetCounterBuffer()->GetUnorderedView();
    EXPECT_EQ(WordOf(commands[0]), Opcode(qmgl::DL_SET_COMPUTE_SHADER));
    EXPECT_EQ(PointerAt(commands[0]), set->GetCounterShader());
    EXPECT_EQ(WordOf(commands[1]), Opcode(qmgl::DL_SET_COMPUTE_UAV, 0));
    EXPECT_EQ(PointerAt(commands[1]), counterView);
    EXPECT_EQ(WordOf(commands[2]), Opcode(qmgl::DL_DISPATCH));
    EXPECT_EQ(commands[2].payload, (std::vector<uint32_t>{1, 1, 1}));
    EXPECT_EQ(WordOf(commands[3]), Opcode(qmgl::DL_SET_COMPUTE_SHADER));
    EXPECT_EQ(PointerAt(commands[3]), nullptr);
    EXPECT_EQ(WordOf(commands[4]), Opcode(qmgl::DL_SET_COMPUTE_UAV, 0));
    EXPECT_EQ(PointerAt(commands[4]), nullptr);
    EXPECT_EQ(WordOf(commands[5]), Opcode(qmgl::DL_SET_SHADER_RESOURCE, qmgl::kStageCompute));
    EXPECT_EQ(PointerAt(commands[5]), data->GetShaderView());
    // The emitter's pass 0: the initialisation shader, its dispatch.
    EXPECT_EQ(WordOf(commands[6]), Opcode(qmgl::DL_SET_COMPUTE_SHADER));
    EXPECT_EQ(PointerAt(commands[6]), manager->GetShaders().initializeShader);
    EXPECT_EQ(WordOf(commands.back()), Opcode(qmgl::DL_SET_SHADER_RESOURCE, qmgl::kStageCompute));
    EXPECT_EQ(PointerAt(commands.back()), nullptr);
    EXPECT_EQ(WordOf(commands[commands.size() - 2]), Opcode(qmgl::DL_SET_COMPUTE_SHADER)) << "the pass resets the shader";

    // A second set of the same frame: the counter shader is bound once more
    // only because the pass left none; with `a` set there is no flip.
    const int32_t readBack = set->GetGpuReadBack();
    const uint8_t index = set->GetBufferIndex();
    const std::vector<DecodedCommand> again = Draw(set, 0, this);
    EXPECT_EQ(set->GetGpuReadBack(), readBack);
    EXPECT_EQ(set->GetBufferIndex(), index);
    ASSERT_GE(again.size(), 7u);
    EXPECT_EQ(WordOf(again[0]), Opcode(qmgl::DL_SET_COMPUTE_SHADER));
    EXPECT_EQ(WordOf(again[2]), Opcode(qmgl::DL_DISPATCH)) << "the counter is cleared all the same";
}

TEST_F(EmitterSetGpuTest, StageThreeCountsIntoSlotOneAndStagesTheCounter)
{
    CEffectEmitterSet* set = Attached({GpuEmitterSpec{0}});
    ASSERT_NE(set, nullptr);
    Draw(set, 0);
    const std::vector<DecodedCommand> commands = Draw(set, 3);
    ASSERT_GE(commands.size(), 5u);
    const CGpuBuffer* data = set->GetDataBuffer(set->GetBufferIndex());
    const void* counterView = set->GetCounterBuffer()->GetUnorderedView();
    EXPECT_EQ(WordOf(commands[0]), Opcode(qmgl::DL_SET_SHADER_RESOURCE, qmgl::kStageCompute));
    EXPECT_EQ(PointerAt(commands[0]), data->GetShaderView());
    EXPECT_EQ(WordOf(commands[1]), Opcode(qmgl::DL_SET_COMPUTE_UAV, 1));
    EXPECT_EQ(PointerAt(commands[1]), counterView);
    const size_t n = commands.size();
    EXPECT_EQ(WordOf(commands[n - 3]), Opcode(qmgl::DL_SET_SHADER_RESOURCE, qmgl::kStageCompute));
    EXPECT_EQ(PointerAt(commands[n - 3]), nullptr);
    EXPECT_EQ(WordOf(commands[n - 2]), Opcode(qmgl::DL_SET_COMPUTE_UAV, 1));
    EXPECT_EQ(PointerAt(commands[n - 2]), nullptr);
    EXPECT_EQ(WordOf(commands[n - 1]), Opcode(qmgl::DL_COPY_TARGET, qmgl::kCopyTargetBuffers));
    EXPECT_EQ(PointerAt(commands[n - 1], 0),
              static_cast<const qmgl::CBufferObject*>(set->GetStagingBuffer(set->GetBufferIndex())));
    EXPECT_EQ(PointerAt(commands[n - 1], 2), static_cast<const qmgl::CBufferObject*>(set->GetCounterBuffer()));
    // The emitters' own passes dispatch; the counter's clear shader is
    // never bound at stage 3.
    for (size_t i = 2; i + 3 < n; ++i) {
        if (commands[i].opcode == qmgl::DL_SET_COMPUTE_SHADER) {
            EXPECT_NE(PointerAt(commands[i]), set->GetCounterShader()) << "no clear at stage 3";
        }
    }
}

TEST_F(EmitterSetGpuTest, TypeTenLightsFollowOneAnotherFromTheFirstIndex)
{
    // Light counts are the capacities: 3 and 5, with a type-11 emitter
    // between them that the type-10 walk passes over.
    GpuEmitterSpec a{10, 3, 64};
    a.mainEmitter = 0;
    GpuEmitterSpec b{11, 4, 64};
    b.mainEmitter = 0;
    GpuEmitterSpec c{10, 5, 64};
    c.mainEmitter = 0;
    CEffectEmitterSet* set = Attached({GpuEmitterSpec{0, 50}, a, b, c});
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->CountType10(), 2u);
    EXPECT_EQ(set->CountType11(), 1u);
    EXPECT_EQ(set->CollectType10(nullptr, nullptr, 4), 8u);
    EXPECT_EQ(set->CollectType11(nullptr, nullptr, 4), 4u);
    const uint32_t start = manager->GetShaders().lightHandles[10][10];
    ASSERT_NE(start, 0u);
    const uint32_t* mark = rig.device->GetWritePosition();
    EXPECT_EQ(set->CollectType10Commands(rig.device, nullptr, 4), 8u);
    const std::vector<DecodedCommand> commands = testsupport::DecodeDisplayList(mark, rig.device->GetWritePosition());
    std::vector<uint32_t> starts;
    for (const DecodedCommand& command : commands) {
        if (command.opcode == qmgl::DL_SET_CONSTANTS_CS && command.Location() == start)
            starts.push_back(command.payload[1]);
    }
    EXPECT_EQ(starts, (std::vector<uint32_t>{4, 7}));
    ASSERT_GE(commands.size(), 2u);
    EXPECT_EQ(WordOf(commands.front()), Opcode(qmgl::DL_SET_SHADER_RESOURCE, qmgl::kStageCompute));
    EXPECT_EQ(PointerAt(commands.front()), set->GetDataBuffer(set->GetBufferIndex())->GetShaderView());
    EXPECT_EQ(WordOf(commands.back()), Opcode(qmgl::DL_SET_SHADER_RESOURCE, qmgl::kStageCompute));
    EXPECT_EQ(PointerAt(commands.back()), nullptr);
    // A set without type-10 emitters still brackets the (empty) walk.
    CEffectEmitterSet* plain = Attached({GpuEmitterSpec{0}});
    mark = rig.device->GetWritePosition();
    EXPECT_EQ(plain->CollectType10Commands(rig.device, nullptr, 0), 0u);
    EXPECT_EQ(testsupport::DecodeDisplayList(mark, rig.device->GetWritePosition()).size(), 2u);
}

TEST_F(EmitterSetGpuTest, TheSystemsManagerIsTheOneAttached)
{
    testsupport::EffectSystemServicesScope services;
    qmgl::CEffectSystemDesc desc;
    desc.useGpuParticles = 1;
    qmgl::CEffectSystem* system = qmgl::CEffectSystem::Create(rig.device, &desc, &rig.allocator);
    ASSERT_NE(system, nullptr);
    ASSERT_NE(system->GetGpuParticleManager(), nullptr);
    CEffectEmitterSet* set = Make({GpuEmitterSpec{7}});
    ASSERT_NE(set, nullptr);
    EXPECT_TRUE(set->AttachToSystem(system));
    EXPECT_EQ(set->GetEmitter(0)->gpuManager, system->GetGpuParticleManager());
    EXPECT_EQ(set->GetCounterShader(), system->GetGpuParticleManager()->GetShaders().countClearShader);
    EXPECT_TRUE(set->AttachToSystem(nullptr));
    EXPECT_EQ(set->GetEmitter(0)->gpuManager, nullptr);
    // The set still holds the manager's counter shader: it goes with the set.
    devicetest::EndFrame(*rig.device, 1);
    set->Destroy();
    sets.clear();
    qmgl::CSafeResource::Release(system);
}

TEST_F(EmitterSetGpuTest, TheLatchesHandTheSpawnCountsOnAsIntegersOrScreenFloats)
{
    CEffectEmitterSet* set = Attached({GpuEmitterSpec{0}, GpuEmitterSpec{2}});
    ASSERT_NE(set, nullptr);
    // Sources inside the emitters' own unused tails: the first names no
    // shape, the second a kind-11 (screen) shape.
    auto* plain = set->GetEmitter(0);
    auto* screen = set->GetEmitter(1);
    auto* tail = reinterpret_cast<uint8_t*>(screen);
    const int32_t toShape = 576 - 568;
    const int32_t screenKind = 11;
    std::memcpy(tail + 568, &toShape, 4);
    std::memcpy(tail + 580, &screenKind, 4);
    qmgl::LinkGpuSpawnSourceF(screen, tail + 440, tail + 444, 0.75f);
    const float earlier = 0.25f;  // counts already on their way add up as floats
    std::memcpy(&screen->pendingSpawns, &earlier, 4);
    std::memcpy(&screen->createCount, &earlier, 4);
    qmgl::LinkGpuSpawnSource(plain, reinterpret_cast<uint8_t*>(plain) + 440, reinterpret_cast<uint8_t*>(plain) + 444, 5);
    set->LatchGpuUpdate();
    EXPECT_EQ(plain->pendingSpawns, 5u);
    float pending = 0.0f;
    std::memcpy(&pending, &screen->pendingSpawns, 4);
    EXPECT_EQ(pending, 1.0f) << "a screen source's counts are floats";
    set->LatchGpuDraw();
    EXPECT_EQ(plain->createCount, 5u);
    EXPECT_EQ(plain->pendingSpawns, 0u);
    float create = 0.0f;
    std::memcpy(&create, &screen->createCount, 4);
    EXPECT_EQ(create, 1.25f);
}

TEST_F(EmitterSetGpuTest, ProcessGpuRecordsEachEmittersVertexWork)
{
    CEffectEmitterSet* set = Attached({GpuEmitterSpec{0}});
    ASSERT_NE(set, nullptr);
    qmgl::CCamera camera;
    camera.Setup(Math::Vector4{0, 0, 7, 1}, Math::Vector4{0, 0, 0, 1}, Math::Vector4{0, 1, 0, 0}, 0.0f, 0.8f, 1.0f,
                 250.0f, 1.0f, 1.0f);
    const uint32_t* mark = rig.device->GetWritePosition();
    EXPECT_TRUE(set->ProcessGpu(&camera, 1));
    const std::vector<DecodedCommand> commands = testsupport::DecodeDisplayList(mark, rig.device->GetWritePosition());
    ASSERT_FALSE(commands.empty());
    EXPECT_EQ(PointerAt(commands.front()), manager->GetShaders().vertexBuildShaders[0]);
    EXPECT_FALSE(set->ProcessGpu(nullptr, 1));
    CEffectEmitterSet* bare = Make({GpuEmitterSpec{0}});
    EXPECT_FALSE(bare->ProcessGpu(&camera, 1)) << "not attached";
}

}  // namespace
