#include "qmgl/device/context/graphics_context.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <vector>

#include "../device_test_rig.h"
#include "host/gpu/resource/resource.h"
#include "host/gpu/resource/state_object.h"
#include "qmgl/device/buffer/vertex_format.h"

namespace {

using host::gpu::Blend;
using host::gpu::BoundState;
using host::gpu::Call;
using host::gpu::CallName;
using host::gpu::CullMode;
using host::gpu::RasterizerDesc;
using namespace qmgl;
using devicetest::AddConstantBuffer;
using devicetest::DeviceRig;
using W = testsupport::ShaderContainerWriter;

std::vector<uint8_t> PixelWithAlphaTest()
{
    W writer(testsupport::ShaderKind::Pixel);
    AddConstantBuffer(writer, "cbMaterial", 64, 2, {W::Float("vATest", 0), W::Float4("vColor", 16, 2)});
    return writer.Build();
}

std::vector<uint8_t> PlainVertex(const char* semantic)
{
    W writer(testsupport::ShaderKind::Vertex);
    writer.Input(devicetest::Input("POSITION", 0, 0)).Input(devicetest::Input(semantic, 0, 1));
    return writer.Build();
}

float ShadowFloat(const CGraphicsContext& context, uint32_t stage, uint32_t handle)
{
    float value;
    std::memcpy(&value, context.GetConstantShadow(stage, ConstantHandleSlot(handle)) + ConstantHandleOffset(handle),
                sizeof(value));
    return value;
}

TEST(RenderState, AlphaThresholdTable)
{
    struct Case {
        bool enabled;
        uint32_t function, reference;
        float threshold;
    } cases[] = {
        {false, kCompareGreater, 128, -FLT_MAX},
        {true, kCompareNever, 0, FLT_MAX},
        {true, kCompareEqual, 255, 1.0f},
        {true, kCompareEqual, 254, -FLT_MAX},  // every pixel passes
        {true, kCompareGreater, 0, 0.0003921569f},
        {true, kCompareGreater, 128, 128.1f * 0.003921569f},
        {true, kCompareNotEqual, 0, 0.0003921569f},
        {true, kCompareNotEqual, 5, -FLT_MAX},
        {true, kCompareGreaterEqual, 64, 64.0f * 0.003921569f},
        {true, kCompareLess, 64, -FLT_MAX},
        {true, kCompareAlways, 64, -FLT_MAX},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(ComputeAlphaThreshold(c.enabled, c.function, c.reference), c.threshold)
            << c.enabled << " " << c.function << " " << c.reference;
}

TEST(RenderState, DepthBiasScalesWithTheDepthFormat)
{
    struct Case {
        bool enabled;
        int32_t format;
        float bias;
        int32_t integer;
    } cases[] = {
        {true, kEngineFormatD16, 1.0f, 65535},
        {true, kEngineFormatD16Alias, 2.0f, 131070},
        {true, kEngineFormatD24S8, 1.0f, 16777215},
        {true, kEngineFormatD24S8Alias, -0.5f, -8388607},
        {true, kEngineFormatD32, 1.0f, 16777216},
        {true, kEngineFormatD32S8Alias, 0.25f, 4194304},
        {true, 0, 1.0f, 0},                   // not a depth format
        {true, kNoDepthTarget, 1.0f, 0},      // no depth target
        {false, kEngineFormatD16, 1.0f, 0},   // bias off
        {true, kEngineFormatD32, 4.0f, (1 << 25) - 1},  // held to the 26-bit field
        {true, kEngineFormatD32, -4.0f, -(1 << 25)},
        {true, kEngineFormatD32, __builtin_nanf(""), 0},
    };
    const uint64_t base = kDefaultRasterizerKey | rasterizer_key::kScissor;
    for (const Case& c : cases) {
        const uint64_t key = ApplyDepthBias(base | 0xFFFFFFFFFFFFFFC0ull, c.enabled, c.format, c.bias, 1.5f);
        EXPECT_EQ(key & 0x3F, base) << c.format << " " << c.bias;
        const RasterizerDesc desc = MakeRasterizerDesc(key);
        EXPECT_EQ(desc.depthBias, c.integer) << c.format << " " << c.bias;
        const bool biased = c.enabled && c.format != kNoDepthTarget;
        EXPECT_EQ(desc.slopeScaledDepthBias, biased ? 1.5f : 0.0f) << c.format << " " << c.bias;
    }
}

TEST(RenderState, TopologyTable)
{
    struct Case {
        uint32_t topology, controlPoints, device;
    } cases[] = {
        {kTopologyPointList, 0, 1}, {kTopologyLineList, 0, 2}, {kTopologyLineStrip, 0, 3},
        {kTopologyTriangleList, 0, 4}, {kTopologyTriangleStrip, 0, 5}, {5, 0, 0}, {6, 0, 0}, {7, 0, 0},
        {kTopologyPatchList, 3, 35}, {kTopologyPatchList, 32, 64}, {kTopologyPatchList, 0, 0},
        {kTopologyPatchList, 33, 0}, {kTopologyNone, 0, 0}, {1000, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MapTopology(c.topology, c.controlPoints), c.device) << c.topology << " " << c.controlPoints;
}

TEST(DrawCommit, FirstCommitIssuesEverythingThenNothing)
{
    DeviceRig rig;
    ASSERT_NE(rig.device, nullptr);
    CGraphicsContext& context = *rig.device;
    const Call kinds[] = {Call::SetPrimitiveTopology, Call::SetRasterizerState, Call::SetBlendState,
                          Call::SetDepthStencilState};
    ASSERT_TRUE(context.CommitDrawState(kTopologyTriangleList));
    for (Call call : kinds)
        EXPECT_EQ(rig.Calls(call), 1u) << CallName(call);
    EXPECT_EQ(context.GetDirtyFlags(), 0u);
    // The default state as the device sees it.
    const BoundState& bound = rig.hostContext->State();
    ASSERT_NE(bound.rasterizer.Get(), nullptr);
    EXPECT_EQ(bound.rasterizer->GetDesc().cullMode, CullMode::Back);
    EXPECT_TRUE(bound.depthStencil->GetDesc().depthEnable);
    EXPECT_FALSE(bound.blend->GetDesc().renderTarget[0].blendEnable);

    // Nothing changed, or only values equal to the shadow: no call at all.
    const uint64_t before = rig.Log().Entries().size();
    context.SetCullMode(2);
    context.SetFillMode(3);
    context.SetFillMode(1);  // point fill is ignored
    context.SetBlendFunction(kDefaultBlendFunction);
    context.SetTargetBlendFunction(3, kDefaultBlendFunction);
    context.SetDepthBias(0.0f, 0.0f);
    context.SetAlphaFunction(kCompareAlways, 0);
    context.SetVertexShader(nullptr);
    EXPECT_EQ(context.GetDirtyFlags(), 0u);
    ASSERT_TRUE(context.CommitDrawState(kTopologyTriangleList));
    EXPECT_EQ(rig.Log().Entries().size(), before);

    // One dirty key: exactly its state is set again.
    context.SetCullMode(1);
    EXPECT_EQ(context.GetDirtyFlags(), static_cast<uint32_t>(kDirtyRasterizer));
    ASSERT_TRUE(context.CommitDrawState(kTopologyTriangleList));
    EXPECT_EQ(rig.Calls(Call::SetRasterizerState), 2u);
    EXPECT_EQ(rig.Calls(Call::SetBlendState), 1u);
    EXPECT_EQ(rig.Calls(Call::SetPrimitiveTopology), 1u);
    EXPECT_EQ(rig.hostContext->State().rasterizer->GetDesc().cullMode, CullMode::None);
    // Back to a key seen before: the cached object, no new creation.
    context.SetCullMode(2);
    ASSERT_TRUE(context.CommitDrawState(kTopologyTriangleList));
    EXPECT_EQ(rig.DeviceCalls(Call::CreateRasterizerState), 2u);
}

TEST(DrawCommit, RefusedTopologiesDrawNothing)
{
    DeviceRig rig;
    ASSERT_NE(rig.device, nullptr);
    CGraphicsContext& context = *rig.device;
    for (uint32_t topology : {5u, 6u, 7u, static_cast<uint32_t>(kTopologyNone), static_cast<uint32_t>(kTopologyPatchList)})
        EXPECT_FALSE(context.CommitDrawState(topology)) << topology;
    EXPECT_EQ(rig.Calls(Call::SetPrimitiveTopology), 0u);
    EXPECT_EQ(rig.Calls(Call::SetRasterizerState), 0u);
}

TEST(DrawCommit, NewControlPointCountReissuesThePatchTopology)
{
    DeviceRig rig;
    ASSERT_NE(rig.device, nullptr);
    CGraphicsContext& context = *rig.device;
    std::vector<CHullProgram*> hulls;
    for (uint32_t points : {3u, 4u}) {
        W writer(testsupport::ShaderKind::Hull, 5, 0);
        writer.ControlPoints(points, points);
        const std::vector<uint8_t> bytes = writer.Build();
        hulls.push_back(rig.device->CreateHullShader(bytes.data(), bytes.size()));
        ASSERT_NE(hulls.back(), nullptr);
    }
    context.SetHullShader(hulls[0]);
    ASSERT_TRUE(context.CommitDrawState(kTopologyPatchList));
    ASSERT_TRUE(context.CommitDrawState(kTopologyPatchList));
    context.SetHullShader(hulls[1]);
    EXPECT_EQ(context.GetTopology(), static_cast<uint32_t>(kTopologyNone));
    ASSERT_TRUE(context.CommitDrawState(kTopologyPatchList));
    const auto topologies = rig.Log().Entries(Call::SetPrimitiveTopology);
    ASSERT_EQ(topologies.size(), 2u);
    EXPECT_EQ(topologies[0].args[0], 35u);
    EXPECT_EQ(topologies[1].args[0], 36u);
    context.SetHullShader(nullptr);
    for (CHullProgram* hull : hulls)
        hull->ReleaseReference();
}

TEST(DrawCommit, ShadersBindOnceAndConstantsUploadWhenDirty)
{
    DeviceRig rig;
    ASSERT_NE(rig.device, nullptr);
    CGraphicsContext& context = *rig.device;
    const std::vector<uint8_t> bytes = PixelWithAlphaTest();
    CPixelProgram* ps = rig.device->CreatePixelShader(bytes.data(), bytes.size());
    ASSERT_NE(ps, nullptr);

    context.SetPixelShader(ps);
    context.SetPixelShader(ps);
    EXPECT_EQ(rig.Calls(Call::SetShader), 1u);
    // A newly bound shader whose buffer is not bound yet uploads on the next draw.
    EXPECT_EQ(context.GetConstantDirtyMask(kStagePixel), 1u << 2);
    ASSERT_TRUE(context.CommitDrawState(kTopologyTriangleList));
    EXPECT_EQ(rig.Calls(Call::Map), 1u);
    EXPECT_EQ(rig.Calls(Call::SetConstantBuffers), 1u);
    ASSERT_TRUE(context.CommitDrawState(kTopologyTriangleList));
    EXPECT_EQ(rig.Calls(Call::Map), 1u);

    // The alpha test writes its threshold where the shader reads it.
    context.SetAlphaTestEnable(true);
    context.SetAlphaFunction(kCompareGreater, 0);
    EXPECT_FLOAT_EQ(ShadowFloat(context, kStagePixel, ps->GetAlphaTestHandle()), 0.0003921569f);
    const float colors[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    const uint32_t colorHandle = ps->FindConstant("vColor");
    context.WriteConstants(kStagePixel, colorHandle, 0, 2, colors);
    ASSERT_TRUE(context.CommitDrawState(kTopologyTriangleList));
    EXPECT_EQ(rig.Calls(Call::Map), 2u);
    EXPECT_EQ(rig.Calls(Call::SetConstantBuffers), 1u);  // already bound
    const uint8_t* uploaded = ps->GetConstantBuffers()[0].buffer->GetData();
    float threshold;
    std::memcpy(&threshold, uploaded, sizeof(threshold));
    EXPECT_FLOAT_EQ(threshold, 0.0003921569f);
    EXPECT_EQ(std::memcmp(uploaded + 16, colors, sizeof(colors)), 0);

    // A write that would pass the end of the shadow is dropped.
    const uint32_t size = context.GetConstantShadowSize(kStagePixel, 2);
    context.WriteConstants(kStagePixel, colorHandle, size / 16, 1, colors);
    context.WriteConstants(kStagePixel, PackConstantHandle(2, 0xFFF0, 1), 0, 1, colors);
    context.WriteConstants(kStagePixel, PackConstantHandle(9, 0, 1), 0, 1, colors);  // no shadow there
    EXPECT_EQ(context.GetConstantDirtyMask(kStagePixel), 0u);
    context.SetPixelShader(nullptr);
    ps->ReleaseReference();
}

TEST(DrawCommit, InputLayoutFollowsSignatureFormatAndStreams)
{
    DeviceRig rig;
    ASSERT_NE(rig.device, nullptr);
    CGraphicsContext& context = *rig.device;
    const std::vector<uint8_t> first = PlainVertex("TEXCOORD");
    const std::vector<uint8_t> other = PlainVertex("NORMAL");
    CVertexProgram* a = rig.device->CreateVertexShader(first.data(), first.size());
    CVertexProgram* b = rig.device->CreateVertexShader(first.data(), first.size());
    CVertexProgram* c = rig.device->CreateVertexShader(other.data(), other.size());
    ASSERT_TRUE(a != nullptr && b != nullptr && c != nullptr);
    const S_VERTEX_ELEMENT elements[3] = {{0, 0, 2, 0, 0, 0}, {1, 0, 1, 0, 5, 0}, {0, 12, 2, 0, 3, 0}};
    CVertexFormat* format = rig.device->AcquireVertexFormat(elements, 3);
    ASSERT_NE(format, nullptr);

    context.SetVertexFormat(format);
    context.SetVertexShader(a);
    ASSERT_TRUE(context.CommitDrawState(kTopologyTriangleList));
    EXPECT_EQ(rig.Calls(Call::SetInputLayout), 1u);
    // Same signature: the layout stays.
    context.SetVertexShader(b);
    EXPECT_EQ(context.GetDirtyFlags() & kDirtyInputLayout, 0u);
    // Another signature, then another per-stream choice: new layouts.
    context.SetVertexShader(c);
    ASSERT_TRUE(context.CommitDrawState(kTopologyTriangleList));
    EXPECT_EQ(rig.Calls(Call::SetInputLayout), 2u);
    EXPECT_EQ(rig.hostContext->State().inputLayout->Elements()[1].semanticName, "NORMAL");
    context.SetStreamValue(1, 0);
    ASSERT_TRUE(context.CommitDrawState(kTopologyTriangleList));
    EXPECT_EQ(rig.Calls(Call::SetInputLayout), 3u);

    // A layout that cannot be made draws nothing.
    const S_VERTEX_ELEMENT lonely[1] = {{0, 0, 13, 0, 10, 0}};
    CVertexFormat* unusable = rig.device->AcquireVertexFormat(lonely, 1);
    context.SetVertexFormat(unusable);
    EXPECT_FALSE(context.CommitDrawState(kTopologyTriangleList));
    context.SetVertexFormat(nullptr);
    context.SetVertexShader(nullptr);
    unusable->ReleaseReference();
    format->ReleaseReference();
    a->ReleaseReference();
    b->ReleaseReference();
    c->ReleaseReference();
}

TEST(RenderState, PerTargetBlendBit)
{
    DeviceRig rig;
    ASSERT_NE(rig.device, nullptr);
    CGraphicsContext& context = *rig.device;
    const uint32_t additive = MakeBlendFunction(0, 0, 1, 1, 1, 1);
    context.SetTargetBlendFunction(2, additive);
    EXPECT_NE(context.GetBlendKey() & blend_key::kPerTarget, 0u);
    EXPECT_EQ(context.GetBlendExtension()[1], additive);
    ASSERT_TRUE(context.CommitDrawState(kTopologyTriangleList));
    EXPECT_EQ(rig.hostContext->State().blend->GetDesc().renderTarget[2].destBlend, Blend::One);
    EXPECT_EQ(rig.hostContext->State().blend->GetDesc().renderTarget[1].destBlend, Blend::Zero);
    // All eight equal again: the bit goes.
    context.SetTargetBlendFunction(2, kDefaultBlendFunction);
    EXPECT_EQ(context.GetBlendKey() & blend_key::kPerTarget, 0u);
    context.SetBlendFunction(additive);
    EXPECT_EQ(context.GetBlendKey() & blend_key::kPerTarget, 0u);
    EXPECT_EQ(KeyBitsToBlendFunction(context.GetBlendKey()), additive);
    // The depth bias reaches the key only with bias on and a depth target.
    context.SetDepthBias(2.0f, 1.0f);
    EXPECT_EQ(context.GetRasterizerKey() & rasterizer_key::kBiasMask, 0u);
    context.SetDepthBiasEnable(true);
    EXPECT_EQ(context.GetRasterizerKey() & rasterizer_key::kBiasMask, 0u);
    context.SetDepthTargetFormat(kEngineFormatD16);
    EXPECT_EQ(MakeRasterizerDesc(context.GetRasterizerKey()).depthBias, 65535);
    EXPECT_EQ(MakeRasterizerDesc(context.GetRasterizerKey()).slopeScaledDepthBias, 2.0f);
}

}  // namespace

namespace {

TEST(Bindings, RestoreReissuesTheShadowAndInvalidateForgetsIt)
{
    DeviceRig rig;
    ASSERT_NE(rig.device, nullptr);
    CGraphicsContext& context = *rig.device;
    const std::vector<uint8_t> vsBytes = PlainVertex("TEXCOORD");
    const std::vector<uint8_t> psBytes = PixelWithAlphaTest();
    CVertexProgram* vs = rig.device->CreateVertexShader(vsBytes.data(), vsBytes.size());
    CPixelProgram* ps = rig.device->CreatePixelShader(psBytes.data(), psBytes.size());
    ASSERT_TRUE(vs != nullptr && ps != nullptr);
    host::gpu::BufferDesc desc;
    desc.byteWidth = 256;
    desc.bindFlags = host::gpu::kBindVertexBuffer | host::gpu::kBindIndexBuffer;
    host::gpu::Ref<host::gpu::Buffer> buffer;
    ASSERT_EQ(rig.hostDevice->CreateBuffer(desc, nullptr, buffer.Put()), host::gpu::kOk);

    context.SetVertexShader(vs);
    context.SetPixelShader(ps);
    context.SetSamplerKey(kStagePixel, 1, 0x1415);
    context.SetVertexBuffer(2, buffer.Get(), 24, 8, 1);
    context.SetVertexBuffer(2, buffer.Get(), 24, 8, 0);  // only the value differs: nothing to do
    EXPECT_EQ(rig.Calls(Call::SetVertexBuffers), 1u);
    context.SetIndexBuffer(buffer.Get(), static_cast<uint32_t>(host::gpu::Format::R16Uint));
    ASSERT_TRUE(context.CommitDrawState(kTopologyTriangleList));

    // A command list left the device context in its default state.
    rig.hostContext->ClearState();
    context.RestoreBindings();
    const BoundState& bound = rig.hostContext->State();
    EXPECT_EQ(bound.Stage(host::gpu::ShaderStage::Vertex).shader.Get(), vs->GetShader());
    EXPECT_EQ(bound.Stage(host::gpu::ShaderStage::Pixel).shader.Get(), ps->GetShader());
    EXPECT_NE(bound.Stage(host::gpu::ShaderStage::Pixel).samplers[1].Get(), nullptr);
    EXPECT_EQ(bound.Stage(host::gpu::ShaderStage::Pixel).constantBuffers[2].Get(), ps->GetConstantBuffers()[0].buffer);
    EXPECT_EQ(bound.vertexBuffers[2].buffer.Get(), buffer.Get());
    EXPECT_EQ(bound.vertexBuffers[2].stride, 24u);
    EXPECT_EQ(bound.indexBuffer.Get(), buffer.Get());
    EXPECT_EQ(bound.indexFormat, host::gpu::Format::R16Uint);
    // The next draw sets topology and state again.
    EXPECT_EQ(context.GetTopology(), static_cast<uint32_t>(kTopologyNone));
    EXPECT_EQ(context.GetDirtyFlags(), kDirtyRasterizer | kDirtyBlend | kDirtyDepthStencil | kDirtyInputLayout);
    ASSERT_TRUE(context.CommitDrawState(kTopologyTriangleList));
    EXPECT_NE(bound.rasterizer.Get(), nullptr);

    // After an invalidation the same shader is a change again.
    const uint64_t shaders = rig.Calls(Call::SetShader);
    context.InvalidateBindings();
    EXPECT_EQ(context.GetSamplerKey(kStagePixel, 1), kUnusedSamplerKey);
    context.SetVertexShader(vs);
    EXPECT_EQ(rig.Calls(Call::SetShader), shaders + 1);

    // Nothing pushed: everything goes.
    context.SetPixelShader(ps);
    context.SetVertexBuffer(0, buffer.Get(), 16, 0, 1);
    EXPECT_TRUE(context.UnbindAll());
    EXPECT_EQ(bound.Stage(host::gpu::ShaderStage::Vertex).shader.Get(), nullptr);
    EXPECT_EQ(bound.Stage(host::gpu::ShaderStage::Pixel).shader.Get(), nullptr);
    EXPECT_EQ(bound.vertexBuffers[0].buffer.Get(), nullptr);
    EXPECT_EQ(bound.indexBuffer.Get(), nullptr);
    vs->ReleaseReference();
    ps->ReleaseReference();
}

}  // namespace

namespace {

TEST(Bindings, DeviceObjectsFollowTheDescription)
{
    DeviceRig rig;
    ASSERT_NE(rig.device, nullptr);
    S_CONTEXT_DESC desc;
    desc.timestampsPerFrame = 7;
    ASSERT_TRUE(rig.device->InitializeDeviceObjects(desc, 4));
    EXPECT_TRUE(rig.device->IsImmediate());
    EXPECT_TRUE(rig.device->HasAnnotations());
    EXPECT_EQ(rig.device->GetContextDesc().timestampsPerFrame, 7);
    desc.noAnnotationInterface = true;
    ASSERT_TRUE(rig.device->InitializeDeviceObjects(desc, 4));
    EXPECT_FALSE(rig.device->HasAnnotations());
    EXPECT_FALSE(rig.device->IsInPassGroup());
    rig.device->BeginPassGroup();
    EXPECT_TRUE(rig.device->IsInPassGroup());
}

}  // namespace

namespace {

TEST(RenderState, ClipPlanesReachTheShadersThatDeclareThem)
{
    DeviceRig rig;
    ASSERT_NE(rig.device, nullptr);
    CGraphicsContext& context = *rig.device;
    W writer(testsupport::ShaderKind::Vertex);
    AddConstantBuffer(writer, "cbClip", 64, 1, {W::Float4("qsgClipPlane", 16, 2)});
    writer.Input(devicetest::Input("POSITION", 0, 0));
    const std::vector<uint8_t> bytes = writer.Build();
    CVertexProgram* vs = rig.device->CreateVertexShader(bytes.data(), bytes.size());
    ASSERT_NE(vs, nullptr);
    ASSERT_EQ(vs->GetClipPlaneCount(), 2u);

    const float plane0[4] = {1, 0, 0, 5};
    const float plane1[4] = {0, 1, 0, 6};
    const float plane2[4] = {0, 0, 1, 7};
    context.SetClipPlaneMask(0x0F);  // plane 0 only
    context.SetClipPlane(0, plane0);
    context.SetClipPlane(1, plane1);
    context.SetVertexShader(vs);
    const auto* shadow = reinterpret_cast<const float*>(context.GetConstantShadow(kStageVertex, 1) + 16);
    EXPECT_EQ(std::memcmp(shadow, plane0, sizeof(plane0)), 0);
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(shadow[4 + c], 0.0f);  // plane 1 disabled
    // A later plane within the shader's count is copied at once; one past it is not written.
    context.SetClipPlaneMask(0xFF);
    context.SetClipPlane(1, plane1);
    EXPECT_EQ(std::memcmp(shadow + 4, plane1, sizeof(plane1)), 0);
    const std::vector<uint8_t> before(context.GetConstantShadow(kStageVertex, 1),
                                      context.GetConstantShadow(kStageVertex, 1) + 64);
    context.SetClipPlaneMask(0xFFF);
    context.SetClipPlane(2, plane2);
    EXPECT_EQ(std::memcmp(before.data(), context.GetConstantShadow(kStageVertex, 1), 64), 0);
    context.SetVertexShader(nullptr);
    vs->ReleaseReference();
}

}  // namespace
