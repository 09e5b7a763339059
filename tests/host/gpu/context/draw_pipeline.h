// The draw tests' pipeline: a bound state that draws, which each test then
// spoils or extends.
#pragma once
#include <vector>

#include "../gpu_test_support.h"

namespace gputest {

inline Ref<Shader> MakeShader(Device& device, ShaderStage stage, const std::vector<uint8_t>& bytes)
{
    Shader* shader = nullptr;
    EXPECT_EQ(device.CreateShader(stage, bytes.data(), bytes.size(), &shader), kOk);
    return Ref<Shader>::Adopt(shader);
}

// A pipeline that draws: shaders, layout, 4 vertices of 20 bytes, the 6
// indices of a quad over them, a 4x4 target and its viewport.
struct Pipeline : TestDevice {
    Ref<Shader> vertexShader = MakeShader(*device, ShaderStage::Vertex, VertexShaderBytes());
    Ref<Shader> pixelShader = MakeShader(*device, ShaderStage::Pixel, PixelShaderBytes());
    Ref<InputLayout> layout;
    Ref<Buffer> vertices;
    Ref<Buffer> indices;
    Ref<Texture2D> target;
    Ref<RenderTargetView> targetView;
    Ref<Buffer> plain;

    Pipeline()
    {
        const std::vector<uint8_t> vs = VertexShaderBytes();
        const InputElementDesc elements[] = {
            {"POSITION", 0, Format::R32G32B32Float, 0, 0, InputClassification::PerVertex, 0},
            {"TEXCOORD", 0, Format::R32G32Float, 0, kAppendAlignedElement, InputClassification::PerVertex, 0},
        };
        InputLayout* made = nullptr;
        EXPECT_EQ(device->CreateInputLayout(elements, 2, vs.data(), vs.size(), &made), kOk);
        layout = Ref<InputLayout>::Adopt(made);
        vertices = MakeBuffer(80, kBindVertexBuffer);
        const uint16_t quad[6] = {0, 1, 2, 2, 1, 3};
        indices = gputest::MakeBuffer(*device, sizeof quad, Usage::Default, kBindIndexBuffer, 0, quad);
        target = MakeTarget(4, 4, 1);
        RenderTargetView* view = nullptr;
        EXPECT_EQ(device->CreateRenderTargetView(target.Get(), nullptr, &view), kOk);
        targetView = Ref<RenderTargetView>::Adopt(view);
        BindAll();
    }

    Ref<Buffer> MakeBuffer(uint32_t size, uint32_t bind, uint32_t misc = 0)
    {
        BufferDesc desc;
        desc.byteWidth = size;
        desc.bindFlags = bind;
        desc.miscFlags = misc;
        Buffer* buffer = nullptr;
        EXPECT_EQ(device->CreateBuffer(desc, nullptr, &buffer), kOk);
        return Ref<Buffer>::Adopt(buffer);
    }

    Ref<Texture2D> MakeTarget(uint32_t width, uint32_t height, uint32_t samples,
                              Format format = Format::R8G8B8A8Unorm, uint32_t bind = kBindRenderTarget)
    {
        Texture2DDesc desc;
        desc.width = width;
        desc.height = height;
        desc.format = format;
        desc.bindFlags = bind;
        desc.sampleDesc.count = samples;
        Texture2D* texture = nullptr;
        EXPECT_EQ(device->CreateTexture2D(desc, nullptr, &texture), kOk);
        return Ref<Texture2D>::Adopt(texture);
    }

    void BindAll() { BindAll(*context); }
    void BindAll(Context& on)
    {
        on.SetShader(ShaderStage::Vertex, vertexShader.Get());
        on.SetShader(ShaderStage::Pixel, pixelShader.Get());
        on.SetInputLayout(layout.Get());
        Buffer* slot = vertices.Get();
        const uint32_t stride = 20, offset = 0;
        on.SetVertexBuffers(0, 1, &slot, &stride, &offset);
        on.SetIndexBuffer(indices.Get(), Format::R16Uint, 0);
        on.SetPrimitiveTopology(kTopologyTriangleList);
        RenderTargetView* view = targetView.Get();
        on.SetRenderTargets(1, &view, nullptr);
        Viewport viewport;
        viewport.width = viewport.height = 4;
        on.SetViewports(1, &viewport);
    }
};

}  // namespace gputest
