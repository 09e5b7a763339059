// Small helpers shared by the GPU stand-in's tests.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "host/gpu/context/context.h"
#include "host/gpu/device.h"
#include "host/gpu/display/display_setup.h"
#include "host/gpu/resource/resource.h"
#include "host/gpu/shader/shader.h"
#include "support/shader/shader_container_writer.h"

namespace gputest {

using namespace host::gpu;

// A device with its immediate context, on the default system setup.
struct TestDevice {
    Ref<Device> device;
    Ref<Context> context;

    TestDevice()
    {
        ResetSystemSetup();
        Device* made = nullptr;
        Context* immediate = nullptr;
        const Result result =
            CreateDevice(nullptr, DriverType::Hardware, 0, nullptr, 0, &made, nullptr, &immediate);
        EXPECT_EQ(result, kOk);
        device = Ref<Device>::Adopt(made);
        context = Ref<Context>::Adopt(immediate);
    }
};

inline Ref<Buffer> MakeBuffer(Device& device, uint32_t size, Usage usage, uint32_t bind, uint32_t cpu = 0,
                              const void* data = nullptr, uint32_t misc = 0)
{
    BufferDesc desc;
    desc.byteWidth = size;
    desc.usage = usage;
    desc.bindFlags = bind;
    desc.cpuAccessFlags = cpu;
    desc.miscFlags = misc;
    SubresourceData initial{data, 0, 0};
    Buffer* buffer = nullptr;
    EXPECT_EQ(device.CreateBuffer(desc, data != nullptr ? &initial : nullptr, &buffer), kOk);
    return Ref<Buffer>::Adopt(buffer);
}

inline Ref<Texture2D> MakeTexture(Device& device, uint32_t width, uint32_t height, Format format,
                                  Usage usage = Usage::Default, uint32_t bind = kBindShaderResource,
                                  uint32_t cpu = 0, uint32_t mips = 1, uint32_t array = 1)
{
    Texture2DDesc desc;
    desc.width = width;
    desc.height = height;
    desc.format = format;
    desc.usage = usage;
    desc.bindFlags = bind;
    desc.cpuAccessFlags = cpu;
    desc.mipLevels = mips;
    desc.arraySize = array;
    Texture2D* texture = nullptr;
    EXPECT_EQ(device.CreateTexture2D(desc, nullptr, &texture), kOk);
    return Ref<Texture2D>::Adopt(texture);
}

// Copies one subresource into a staging texture or buffer and maps it for
// reading: the way the engine reads results back. Rows come out packed.
inline std::vector<uint8_t> ReadBack(Device& device, Context& context, Resource& resource, uint32_t subresource)
{
    const SubresourceLayout* layout = resource.GetLayout(subresource);
    EXPECT_NE(layout, nullptr);
    if (layout == nullptr)
        return {};
    Ref<Resource> staging;
    if (resource.GetDimension() == ResourceDimension::Buffer) {
        BufferDesc desc;
        desc.byteWidth = layout->width;
        desc.usage = Usage::Staging;
        desc.cpuAccessFlags = kCpuAccessRead;
        Buffer* buffer = nullptr;
        EXPECT_EQ(device.CreateBuffer(desc, nullptr, &buffer), kOk);
        staging = Ref<Resource>::Adopt(buffer);
    } else if (resource.GetDimension() == ResourceDimension::Texture3D) {
        Texture3DDesc desc;
        desc.width = layout->width;
        desc.height = layout->height;
        desc.depth = layout->depth;
        desc.format = resource.GetFormat();
        desc.usage = Usage::Staging;
        desc.cpuAccessFlags = kCpuAccessRead;
        Texture3D* texture = nullptr;
        EXPECT_EQ(device.CreateTexture3D(desc, nullptr, &texture), kOk);
        staging = Ref<Resource>::Adopt(texture);
    } else {
        Texture2DDesc desc;
        desc.width = layout->width;
        desc.height = layout->height;
        desc.format = resource.GetFormat();
        desc.usage = Usage::Staging;
        desc.cpuAccessFlags = kCpuAccessRead;
        Texture2D* texture = nullptr;
        EXPECT_EQ(device.CreateTexture2D(desc, nullptr, &texture), kOk);
        staging = Ref<Resource>::Adopt(texture);
    }
    if (!staging)
        return {};
    if (resource.GetDimension() == ResourceDimension::Texture1D) {
        ADD_FAILURE() << "1D read-back goes through ReadDirect";
        return {};
    }
    context.CopySubresourceRegion(staging.Get(), 0, 0, 0, 0, &resource, subresource, nullptr);
    MappedSubresource mapped;
    EXPECT_EQ(context.Map(staging.Get(), 0, MapType::Read, 0, &mapped), kOk);
    std::vector<uint8_t> bytes;
    if (mapped.data == nullptr)
        return bytes;
    const uint64_t rowBytes =
        resource.GetDimension() == ResourceDimension::Buffer ? layout->width : RowBytes(resource.GetFormat(), layout->width);
    for (uint32_t z = 0; z < layout->depth; ++z)
        for (uint32_t row = 0; row < layout->rowCount; ++row) {
            const auto* line = static_cast<const uint8_t*>(mapped.data) + uint64_t{z} * mapped.depthPitch +
                               uint64_t{row} * mapped.rowPitch;
            bytes.insert(bytes.end(), line, line + rowBytes);
        }
    context.Unmap(staging.Get(), 0);
    return bytes;
}

// A pattern of `size` bytes that differs per seed.
inline std::vector<uint8_t> Pattern(size_t size, uint32_t seed)
{
    std::vector<uint8_t> bytes(size);
    uint32_t state = seed * 2654435761u + 12345u;
    for (uint8_t& byte : bytes) {
        state = state * 1664525u + 1013904223u;
        byte = static_cast<uint8_t>(state >> 24);
    }
    return bytes;
}

// A vertex shader reading POSITION (float3) and TEXCOORD0 (float2).
inline std::vector<uint8_t> VertexShaderBytes()
{
    testsupport::ShaderContainerWriter writer(testsupport::ShaderKind::Vertex);
    writer.Input({"POSITION", 0, 0, 3, 0, 0x7, 0x7})
        .Input({"TEXCOORD", 0, 0, 3, 1, 0x3, 0x3})
        .Input({"SV_VertexID", 0, 6, 1, 2, 0x1, 0x1})
        .Output({"SV_Position", 0, 1, 3, 0, 0xF, 0x0});
    return writer.Build();
}

// A pixel shader writing SV_Target0.
inline std::vector<uint8_t> PixelShaderBytes(const std::string& creator = "test writer")
{
    testsupport::ShaderContainerWriter writer(testsupport::ShaderKind::Pixel);
    writer.Creator(creator)
        .Input({"SV_Position", 0, 1, 3, 0, 0xF, 0x0})
        .Output({"SV_Target", 0, 64, 3, 0, 0xF, 0x0});
    return writer.Build();
}

}  // namespace gputest
