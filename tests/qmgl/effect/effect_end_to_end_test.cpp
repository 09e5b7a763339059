// A byte-built effect file holding one emitter set, loaded through the
// effect system into a handle and updated frame by frame.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/device/buffer/buffers.h"
#include "qmgl/device/device_test_rig.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/effect/shader/effect_draw_routines.h"
#include "qmgl/effect/emitter/effect_emitter_set.h"
#include "qmgl/effect/effect_handle.h"
#include "qmgl/effect/effect_instance.h"
#include "qmgl/effect/effect_object_factory.h"
#include "qmgl/effect/draw/effect_render_queue.h"
#include "qmgl/effect/shader/effect_shader_interface.h"
#include "qmgl/effect/effect_system.h"
#include "qmgl/effect/draw/effect_vertex_writers.h"
#include "qmgl/effect/particle/particle_emitter.h"
#include "qmgl/effect/emitter/particle_generator.h"
#include "support/effect/effect_data_writer.h"
#include "support/effect/effect_system_stand_ins.h"
#include "support/effect/emitter_set_fixture.h"
#include "support/effect/fake_particle_types.h"
#include "support/recording_allocator.h"

namespace {

// Records what a slot draw asks of its shader, as short strings.
class EffectEndToEndLoggingShader final : public qmgl::IEffectShader {
public:
    bool BeginDraw(qmgl::CEffectDrawContext*, const float*, const float*, const void*, void*, uint32_t mask) override
    {
        log.push_back("begin " + std::to_string(mask));
        return true;
    }
    void EndDraw(qmgl::CEffectDrawContext*) override { log.push_back("end"); }
    void SelectDrawRoutine(qmgl::CEffectDrawContext*, int32_t technique) override
    {
        log.push_back("select " + std::to_string(technique));
    }
    void EndBatch(qmgl::CEffectDrawContext*) override { log.push_back("endbatch"); }
    int32_t AddRef() override { return 1; }
    int32_t Release() override { return 1; }
    void DrawBatch(qmgl::CEffectDrawContext*, const qmgl::S_EFFECT_DRAW_BATCH* batch) override
    {
        log.push_back("draw " + std::to_string(batch->firstUnit) + "+" + std::to_string(batch->vertexCount));
        const auto* list = static_cast<const qmgl::S_EFFECT_TEXTURE_LIST*>(batch->textureList);
        textures.clear();
        for (uint32_t i = 0; list != nullptr && i < list->count; ++i)
            textures.push_back(list->textures[i]);
        firstTexture = batch->textureIndex;
    }
    std::vector<std::string> log;
    // The texture list and first texture index of the last batch drawn.
    std::vector<const qmgl::S_TEXTURE*> textures;
    uint16_t firstTexture = 0;
};

class EffectEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Nothing registered by hand: the system's creation brings the set.
        qmgl::SetEffectEmitterSetCreators(nullptr, nullptr);
        qmgl::SetGeneratorPendingHook(nullptr);
    }
    void TearDown() override
    {
        Unload();
        qmgl::SetEffectEmitterSetCreators(nullptr, nullptr);
        qmgl::SetGeneratorPendingHook(nullptr);
        EXPECT_EQ(allocator.LiveCount(), 0);
    }

    // The system and a handle made from a byte-built file with one emitter
    // set (one generator, spawner and type-0 emitter).
    void Load()
    {
        qmgl::CEffectSystemDesc desc;
        desc.particleWorkPoolSize = 1u << 18;
        system = qmgl::CEffectSystem::Create(rig.device, &desc, &allocator);
        ASSERT_NE(system, nullptr);
        testsupport::EffectFileSpec spec;
        testsupport::EffectInstanceSpec instance;
        testsupport::EffectObjectSpec object;
        object.block = testsupport::BuildOneOfEachEmitterSetBlock();
        instance.objects.push_back(object);
        spec.instances.push_back(instance);
        const std::vector<uint8_t> bytes = testsupport::BuildEffectFile(spec);
        qmgl::CByteArrayInputStream stream;
        stream.Open(bytes.data(), 0, bytes.size());
        handle = system->CreateEffectHandleFromStream(&stream, nullptr, &allocator);
        ASSERT_NE(handle, nullptr);
        ASSERT_EQ(handle->GetInstanceCount(), 1u);
        effect = handle->GetInstance(0);
        ASSERT_EQ(effect->GetObjectCount(), 1u);
        set = dynamic_cast<qmgl::CEffectEmitterSet*>(effect->GetObject(0));
        ASSERT_NE(set, nullptr);
        ASSERT_EQ(set->GetEmitterCount(), 1u);
    }
    void Unload()
    {
        if (handle != nullptr)
            handle->ReleaseReference();
        if (system != nullptr)
            qmgl::CSafeResource::Release(system);
        handle = nullptr;
        system = nullptr;
    }

    // A render queue with one frame holding the handle: the particles are
    // born at the origin, the camera looks at it from 10 units away. Null
    // when the queue or its frame cannot be made.
    qmgl::CEffectRenderQueue* QueueOneFrame()
    {
        qmgl::CEffectRenderQueue* queue = system->CreateRenderQueue(1024, 64, 2, &allocator, 0, nullptr);
        if (queue == nullptr)
            return nullptr;
        qmgl::CCamera camera;
        camera.Setup(Math::Vector4{0, 0, 10, 1}, Math::Vector4{0, 0, 0, 1}, Math::Vector4{0, 1, 0, 0}, 0.0f, 0.8f,
                     1.0f, 1000.0f, 1.0f, 1.0f);
        if (!queue->BeginFrame(1, &camera.Parameters(), nullptr, nullptr)) {
            qmgl::CSafeResource::Release(queue);
            return nullptr;
        }
        queue->QueueHandle(handle);
        queue->EndFrame(system->GetDrawContext());
        return queue;
    }

    devicetest::DeviceRig rig;
    testsupport::EffectSystemServicesScope services;
    testsupport::ParticleTypeTableScope table;
    testsupport::RecordingAllocator allocator;
    qmgl::CEffectSystem* system = nullptr;
    qmgl::CEffectHandle* handle = nullptr;
    qmgl::CEffectInstance* effect = nullptr;
    qmgl::CEffectEmitterSet* set = nullptr;
};

TEST_F(EffectEndToEndTest, SixtyUpdatesOfASixtiethGiveThirtyBirths)
{
    ASSERT_NO_FATAL_FAILURE(Load());
    // The generator's reset linked the emitter to its locator.
    EXPECT_NE(set->GetEmitter(0)->generatorLocatorOffset, 0);
    // The emitters grow from the system's particle work pool.
    EXPECT_EQ(set->GetEmitter(0)->workPool, system->GetWorkPool());

    uint32_t previous = handle->CountParticles();
    EXPECT_EQ(previous, 0u);
    for (int frame = 0; frame < 60; ++frame) {
        effect->Update(1.0f / 60.0f);
        const uint32_t count = handle->CountParticles();
        EXPECT_EQ(count - previous, static_cast<uint32_t>(frame % 2)) << frame;
        previous = count;
    }
    EXPECT_EQ(previous, 30u);
    EXPECT_TRUE(set->IsAlive());
    Unload();
}

TEST_F(EffectEndToEndTest, EndFrameRecordsTheQuadsAndDrawDrawsTheirBatches)
{
    ASSERT_NO_FATAL_FAILURE(Load());
    for (int frame = 0; frame < 60; ++frame)
        effect->Update(1.0f / 60.0f);
    ASSERT_EQ(handle->CountParticles(), 30u);

    qmgl::CEffectRenderQueue* queue = QueueOneFrame();
    ASSERT_NE(queue, nullptr);
    const qmgl::S_EFFECT_QUEUE_STATISTICS stats = queue->GetStatistics();
    EXPECT_EQ(stats.highestItems, 30u);
    EXPECT_EQ(stats.droppedKeys, 0u);
    ASSERT_GE(queue->GetLastCompletedSlot(), 0);
    const qmgl::S_EFFECT_QUEUE_SLOT& slot = queue->GetSlot(static_cast<uint32_t>(queue->GetLastCompletedSlot()));
    EXPECT_EQ(slot.itemCount, 30u);
    // CPU emitters leave nothing for the GPU passes: the handle is not listed.
    EXPECT_EQ(queue->GetHandleCount(static_cast<uint32_t>(queue->GetLastCompletedSlot())), 0u);
    // Four vertices a quad, each corner half a unit along the camera's
    // axes from the origin, facing the camera.
    ASSERT_EQ(slot.vertexCount, 120u);
    for (uint32_t v = 0; v < slot.vertexCount; ++v) {
        float position[4];
        std::memcpy(position, slot.recorder.vertexMemory + qmgl::kEffectQueueVertexBytes * v, sizeof(position));
        EXPECT_FLOAT_EQ(std::fabs(position[0]), 0.5f) << v;
        EXPECT_FLOAT_EQ(std::fabs(position[1]), 0.5f) << v;
        EXPECT_FLOAT_EQ(position[2], 0.0f) << v;
    }
    EXPECT_EQ(slot.recorder.BatchCount(), 30u);

    // One shader bracket for the three layers: the sprite technique, one
    // batch a quad in the order recorded.
    EffectEndToEndLoggingShader shader;
    queue->Draw(system->GetDrawContext(), &shader, nullptr, nullptr, nullptr, true, true, true, 0);
    std::string expected = "begin 0;select 0;";
    for (uint32_t quad = 0; quad < 30; ++quad)
        expected += "draw " + std::to_string(4 * quad) + "+4;";
    expected += "endbatch;end;";
    std::string joined;
    for (const std::string& line : shader.log)
        joined += line + ";";
    EXPECT_EQ(joined, expected);
    EXPECT_EQ(queue->GetStatistics().uploads, 1u);
    qmgl::CSafeResource::Release(queue);
}

TEST_F(EffectEndToEndTest, DrawDrawsEachLayersGpuEmittersOfTheQueuedHandles)
{
    ASSERT_NO_FATAL_FAILURE(Load());
    effect->Update(1.0f / 60.0f);  // starts the instance
    ASSERT_TRUE(effect->IsStarted());
    // The emitter turned into a GPU emitter with both buffers and a sprite
    // template of the front layer; a GPU emission on its way keeps the set alive.
    qmgl::ParticleEmitter* emitter = set->GetEmitter(0);
    qmgl::CGpuBuffer* state = rig.device->CreateRawBuffer(nullptr, 4096, 0, 0x88, true);
    qmgl::CGpuBuffer* vertices = rig.device->CreateRawBuffer(nullptr, 4096, 0, 0x81, false);
    ASSERT_NE(state, nullptr);
    ASSERT_NE(vertices, nullptr);
    emitter->flags |= qmgl::kEmitterFlagGpu;
    emitter->gpuBuffers[0] = static_cast<qmgl::CResource*>(state);
    emitter->gpuBuffers[1] = static_cast<qmgl::CResource*>(vertices);
    uint8_t* image = emitter->Params();
    ASSERT_NE(image, nullptr);
    const int16_t kind = 0;
    const uint16_t blend = 1, mode = 0, firstTexture = 2;
    std::memcpy(image + 4, &kind, 2);
    std::memcpy(image + 40, &blend, 2);
    std::memcpy(image + 42, &mode, 2);
    std::memcpy(image + 44, &firstTexture, 2);
    // The handle's texture pack is what the GPU batches take their textures from.
    qmgl::CTextureSet* pack = rig.device->CreateTextureSetWithRecords(3, 3, 0);
    ASSERT_NE(pack, nullptr);
    handle->SetTexturePack(pack);
    set->RaisePendingCount();
    // Shown; the update side latches the mode as it queues, the GPU pass
    // walk latches it for drawing.
    handle->SetInstanceMode(true);
    effect->LatchMode();
    handle->RefreshGpuSimulatedFlag();

    qmgl::CEffectRenderQueue* queue = QueueOneFrame();
    ASSERT_NE(queue, nullptr);
    ASSERT_EQ(queue->GetHandleCount(static_cast<uint32_t>(queue->GetLastCompletedSlot())), 1u);
    EffectEndToEndLoggingShader shader;
    queue->Draw(system->GetDrawContext(), &shader, nullptr, nullptr, nullptr, false, true, false, 0);
    // The slot's bracket, then the layer's GPU bracket with one indirect batch.
    const std::string technique = std::to_string(qmgl::GetEffectTechnique(0));
    const std::string gpu = "begin 0;select " + technique + ";draw " + std::to_string(emitter->Stride() *
                                                                                       emitter->capacity) +
                            "+0;endbatch;end;";
    std::string joined;
    for (const std::string& line : shader.log)
        joined += line + ";";
    EXPECT_NE(joined.find(gpu), std::string::npos) << joined;
    EXPECT_EQ(joined.rfind(gpu), joined.size() - gpu.size()) << joined;
    EXPECT_EQ(shader.textures, (std::vector<const qmgl::S_TEXTURE*>{pack->GetTexture(0), pack->GetTexture(1),
                                                                      pack->GetTexture(2)}));
    EXPECT_EQ(shader.firstTexture, firstTexture);
    qmgl::CSafeResource::Release(queue);
    handle->SetTexturePack(nullptr);
    pack->ReleaseReference();
    emitter->gpuBuffers[0] = nullptr;
    emitter->gpuBuffers[1] = nullptr;
    emitter->flags &= ~qmgl::kEmitterFlagGpu;
    state->ReleaseReference();
    vertices->ReleaseReference();
}

}  // namespace
