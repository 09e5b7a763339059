#include <gtest/gtest.h>

#include "../device_test_rig.h"
#include "host/gpu/resource/resource.h"
#include "host/gpu/resource/view.h"
#include "qmgl/device/texture/target_stack_entry.h"
#include "qmgl/device/texture/texture.h"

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

namespace {

// Binding in another format makes the alternate view once and keeps it in
// the record; its own format binds the selected view; a format that has no
// view binds nothing.
TEST(TextureBinding, InAnotherFormatThroughTheAlternateView)
{
    devicetest::DeviceRig rig;
    qmgl::CTexture* texture = rig.device->CreateTexture2D(8, 8, 2, 0, 0);  // R8G8B8A8
    qmgl::CCubeTexture* cube = rig.device->CreateCubeTexture(8, 1, 0, 0);
    ASSERT_TRUE(texture != nullptr && cube != nullptr);
    qmgl::S_TEXTURE& record = texture->Record();
    constexpr int32_t kUintFormat = 103;  // the same texels as R8G8B8A8_UINT
    const uint64_t viewsBefore = rig.DeviceCalls(Call::CreateShaderResourceView);

    rig.device->BindTextureInFormat(kStagePixel, 2, &record, kUintFormat);
    ASSERT_NE(record.alternateView, nullptr);
    EXPECT_EQ(record.alternateFormat, kUintFormat);
    EXPECT_EQ(record.alternateView->GetFormat(), host::gpu::Format::R8G8B8A8Uint);
    EXPECT_EQ(record.alternateView->GetDesc().mipLevels, 2u);
    EXPECT_EQ(rig.hostContext->State().Stage(host::gpu::ShaderStage::Pixel).resources[2].Get(), record.alternateView);
    EXPECT_EQ(rig.device->GetSamplerKey(kStagePixel, 2),
              uint64_t{record.sampler0} | uint64_t{record.sampler1} << 16);
    EXPECT_EQ(rig.DeviceCalls(Call::CreateShaderResourceView), viewsBefore + 1);

    const uint64_t bindsBefore = rig.Calls(Call::SetShaderResources);
    rig.device->BindTextureInFormat(kStagePixel, 2, &record, kUintFormat);
    EXPECT_EQ(rig.DeviceCalls(Call::CreateShaderResourceView), viewsBefore + 1) << "the view is kept";
    EXPECT_EQ(rig.Calls(Call::SetShaderResources), bindsBefore) << "already bound";

    rig.device->BindTextureInFormat(kStagePixel, 2, &record, 0);
    EXPECT_EQ(rig.hostContext->State().Stage(host::gpu::ShaderStage::Pixel).resources[2].Get(), record.shaderView);

    // A format without a shader view releases the old alternate and binds nothing.
    rig.device->BindTextureInFormat(kStagePixel, 3, &record, 14);
    EXPECT_EQ(record.alternateView, nullptr);
    EXPECT_EQ(record.alternateFormat, qmgl::kNoAlternateFormat);
    EXPECT_EQ(rig.hostContext->State().Stage(host::gpu::ShaderStage::Pixel).resources[3].Get(), nullptr);

    // A cube gets a cube view in the other format.
    rig.device->BindTextureInFormat(kStagePixel, 4, &cube->Record(), kUintFormat);
    ASSERT_NE(cube->Record().alternateView, nullptr);
    EXPECT_EQ(cube->Record().alternateView->GetViewDimension(), host::gpu::ViewDimension::TextureCube);

    rig.device->BindTexture(kStagePixel, 2, nullptr);
    rig.device->BindTexture(kStagePixel, 4, nullptr);
    texture->ReleaseReference();
    cube->ReleaseReference();
}

// The material's view table replaces the linear view for one bind only.
TEST(TextureBinding, WithAViewOfTheMaterialsTable)
{
    devicetest::DeviceRig rig;
    Textures textures(*rig.hostDevice);
    host::gpu::ShaderResourceView* table[3] = {nullptr, textures.views[1].Get(), nullptr};
    qmgl::S_MATERIAL_TEXTURE material{textures.records[0], table, 3};
    rig.device->BindTextureWithView(kStagePixel, 1, &material, 1);
    EXPECT_EQ(rig.hostContext->State().Stage(host::gpu::ShaderStage::Pixel).resources[1].Get(),
              textures.views[1].Get());
    EXPECT_EQ(material.record.shaderView, textures.views[0].Get()) << "the record keeps its linear view";

    const uint64_t binds = rig.Calls(Call::SetShaderResources);
    for (uint32_t empty : {0u, 2u, 3u})
        rig.device->BindTextureWithView(kStagePixel, 1, &material, empty);
    qmgl::S_MATERIAL_TEXTURE noTable{textures.records[0], nullptr, 0};
    rig.device->BindTextureWithView(kStagePixel, 1, &noTable, 0);
    EXPECT_EQ(rig.Calls(Call::SetShaderResources), binds) << "empty entries bind nothing";
    rig.device->BindTexture(kStagePixel, 1, nullptr);
}

}  // namespace
