// The GPU sub-particle types 10 and 11: their buffer, passes 6-8 around the
// main emitter's particles, the light output, their parameter messages, and
// the load check that their main emitter is a GPU emitter of the same data.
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
#include "qmgl/effect/effect_random.h"
#include "qmgl/effect/emitter/effect_emitter_set.h"
#include "qmgl/effect/emitter/particle_generator.h"
#include "qmgl/effect/gpu/gpu_sub_particle_passes.h"
#include "qmgl/effect/particle/models/gpu_particle_manager.h"
#include "qmgl/effect/particle/particle_emitter.h"
#include "qmgl/effect/particle/particle_emitter_validator.h"
#include "qmgl/effect/particle/particle_type_operations.h"
#include "qmgl/effect/particle/particle_type_table.h"
#include "qmgl/effect/gpu/gpu_pass_test_rig.h"
#include "support/device/display_list_decoder.h"
#include "support/effect/gpu_emitter_set_fixture.h"
#include "support/effect/gpu_emitter_set_rig.h"

namespace {

using qmgl::CEffectEmitterSet;
using qmgl::ParticleEmitter;
using testsupport::DecodedCommand;
using testsupport::GpuEmitterSpec;

using gpupasstest::PointerOf;

const qmgl::CGpuBuffer* BufferOf(const ParticleEmitter* emitter)
{
    return static_cast<const qmgl::CGpuBuffer*>(static_cast<qmgl::CResource*>(emitter->gpuBuffers[0]));
}

// The constant commands of `commands` written at `handle`.
std::vector<const DecodedCommand*> WritesAt(const std::vector<DecodedCommand>& commands, uint32_t handle)
{
    std::vector<const DecodedCommand*> found;
    for (const DecodedCommand& c : commands) {
        if (c.opcode == qmgl::DL_SET_CONSTANTS_CS && c.Location() == handle)
            found.push_back(&c);
    }
    return found;
}

uint32_t WordAt(const std::vector<DecodedCommand>& commands, uint32_t handle)
{
    const auto writes = WritesAt(commands, handle);
    EXPECT_EQ(writes.size(), 1u) << "handle " << handle;
    return writes.empty() || writes[0]->payload.size() < 2 ? 0xDEADu : writes[0]->payload[1];
}

float FloatAt(const std::vector<DecodedCommand>& commands, uint32_t handle)
{
    const uint32_t word = WordAt(commands, handle);
    float value = 0.0f;
    std::memcpy(&value, &word, sizeof(value));
    return value;
}

// Shader resources bound at compute slot `slot`, in order.
std::vector<const void*> ResourcesAt(const std::vector<DecodedCommand>& commands, uint32_t slot)
{
    std::vector<const void*> bound;
    for (const DecodedCommand& c : commands) {
        if (c.opcode == qmgl::DL_SET_SHADER_RESOURCE && c.argument == (qmgl::kStageCompute | slot << 8))
            bound.push_back(PointerOf(c));
    }
    return bound;
}

class SubParticleTest : public testsupport::GpuEmitterSetRig {
protected:
    // A set of a main emitter (type 0) and a sub-particle emitter following
    // it, attached to the manager; returns the sub-particle emitter.
    ParticleEmitter* Sub(int32_t type, uint32_t mainCapacity, uint32_t capacity, bool parent = false)
    {
        GpuEmitterSpec main{0, mainCapacity};
        GpuEmitterSpec sub{type, capacity, 64};
        sub.mainEmitter = 0;
        sub.parentTransform = parent;
        CEffectEmitterSet* set = Attached({main, sub});
        return set != nullptr ? set->GetEmitter(1) : nullptr;
    }
    std::vector<DecodedCommand> Pass(ParticleEmitter* emitter, int32_t pass, bool* worked = nullptr)
    {
        const uint32_t* mark = rig.device->GetWritePosition();
        const bool result = qmgl::RecordGpuSubParticlePass(emitter, rig.device, 0.5f, pass, nullptr);
        if (worked != nullptr)
            *worked = result;
        return testsupport::DecodeDisplayList(mark, rig.device->GetWritePosition());
    }
    std::vector<DecodedCommand> Lights(ParticleEmitter* emitter, uint32_t first, const uint32_t* extra)
    {
        const uint32_t* mark = rig.device->GetWritePosition();
        qmgl::RecordGpuSubParticleInstances(emitter, rig.device, first, const_cast<uint32_t*>(extra));
        return testsupport::DecodeDisplayList(mark, rig.device->GetWritePosition());
    }
    // Links a source and a factory record of the effect data (bytes of the
    // emitter's own tail, which name no screen shape) and asks for `count`.
    static void Request(ParticleEmitter* emitter, uint32_t count, uint32_t ring)
    {
        auto* bytes = reinterpret_cast<uint8_t*>(emitter);
        emitter->spawnSourceOffset = static_cast<int32_t>(bytes + 440 - reinterpret_cast<uint8_t*>(&emitter->spawnSourceOffset));
        emitter->factoryLinkOffset = static_cast<int32_t>(bytes + 444 - reinterpret_cast<uint8_t*>(&emitter->factoryLinkOffset));
        emitter->createCount = count;
        emitter->ringPosition = ring;
    }
    const qmgl::S_GPU_PARTICLE_SHADERS& Shaders() const { return manager->GetShaders(); }
};

TEST_F(SubParticleTest, TheBufferHoldsTheRecordsAndTheCounterWithBothViews)
{
    ParticleEmitter* emitter = Sub(10, 50, 200);
    ASSERT_NE(emitter, nullptr);
    const qmgl::CGpuBuffer* buffer = BufferOf(emitter);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(buffer->GetSize(), 64u * 200 + 24);
    EXPECT_EQ(buffer->GetBuffer()->GetDesc().bindFlags, 0x88u);
    EXPECT_NE(buffer->GetShaderView(), nullptr);
    EXPECT_NE(buffer->GetUnorderedView(), nullptr);
    EXPECT_EQ(emitter->gpuBuffers[1], nullptr) << "no vertex buffer: the lights are the output";
    EXPECT_NE(emitter->flags & qmgl::kEmitterStateGpuBufferDirty, 0u);
    auto size = reinterpret_cast<qmgl::particle_columns::GetGpuMemorySize>(qmgl::FindParticleTypeOperation(emitter, 15));
    EXPECT_EQ(size(emitter), 64u * 200 + 24);
}

TEST_F(SubParticleTest, AFailedBufferReleasesBothAndAnswersFalse)
{
    ParticleEmitter* emitter = Sub(11, 50, 20);
    ASSERT_NE(emitter, nullptr);
    // A stale second buffer and no first one: the creation fails.
    static_cast<qmgl::CResource*>(emitter->gpuBuffers[0])->ReleaseReference();
    emitter->gpuBuffers[0] = nullptr;
    emitter->gpuBuffers[1] = static_cast<qmgl::CResource*>(rig.device->CreateRawBuffer(nullptr, 64, 0, 0x88, false));
    ASSERT_NE(emitter->gpuBuffers[1], nullptr);
    const int64_t objects = rig.hostDevice->LiveObjectCount();
    rig.hostDevice->Failures().Inject(host::gpu::Call::CreateBuffer, host::gpu::kErrorOutOfMemory, 0);
    EXPECT_FALSE(qmgl::CreateGpuSubParticleBuffer(emitter, nullptr));
    rig.hostDevice->Failures().Clear();
    EXPECT_EQ(emitter->gpuBuffers[0], nullptr);
    EXPECT_EQ(emitter->gpuBuffers[1], nullptr);
    EXPECT_LT(rig.hostDevice->LiveObjectCount(), objects) << "the stale buffer is given back";
    // Without a device, or with a buffer held, there is nothing to make.
    void* held = emitter->gpuManager;
    emitter->gpuManager = nullptr;
    EXPECT_TRUE(qmgl::CreateGpuSubParticleBuffer(emitter, nullptr));
    EXPECT_EQ(emitter->gpuBuffers[0], nullptr);
    emitter->gpuManager = held;
    EXPECT_TRUE(qmgl::CreateGpuSubParticleBuffer(emitter, nullptr));
    EXPECT_NE(emitter->gpuBuffers[0], nullptr);
}

TEST_F(SubParticleTest, TheRingWrapsAtTheMainEmittersCapacity)
{
    struct Case {
        bool recorded;
        uint32_t mainCapacity, capacity, ring, create, expectedRing;
    };
    for (const Case& c : {Case{true, 50, 200, 45, 10, 5}, Case{false, 50, 200, 45, 10, 5},
                          Case{true, 100, 10, 90, 20, 10}, Case{true, 7, 1, 0, 3, 3}}) {
        SCOPED_TRACE(c.ring);
        ParticleEmitter* emitter = Sub(10, c.mainCapacity, c.capacity);
        ASSERT_NE(emitter, nullptr);
        Request(emitter, c.create, c.ring);
        if (c.recorded) {
            bool worked = false;
            const std::vector<DecodedCommand> commands = Pass(emitter, 7, &worked);
            EXPECT_TRUE(worked);
            const uint32_t* handles = Shaders().emitHandles[10];
            const uint32_t* main = Shaders().emitMainHandles[10];
            EXPECT_EQ(WordAt(commands, handles[1]), c.create);
            EXPECT_EQ(WordAt(commands, handles[2]), c.ring);
            EXPECT_EQ(WordAt(commands, main[0]), c.mainCapacity);
            EXPECT_EQ(WordAt(commands, main[2]), 64 * c.capacity + 20) << "the own counter";
            EXPECT_EQ(FloatAt(commands, main[3]), 0.5f) << "the spawn probability";
        } else {
            EXPECT_TRUE(qmgl::PrepareGpuSubParticlePass(emitter, nullptr, 0.5f, 7, nullptr));
        }
        EXPECT_EQ(emitter->ringPosition, c.expectedRing);
        EXPECT_EQ(emitter->createCount, 0u);
    }
}

TEST_F(SubParticleTest, PassesReadTheMainParticlesAndResetTheShader)
{
    ParticleEmitter* emitter = Sub(11, 50, 20);
    ASSERT_NE(emitter, nullptr);
    const ParticleEmitter* main = qmgl::GetSubParticleMainEmitter(emitter);
    ASSERT_NE(main, nullptr);
    // Pass 6 once: the flag is cleared the first time.
    bool worked = false;
    std::vector<DecodedCommand> commands = Pass(emitter, 6, &worked);
    EXPECT_TRUE(worked);
    ASSERT_FALSE(commands.empty());
    EXPECT_EQ(PointerOf(commands.front()), Shaders().initializeShader);
    EXPECT_EQ(WordAt(commands, Shaders().initializeHandles[1]), 64u * 20 + 20);
    Pass(emitter, 6, &worked);
    EXPECT_FALSE(worked);
    // Pass 7 needs a request; pass 8 always runs.
    Pass(emitter, 7, &worked);
    EXPECT_FALSE(worked);
    commands = Pass(emitter, 8, &worked);
    EXPECT_TRUE(worked);
    ASSERT_GE(commands.size(), 2u);
    EXPECT_EQ(PointerOf(commands.front()), Shaders().mainUpdateShaders[11]);
    EXPECT_EQ(commands.back().opcode, qmgl::DL_SET_COMPUTE_SHADER);
    EXPECT_EQ(PointerOf(commands.back()), nullptr) << "the shader is reset at the end";
    EXPECT_EQ(ResourcesAt(commands, 1), (std::vector<const void*>{BufferOf(main)->GetShaderView(), nullptr}));
    EXPECT_EQ(WordAt(commands, Shaders().mainUpdateExtraHandles[11][0]), 50u);
    EXPECT_EQ(FloatAt(commands, Shaders().mainUpdateHandles[11][qmgl::kGpuUpdateDt]), 0.5f);
    // Other passes, and a main emitter taken off the GPU, do nothing.
    EXPECT_TRUE(Pass(emitter, 5, &worked).empty());
    EXPECT_FALSE(worked);
    const_cast<ParticleEmitter*>(main)->flags &= ~qmgl::kEmitterFlagGpu;
    EXPECT_TRUE(Pass(emitter, 8, &worked).empty());
    EXPECT_FALSE(worked);
    EXPECT_FALSE(qmgl::PrepareGpuSubParticlePass(emitter, nullptr, 0.5f, 8, nullptr));
    EXPECT_TRUE(Lights(emitter, 0, nullptr).empty());
    // Without a manager there is nothing to do.
    void* held = emitter->gpuManager;
    emitter->gpuManager = nullptr;
    EXPECT_TRUE(Pass(emitter, 8, &worked).empty());
    EXPECT_TRUE(worked);
    emitter->gpuManager = held;
}

TEST_F(SubParticleTest, TheParentTransformGoesToTheUpdateOnlyWhenThereIsOne)
{
    // No shader of the set takes the parent inputs (their handles are 0);
    // handles of the stand-in test that they would be written as stored.
    auto& handles = const_cast<qmgl::S_GPU_PARTICLE_SHADERS&>(Shaders()).mainUpdateHandles[10];
    const uint32_t saved[4] = {handles[6], handles[7], handles[8], handles[9]};
    handles[6] = 0x7000;
    handles[7] = 0x7040;
    handles[8] = 0x7080;
    handles[9] = 0x70C0;
    ParticleEmitter* with = Sub(10, 50, 20, true);
    ParticleEmitter* without = Sub(10, 50, 20, false);
    ASSERT_NE(with, nullptr);
    ASSERT_NE(without, nullptr);
    const std::vector<DecodedCommand> a = Pass(with, 8);
    const std::vector<DecodedCommand> b = Pass(without, 8);
    for (uint32_t h = 6; h < 9; ++h) {
        const auto writes = WritesAt(a, handles[h]);
        ASSERT_EQ(writes.size(), 1u) << h;
        ASSERT_EQ(writes[0]->payload.size(), 17u);
        float first = 0.0f;
        std::memcpy(&first, &writes[0]->payload[1], 4);
        EXPECT_EQ(first, 100.0f * static_cast<float>(h - 5)) << "matrix " << h;
        EXPECT_TRUE(WritesAt(b, handles[h]).empty()) << h;
    }
    EXPECT_EQ(FloatAt(a, handles[9]), 2.5f);
    EXPECT_TRUE(WritesAt(b, handles[9]).empty());
    for (uint32_t i = 0; i < 4; ++i)
        handles[6 + i] = saved[i];
}

TEST_F(SubParticleTest, TheLightOutputBindsOwnAndMainParticlesAndClampsTheOcclusion)
{
    struct Case {
        float occlusion;
        float written;
        uint32_t extraFlags;
        uint32_t extraCount;
    };
    const uint32_t* handles = Shaders().lightHandles[10];
    for (const Case& c : {Case{0.25f, 0.25f, 0x0B, 3}, Case{1.5f, 1.0f, 0x1, 1}, Case{-0.5f, 0.0f, 0, 0}}) {
        SCOPED_TRACE(c.occlusion);
        GpuEmitterSpec main{0, 50};
        GpuEmitterSpec sub{10, 20, 64};
        sub.mainEmitter = 0;
        sub.occlusionRate = c.occlusion;
        CEffectEmitterSet* set = Attached({main, sub});
        ASSERT_NE(set, nullptr);
        ParticleEmitter* emitter = set->GetEmitter(1);
        const uint32_t extra[2] = {c.extraFlags, 9};
        const std::vector<DecodedCommand> commands = Lights(emitter, 12, extra);
        ASSERT_FALSE(commands.empty());
        EXPECT_EQ(PointerOf(commands.front()), Shaders().lightShaders[10]);
        EXPECT_EQ(FloatAt(commands, handles[7]), c.written);
        EXPECT_EQ(WordAt(commands, handles[4]), c.extraFlags);
        EXPECT_EQ(WordAt(commands, handles[5]), c.extraCount);
        EXPECT_EQ(WordAt(commands, handles[6]), 9u);
        EXPECT_EQ(WordAt(commands, handles[10]), 12u) << "the first light";
        EXPECT_EQ(WordAt(commands, handles[2]), 50u);
        EXPECT_EQ(ResourcesAt(commands, 1), (std::vector<const void*>{BufferOf(emitter)->GetShaderView(), nullptr}));
        EXPECT_EQ(ResourcesAt(commands, 2),
                  (std::vector<const void*>{BufferOf(set->GetEmitter(0))->GetShaderView(), nullptr}));
        EXPECT_EQ(PointerOf(commands.back()), nullptr);
    }
    // Without extra attributes both words are 0.
    ParticleEmitter* emitter = Sub(10, 50, 20);
    const std::vector<DecodedCommand> commands = Lights(emitter, 0, nullptr);
    EXPECT_EQ(WordAt(commands, handles[4]), 0u);
    EXPECT_EQ(WordAt(commands, handles[6]), 0u);
}

TEST_F(SubParticleTest, ParameterMessagesExchangeTheBlocksValues)
{
    struct Case {
        int32_t type;
        uint32_t words;
        std::vector<uint32_t> expected;  // floats as their offsets, 16-bit values widened
    };
    auto f = [](float v) {
        uint32_t w = 0;
        std::memcpy(&w, &v, 4);
        return w;
    };
    const Case cases[] = {
        {10, 8, {f(48), f(52), f(56), 0, f(68), f(72), 42, f(60)}},
        {11, 15, {f(48), f(52), f(56), f(60), f(64), f(68), f(72), 0, f(84), f(88), 42, f(76), 44, f(92), f(96)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        ParticleEmitter* emitter = Sub(c.type, 50, 20);
        ASSERT_NE(emitter, nullptr);
        auto handle = reinterpret_cast<qmgl::particle_columns::HandleMessage>(qmgl::FindParticleTypeOperation(emitter, 1));
        std::vector<uint32_t> record(16, 0xEEEEEEEEu);
        qmgl::S_PARTICLE_MESSAGE_PAYLOAD payload{0, record.data()};
        void* cell = &payload;
        EXPECT_EQ(handle(emitter, 0x9311, &cell), 1u);
        EXPECT_EQ(std::vector<uint32_t>(record.begin(), record.begin() + c.words), c.expected);
        EXPECT_EQ(record[c.words], 0xEEEEEEEEu) << "nothing past the record";
        // Set: every word back, the zero word ignored, 16-bit values cut.
        for (uint32_t i = 0; i < c.words; ++i)
            record[i] = 0x10000u + i;
        EXPECT_EQ(handle(emitter, 0x9310, &cell), 1u);
        std::vector<uint32_t> back(16, 0);
        payload.data = back.data();
        handle(emitter, 0x9311, &cell);
        for (uint32_t i = 0; i < c.words; ++i) {
            const bool zero = c.expected[i] == 0;
            const bool half = c.expected[i] == 42 || c.expected[i] == 44;
            EXPECT_EQ(back[i], zero ? 0u : half ? i : 0x10000u + i) << i;
        }
    }
}

TEST_F(SubParticleTest, TheModulesAndTheEmptyColumnsDoWhatTheTypeHas)
{
    ParticleEmitter* emitter = Sub(10, 50, 20);
    ASSERT_NE(emitter, nullptr);
    using namespace qmgl::particle_columns;
    EXPECT_EQ(reinterpret_cast<GetGpuBlockId>(qmgl::FindParticleTypeOperation(emitter, 14))(emitter), 0xFFFFFFFFu);
    EXPECT_EQ(reinterpret_cast<VerticesPerParticle>(qmgl::FindParticleTypeOperation(emitter, 10))(emitter), 0u);
    EXPECT_EQ(reinterpret_cast<GetBlock>(qmgl::FindParticleTypeOperation(emitter, 13))(emitter), nullptr);
    EXPECT_FALSE(reinterpret_cast<GpuSimulate>(qmgl::FindParticleTypeOperation(emitter, 28))(emitter, nullptr, 1));
    EXPECT_FALSE(reinterpret_cast<Query>(qmgl::FindParticleTypeOperation(emitter, 37))(emitter)) << "no modules";
}

TEST_F(SubParticleTest, AMainEmitterLinkMustNameAGpuEmitterOfTheSameData)
{
    // The ring of a sub-particle emitter wraps at its main emitter's
    // capacity: anything but a valid GPU emitter there is refused at load.
    struct Case {
        const char* what;
        bool mainGpu;
        uint32_t mainCapacity;
        int32_t mainIndex;  // -2: the sub-particle emitter itself
        bool valid;
    };
    for (const Case& c : {Case{"a GPU main emitter", true, 50, 0, true}, Case{"no main emitter", true, 50, -1, true},
                          Case{"a CPU main emitter", false, 50, 0, false},
                          Case{"a GPU main emitter of capacity 0", true, 0, 0, false},
                          Case{"itself", true, 50, -2, false}}) {
        SCOPED_TRACE(c.what);
        GpuEmitterSpec main{0, c.mainCapacity, 192, c.mainGpu};
        GpuEmitterSpec sub{10, 20, 64};
        sub.mainEmitter = c.mainIndex == -2 ? 1 : c.mainIndex;
        std::vector<uint32_t> at;
        std::vector<uint8_t> block = testsupport::BuildGpuEmitterSetBlock({main, sub}, &at);
        std::vector<uint64_t> aligned((block.size() + 7) / 8);
        std::memcpy(aligned.data(), block.data(), block.size());
        const auto* begin = reinterpret_cast<const uint8_t*>(aligned.data());
        const auto* emitter = reinterpret_cast<const ParticleEmitter*>(begin + at[1]);
        EXPECT_EQ(qmgl::ValidateParticleEmitter(emitter, begin, begin + block.size()), c.valid);
    }
    // A main link leaving the data, a parent transform state cut short.
    GpuEmitterSpec main{0, 50};
    GpuEmitterSpec sub{11, 20, 64};
    sub.mainEmitter = 0;
    sub.parentTransform = true;
    std::vector<uint32_t> at;
    std::vector<uint8_t> block = testsupport::BuildGpuEmitterSetBlock({main, sub}, &at);
    std::vector<uint64_t> aligned((block.size() + 7) / 8);
    std::memcpy(aligned.data(), block.data(), block.size());
    const auto* begin = reinterpret_cast<const uint8_t*>(aligned.data());
    const auto* emitter = reinterpret_cast<const ParticleEmitter*>(begin + at[1]);
    EXPECT_TRUE(qmgl::ValidateParticleEmitter(emitter, begin, begin + block.size()));
    EXPECT_FALSE(qmgl::ValidateParticleEmitter(emitter, begin, begin + block.size() - 16)) << "the state is cut";
    auto* link = reinterpret_cast<int32_t*>(reinterpret_cast<uint8_t*>(aligned.data()) + at[1] + 512);
    *link = 1 << 20;
    EXPECT_FALSE(qmgl::ValidateParticleEmitter(emitter, begin, begin + block.size()));
}

TEST_F(SubParticleTest, TheParameterBlockHoldsWhatTheMessagesReach)
{
    // The sub-particle emitter's parameter block ends the data (112 bytes
    // in the fixture): type 10's messages reach 76 bytes of it, type 11's 100.
    for (int32_t type : {10, 11}) {
        SCOPED_TRACE(type);
        GpuEmitterSpec main{0, 50};
        GpuEmitterSpec sub{type, 20, 64};
        sub.mainEmitter = 0;
        std::vector<uint32_t> at;
        std::vector<uint8_t> block = testsupport::BuildGpuEmitterSetBlock({main, sub}, &at);
        std::vector<uint64_t> aligned((block.size() + 7) / 8);
        std::memcpy(aligned.data(), block.data(), block.size());
        const auto* begin = reinterpret_cast<const uint8_t*>(aligned.data());
        const auto* emitter = reinterpret_cast<const ParticleEmitter*>(begin + at[1]);
        const uint8_t* params = emitter->Params();
        ASSERT_EQ(params + 112, begin + block.size());
        EXPECT_TRUE(qmgl::ValidateParticleEmitter(emitter, begin, params + 100));
        EXPECT_EQ(qmgl::ValidateParticleEmitter(emitter, begin, params + 96), type == 10);
        EXPECT_EQ(qmgl::ValidateParticleEmitter(emitter, begin, params + 76), type == 10);
        EXPECT_FALSE(qmgl::ValidateParticleEmitter(emitter, begin, params + 72));
    }
}

}  // namespace
