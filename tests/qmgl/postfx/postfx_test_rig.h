// Shared by the post-effect tests: a device with display lists, the
// post-effect system on it, compiled-shader fixtures for the quad's vertex
// programs and for entry pixel shaders, and the decoding of what was recorded.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <functional>
#include <string>
#include <vector>

#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/device/device_test_rig.h"
#include "qmgl/device/dispatcher_test_rig.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/postfx/post_effect_package.h"
#include "qmgl/postfx/post_effect_system.h"
#include "qmgl/postfx/post_effect_target_pool.h"
#include "support/device/display_list_decoder.h"
#include "support/shader/shader_container_writer.h"

namespace postfxtest {

using testsupport::ShaderContainerWriter;
using testsupport::ShaderKind;

// A vertex program's shader: "g_vPosOffset" at byte 0, "g_vTexParam" at 16
// and `vectors` rows of "g_vUVOffsetSampling" at 32 of constant buffer 0
// (each left out when false or 0).
inline std::vector<uint8_t> QuadVertexShader(bool posOffset, bool texParam, uint16_t vectors)
{
    ShaderContainerWriter writer(ShaderKind::Vertex);
    std::vector<testsupport::ShaderVariableSpec> variables;
    if (posOffset)
        variables.push_back(ShaderContainerWriter::Float4("g_vPosOffset", 0));
    if (texParam)
        variables.push_back(ShaderContainerWriter::Float4("g_vTexParam", 16));
    if (vectors != 0)
        variables.push_back(ShaderContainerWriter::Float4("g_vUVOffsetSampling", 32, vectors));
    if (!variables.empty())
        devicetest::AddConstantBuffer(writer, "cbPostEffect", 32 + 16u * (vectors != 0 ? vectors : 1), 0, variables);
    writer.Input(devicetest::Input("POSITION", 0, 0)).Input(devicetest::Input("TEXCOORD", 0, 1));
    return writer.Build();
}

// A pixel shader with float4 constants (name, byte offset, array length) in
// constant buffer 1 and samplers (name, slot).
inline std::vector<uint8_t> EntryPixelShader(const std::vector<std::pair<std::string, uint32_t>>& constants,
                                             const std::vector<std::pair<std::string, uint32_t>>& samplers,
                                             uint16_t elements = 0)
{
    ShaderContainerWriter writer(ShaderKind::Pixel);
    std::vector<testsupport::ShaderVariableSpec> variables;
    uint32_t size = 16;
    for (const auto& constant : constants) {
        variables.push_back(ShaderContainerWriter::Float4(constant.first, constant.second, elements));
        size = std::max<uint32_t>(size, constant.second + 16u * (elements != 0 ? elements : 1));
    }
    if (!variables.empty())
        devicetest::AddConstantBuffer(writer, "cbEntry", (size + 15) / 16 * 16, 1, variables);
    for (const auto& sampler : samplers)
        devicetest::AddSampler(writer, sampler.first, sampler.second);
    return writer.Build();
}

// A device with display lists and a post-effect system on it.
struct SystemRig {
    devicetest::DeviceRig rig;
    qmgl::CPostEffectSystem* system = nullptr;

    SystemRig()
    {
        EXPECT_TRUE(rig.device->CreateDisplayLists(devicetest::DispatcherDesc(1 << 16, 100000), 4));
        rig.device->ResetRenderState();
        system = qmgl::CPostEffectSystem::Create(&rig.allocator, rig.device);
        EXPECT_NE(system, nullptr);
    }
    ~SystemRig() { Release(); }
    void Release()
    {
        if (pool != nullptr)
            pool->ReleaseReference();
        pool = nullptr;
        if (system != nullptr)
            system->ReleaseReference();
        system = nullptr;
    }
    // Gives the system a render-target pool of `capacity` places.
    qmgl::CPostEffectTargetPool* UsePool(int32_t capacity = 64)
    {
        if (pool == nullptr) {
            pool = qmgl::CPostEffectTargetPool::Create(&rig.allocator, rig.device, capacity);
            system->SetTargetPool(pool);
        }
        return pool;
    }
    qmgl::CPostEffectTargetPool* pool = nullptr;
    qmgl::CGraphicsDevice& Device() { return *rig.device; }

    // A package read from `bytes` with the rig's allocator, or null.
    qmgl::CPostEffectPackage* Load(const std::vector<uint8_t>& bytes)
    {
        qmgl::CByteArrayInputStream stream;
        stream.Open(bytes.data(), 0, bytes.size());
        return qmgl::CPostEffectPackage::Create(&rig.allocator, rig.device, &stream);
    }

    // What `action` recorded, as commands.
    std::vector<testsupport::DecodedCommand> Recorded(const std::function<void()>& action)
    {
        const uint32_t* from = Device().GetWritePosition();
        action();
        return testsupport::DecodeDisplayList(from, Device().GetWritePosition());
    }
};

// The bytes of float values, as a parameter value.
inline std::vector<uint8_t> Floats(std::initializer_list<float> values)
{
    std::vector<uint8_t> bytes(values.size() * 4);
    std::memcpy(bytes.data(), values.begin(), bytes.size());
    return bytes;
}

inline std::vector<uint32_t> Opcodes(const std::vector<testsupport::DecodedCommand>& commands)
{
    std::vector<uint32_t> opcodes;
    for (const testsupport::DecodedCommand& command : commands)
        opcodes.push_back(command.opcode);
    return opcodes;
}

}  // namespace postfxtest
