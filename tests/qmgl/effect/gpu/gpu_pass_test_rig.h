// Effect data in miniature for the GPU particle pass tests: a header (its
// fade value and emitter object), the emitter with its parameter block (the
// record template first), a generator record as the spawn source (its shape
// link at byte 128, pointing at a kind-11 shape for a screen source) and a
// factory record; and a fixture with a device, display lists and a GPU
// particle manager, whose bound emitters live until the recorded frame ran.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "qmgl/device/buffer/buffers.h"
#include "qmgl/device/device_test_rig.h"
#include "qmgl/device/dispatcher_test_rig.h"
#include "qmgl/device/display_list/display_list_context.h"
#include "qmgl/device/display_list/display_list_opcodes.h"
#include "qmgl/effect/emitter/emitter_shape.h"
#include "qmgl/effect/emitter/emitter_texture_source.h"
#include "qmgl/effect/gpu/gpu_particle_passes.h"
#include "qmgl/effect/particle/models/gpu_particle_manager.h"
#include "qmgl/effect/particle/particle_emitter.h"
#include "qmgl/effect/particle/particle_type_operations.h"
#include "support/device/display_list_decoder.h"

namespace gpupasstest {

constexpr uint32_t kSourceShapeLinkAt = 128;  // in the generator record
constexpr uint32_t kHeaderFadeAt = 52;
constexpr uint32_t kHeaderObjectAt = 56;

inline int32_t Link(const void* field, const void* target)
{
    return static_cast<int32_t>(static_cast<const uint8_t*>(target) - static_cast<const uint8_t*>(field));
}

inline uint32_t FloatBits(float value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

inline std::vector<uint32_t> FloatWords(const float* values, uint32_t count)
{
    std::vector<uint32_t> words(count);
    std::memcpy(words.data(), values, 4ull * count);
    return words;
}

// The commands `record` writes into the device's display list.
template <class Record>
std::vector<testsupport::DecodedCommand> RecordedBy(qmgl::CDisplayListContext* list, Record&& record)
{
    const uint32_t* mark = list->GetWritePosition();
    record();
    return testsupport::DecodeDisplayList(mark, list->GetWritePosition());
}

struct GpuEffectData {
    alignas(16) uint8_t header[64] = {};
    qmgl::ParticleEmitter emitter{};
    alignas(8) uint8_t params[64] = {};
    alignas(16) uint8_t source[416] = {};
    alignas(16) uint8_t factory[16] = {};
    qmgl::S_EMITTER_SHAPE shape{};

    GpuEffectData(int32_t type, uint32_t stride, uint32_t capacity)
    {
        emitter.recordSize = static_cast<int32_t>(sizeof(emitter));
        emitter.typeIndex = type;
        emitter.flags = qmgl::kEmitterFlagGpu;
        emitter.capacity = capacity;
        emitter.capacityFactor = 1;
        for (int32_t& offset : emitter.attributeOffsets)
            offset = -1;
        for (uint32_t i = 0; i < 32; ++i)
            params[i] = static_cast<uint8_t>(0xA0 + i);
        std::memcpy(params, &stride, sizeof(stride));
        emitter.paramsOffset = Link(&emitter.paramsOffset, params);
        emitter.effectHeaderOffset = Link(&emitter.effectHeaderOffset, header);
        const float fade = 1.0f;
        std::memcpy(header + kHeaderFadeAt, &fade, sizeof(fade));
    }
    ~GpuEffectData() { qmgl::ReleaseTextureSource(&shape); }
    GpuEffectData(const GpuEffectData&) = delete;
    GpuEffectData& operator=(const GpuEffectData&) = delete;

    uint32_t AddressOf(const void* record) const
    {
        return static_cast<uint32_t>(static_cast<const uint8_t*>(record) - header);
    }
    // The generator's shape: a kind-11 point with the two textures, the
    // camera as its user value and the pixel encoding.
    void MakeScreenSource(qmgl::CTextureObject* image, qmgl::CTextureObject* depth, void* camera, int32_t encoding)
    {
        ASSERT_TRUE(qmgl::InitEmitterShape(&shape, qmgl::kShapePointWithResources));
        qmgl::SetTextureSource(&shape, image, depth, camera, encoding, nullptr, nullptr, false, false);
        const int32_t link = Link(source + kSourceShapeLinkAt, &shape);
        std::memcpy(source + kSourceShapeLinkAt, &link, sizeof(link));
    }
    // Stage 1 to 3 in one go: `count` to create, from the source and factory.
    void Request(uint32_t count)
    {
        qmgl::LinkGpuSpawnSource(&emitter, source, factory, count);
        qmgl::MovePendingGpuSpawns(&emitter, false);
        qmgl::TakePendingGpuSpawns(&emitter, false);
    }
    void RequestAmount(float amount)
    {
        qmgl::LinkGpuSpawnSourceF(&emitter, source, factory, amount);
        qmgl::MovePendingGpuSpawns(&emitter, true);
        qmgl::TakePendingGpuSpawns(&emitter, true);
    }
    float CreateAmount() const
    {
        float amount = 0.0f;
        std::memcpy(&amount, &emitter.createCount, sizeof(amount));
        return amount;
    }
};

class GpuPassFixture : public ::testing::Test {
protected:
    // The dispatch countdown the display lists start with.
    virtual int32_t Countdown() const { return 100000; }
    void SetUp() override
    {
        ASSERT_NE(rig.device, nullptr);
        ASSERT_TRUE(rig.device->CreateDisplayLists(devicetest::DispatcherDesc(1 << 20, Countdown()), 4));
        manager = qmgl::CGpuParticleManager::Create(rig.device, &rig.allocator);
        ASSERT_NE(manager, nullptr);
    }
    void TearDown() override
    {
        // What was recorded runs before the shaders and buffers go.
        devicetest::EndFrame(*rig.device, 1);
        for (const std::unique_ptr<GpuEffectData>& data : bound)
            qmgl::DefaultReleaseStorage(&data->emitter, nullptr);
        bound.clear();
        qmgl::CSafeResource::Release(manager);
    }
    // An emitter bound to the manager, with its buffers.
    GpuEffectData& Bound(int32_t type, uint32_t stride, uint32_t capacity)
    {
        bound.push_back(std::make_unique<GpuEffectData>(type, stride, capacity));
        GpuEffectData& data = *bound.back();
        data.emitter.gpuManager = manager;
        EXPECT_TRUE(qmgl::DefaultAllocateStorage(&data.emitter, nullptr));
        return data;
    }
    std::vector<testsupport::DecodedCommand> Record(GpuEffectData& data, int32_t pass, bool* worked = nullptr,
                                                    const void* volumeField = nullptr, float dt = 1.0f / 60)
    {
        bool result = false;
        std::vector<testsupport::DecodedCommand> commands = RecordedBy(rig.device, [&] {
            result = qmgl::RecordGpuParticlePass(&data.emitter, rig.device, dt, pass, volumeField);
        });
        if (worked != nullptr)
            *worked = result;
        return commands;
    }
    static const void* ViewOf(const GpuEffectData& data)
    {
        const auto* buffer =
            static_cast<const qmgl::CGpuBuffer*>(static_cast<qmgl::CResource*>(data.emitter.gpuBuffers[0]));
        return buffer->GetUnorderedView();
    }

    devicetest::DeviceRig rig;
    qmgl::CGpuParticleManager* manager = nullptr;
    std::vector<std::unique_ptr<GpuEffectData>> bound;
};

inline std::vector<uint32_t> PassOpcodes(const std::vector<testsupport::DecodedCommand>& commands)
{
    std::vector<uint32_t> opcodes;
    for (const testsupport::DecodedCommand& c : commands)
        opcodes.push_back(c.opcode);
    return opcodes;
}

inline const void* PointerOf(const testsupport::DecodedCommand& command)
{
    return command.payload.size() >= 2 ? qmgl::LoadPointer<const void>(command.payload.data()) : nullptr;
}

}  // namespace gpupasstest
