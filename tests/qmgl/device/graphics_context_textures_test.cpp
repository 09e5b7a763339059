#include <gtest/gtest.h>

#include "device_test_rig.h"
#include "host/gpu/resource.h"
#include "host/gpu/view.h"
#include "qmgl/device/target_stack_entry.h"
#include "qmgl/device/texture.h"

namespace {

using host::gpu::Call;
using qmgl::kStagePixel;
using qmgl::kStageVertex;

// Two small textures with a linear and an sRGB view each, as engine records.
struct Textures {
    host::gpu::Ref<host::gpu::Texture2D> textures[2];
    host::gpu::Ref<host::gpu::ShaderResourceView> views[2];
    qmgl::S_TEXTURE records[2] = {};

    explicit Textures(host::gpu::Device& device)
    {
        for (uint32_t n = 0; n < 2; ++n) {
            host::gpu::Texture2DDesc desc;
            desc.width = 4;
            desc.height = 4;
            desc.format = host::gpu::Format::R8G8B8A8Unorm;
            desc.bindFlags = host::gpu::kBindShaderResource;
            EXPECT_EQ(device.CreateTexture2D(desc, nullptr, textures[n].Put()), host::gpu::kOk);
            EXPECT_EQ(device.CreateShaderResourceView(textures[n].Get(), nullptr, views[n].Put()), host::gpu::kOk);
            records[n].resource = textures[n].Get();
            records[n].shaderView = views[n].Get();
            records[n].sampler0 = qmgl::kDefaultSamplerWord0;
            records[n].sampler1 = qmgl::kDefaultSamplerWord1;
        }
    }
};

TEST(TextureBinding, ViewAndSamplerChangeOnlyWhatDiffers)
{
    devicetest::DeviceRig rig;
    Textures t(*rig.hostDevice);
    qmgl::CGraphicsDevice& context = *rig.device;
    rig.Log().Clear();
    context.BindTexture(kStagePixel, 2, &t.records[0]);
    EXPECT_EQ(rig.Calls(Call::SetShaderResources), 1u);
    EXPECT_EQ(rig.Calls(Call::SetSamplers), 1u);
    EXPECT_EQ(context.GetSamplerKey(kStagePixel, 2), 0x00301415u);

    context.BindTexture(kStagePixel, 2, &t.records[0]);  // the same again: no call
    EXPECT_EQ(rig.Calls(Call::SetShaderResources), 1u);
    EXPECT_EQ(rig.Calls(Call::SetSamplers), 1u);

    context.BindTexture(kStagePixel, 2, &t.records[1]);  // same key, other view
    EXPECT_EQ(rig.Calls(Call::SetShaderResources), 2u);
    EXPECT_EQ(rig.Calls(Call::SetSamplers), 1u);

    qmgl::S_TEXTURE noView = t.records[0];
    noView.packed = qmgl::PackTextureDescription(0, 0, 1, true);  // selects the sRGB view, which is missing
    context.BindTexture(kStagePixel, 2, &noView);
    EXPECT_EQ(rig.Calls(Call::SetShaderResources), 2u);

    context.BindTexture(kStagePixel, 2, nullptr);
    EXPECT_EQ(rig.Calls(Call::SetShaderResources), 3u);
    EXPECT_EQ(context.GetSamplerKey(kStagePixel, 2), qmgl::kUnusedSamplerKey);
}

TEST(TextureBinding, UnbindingAResourceClearsEveryStageThatShowsIt)
{
    devicetest::DeviceRig rig;
    Textures t(*rig.hostDevice);
    qmgl::CGraphicsDevice& context = *rig.device;
    context.BindTexture(kStagePixel, 0, &t.records[0]);
    context.BindTexture(kStageVertex, 7, &t.records[0]);
    context.BindTexture(kStagePixel, 1, &t.records[1]);
    context.UnbindTexture(t.textures[0].Get());
    EXPECT_EQ(context.GetSamplerKey(kStagePixel, 0), qmgl::kUnusedSamplerKey);
    EXPECT_EQ(context.GetSamplerKey(kStageVertex, 7), qmgl::kUnusedSamplerKey);
    EXPECT_NE(context.GetSamplerKey(kStagePixel, 1), qmgl::kUnusedSamplerKey) << "another resource stays";
    rig.Log().Clear();
    context.BindTexture(kStagePixel, 0, &t.records[0]);
    EXPECT_EQ(rig.Calls(Call::SetShaderResources), 1u) << "the shadow was cleared too";
}

TEST(TextureBinding, IndicesOutsideTheirArraysChangeNothing)
{
    devicetest::DeviceRig rig;
    Textures t(*rig.hostDevice);
    qmgl::CGraphicsDevice& context = *rig.device;
    rig.Log().Clear();
    struct Case {
        const char* name;
        void (*call)(qmgl::CGraphicsDevice&, const qmgl::S_TEXTURE*);
    };
    const Case cases[] = {
        {"stage 6", [](qmgl::CGraphicsDevice& c, const qmgl::S_TEXTURE* r) { c.BindTexture(6, 0, r); }},
        {"sampler slot 16", [](qmgl::CGraphicsDevice& c, const qmgl::S_TEXTURE* r) { c.BindTexture(0, 16, r); }},
        {"view stage 6", [](qmgl::CGraphicsDevice& c, const qmgl::S_TEXTURE* r) { c.BindTextureView(6, 0, r); }},
        {"view slot 128", [](qmgl::CGraphicsDevice& c, const qmgl::S_TEXTURE* r) { c.BindTextureView(0, 128, r); }},
        {"2D pixel shader 10", [](qmgl::CGraphicsDevice& c, const qmgl::S_TEXTURE*) { c.Set2DPixelShader(10, nullptr); }},
        {"17 viewports",
         [](qmgl::CGraphicsDevice& c, const qmgl::S_TEXTURE*) {
             qmgl::S_VIEWPORT many[17] = {};
             c.SetViewports(17, many);
         }},
    };
    for (const Case& c : cases) {
        const uint64_t before = rig.Log().Entries().size();
        c.call(context, &t.records[0]);
        EXPECT_EQ(rig.Log().Entries().size(), before) << c.name;
    }
    EXPECT_EQ(context.Get2DPixelShaderIndex(), 0u);
    // A view slot past the sampler slots binds the view alone.
    context.BindTextureView(kStagePixel, 40, &t.records[0]);
    EXPECT_EQ(rig.Calls(Call::SetShaderResources), 1u);
}

}  // namespace
