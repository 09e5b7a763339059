#include "qmgl/device/shader_program.h"

#include <gtest/gtest.h>

#include <vector>

#include "device_test_rig.h"
#include "host/gpu/resource/resource.h"
#include "qmgl/device/buffer/input_signature.h"

namespace {

using devicetest::AddConstantBuffer;
using devicetest::AddSampler;
using devicetest::DeviceRig;
using qmgl::PackConstantHandle;
using testsupport::ShaderContainerWriter;
using testsupport::ShaderKind;
using W = testsupport::ShaderContainerWriter;

std::vector<uint8_t> VertexContainer(uint32_t clipPlanes)
{
    ShaderContainerWriter writer(ShaderKind::Vertex);
    AddConstantBuffer(writer, "cbScene", 256, 1,
                      {W::Matrix("mWorld", 0), W::Float4("qsgClipPlane", 64, static_cast<uint16_t>(clipPlanes))});
    AddSampler(writer, "smpBase", 2);
    writer.Input(devicetest::Input("POSITION", 0, 0)).Input(devicetest::Input("TEXCOORD", 0, 1));
    return writer.Build();
}

TEST(ShaderProgram, HandlePacking)
{
    EXPECT_EQ(PackConstantHandle(2, 48, 4), 0x20040030u);
    EXPECT_EQ(qmgl::ConstantHandleSlot(0x20040030u), 2u);
    EXPECT_EQ(qmgl::ConstantHandleCount(0x20040030u), 4u);
    EXPECT_EQ(qmgl::ConstantHandleOffset(0x20040030u), 48u);
    EXPECT_EQ(PackConstantHandle(13, 0xFFF0, 1), 0xD001FFF0u);
    // Fields never spill into each other.
    EXPECT_EQ(PackConstantHandle(16 + 3, 0x10000 + 8, 0x2000), 0x3FFF0008u);
}

TEST(ShaderProgram, AllSixStagesAnswerTheirLookups)
{
    DeviceRig rig;
    ASSERT_NE(rig.device, nullptr);
    qmgl::CGraphicsDevice& device = *rig.device;

    const std::vector<uint8_t> vsBytes = VertexContainer(6);
    qmgl::CVertexProgram* vs = device.CreateVertexShader(vsBytes.data(), vsBytes.size());
    ASSERT_NE(vs, nullptr);
    EXPECT_EQ(vs->FindConstant("mWorld"), PackConstantHandle(1, 0, 1));
    EXPECT_EQ(vs->FindConstant("qsgClipPlane"), 0u);  // the engine sets it
    EXPECT_EQ(vs->GetClipPlaneHandle(), PackConstantHandle(1, 64, 6));
    EXPECT_EQ(vs->GetClipPlaneCount(), 6u);
    uint32_t bindPoint = 99;
    EXPECT_TRUE(vs->FindSampler("smpBase", &bindPoint));
    EXPECT_EQ(bindPoint, 2u);
    EXPECT_FALSE(vs->FindSampler("cbScene", &bindPoint));  // a binding, but no sampler
    EXPECT_FALSE(vs->FindSampler("missing", &bindPoint));
    EXPECT_EQ(bindPoint, 2u);
    EXPECT_EQ(vs->GetBytecodeLength(), vsBytes.size());

    ShaderContainerWriter pixel(ShaderKind::Pixel);
    AddConstantBuffer(pixel, "cbMaterial", 100, 2, {W::Float("vATest", 0), W::Float4("vColor", 32, 4)});
    pixel.ConstantBuffer({"tbExtra", 64, 1, 0, {W::Float4("vExtra", 0)}});
    AddSampler(pixel, "smpDiffuse", 0);
    const std::vector<uint8_t> psBytes = pixel.Build();
    qmgl::CPixelProgram* ps = device.CreatePixelShader(psBytes.data(), psBytes.size());
    ASSERT_NE(ps, nullptr);
    ASSERT_EQ(ps->GetConstantBufferCount(), 1u);  // the texture buffer gets no record
    EXPECT_EQ(ps->GetConstantBuffers()[0].size, 112u);
    EXPECT_EQ(ps->GetConstantBuffers()[0].slot, 2u);
    EXPECT_EQ(ps->GetConstantBuffers()[0].buffer->Shape().width, 112u);
    EXPECT_EQ(ps->FindConstant("vColor"), PackConstantHandle(2, 32, 4));
    EXPECT_EQ(ps->FindConstant("vATest"), 0u);
    EXPECT_EQ(ps->GetAlphaTestHandle(), PackConstantHandle(2, 0, 1));
    EXPECT_EQ(ps->FindConstantExcept("vATest", nullptr, 0), PackConstantHandle(2, 0, 1));
    EXPECT_EQ(device.GetConstantBufferSize(qmgl::kStagePixel, 2), 1024u);
    EXPECT_TRUE(ps->FindSampler("smpDiffuse", &bindPoint));
    EXPECT_EQ(bindPoint, 0u);

    ShaderContainerWriter geometry(ShaderKind::Geometry);
    AddConstantBuffer(geometry, "cbPoints", 512, 0,
                      {W::Float("qmglPointSize", 0), W::Float4("qmglPointScale", 16), W::Float("qmglPointSpriteEnable", 32),
                       W::Float4("qsgClipPlane", 48, 12), W::Float4("vTint", 256)});
    const std::vector<uint8_t> gsBytes = geometry.Build();
    qmgl::CGeometryProgram* gs = device.CreateGeometryShader(gsBytes.data(), gsBytes.size());
    ASSERT_NE(gs, nullptr);
    EXPECT_EQ(gs->GetClipPlaneCount(), 8u);  // 12 declared, 8 used
    EXPECT_EQ(gs->GetPointSizeHandle(), PackConstantHandle(0, 0, 1));
    EXPECT_EQ(gs->GetPointScaleHandle(), PackConstantHandle(0, 16, 1));
    EXPECT_EQ(gs->GetPointSpriteHandle(), PackConstantHandle(0, 32, 1));
    for (const char* hidden : {"qmglPointSize", "qmglPointScale", "qmglPointSpriteEnable", "qsgClipPlane"})
        EXPECT_EQ(gs->FindConstant(hidden), 0u) << hidden;
    EXPECT_EQ(gs->FindConstant("vTint"), PackConstantHandle(0, 256, 1));

    ShaderContainerWriter hull(ShaderKind::Hull, 5, 0);
    AddConstantBuffer(hull, "cbTess", 32, 3, {W::Float4("vFactors", 0), W::Float4("qsgClipPlane", 16)});
    hull.ControlPoints(3, 3);
    const std::vector<uint8_t> hsBytes = hull.Build();
    qmgl::CHullProgram* hs = device.CreateHullShader(hsBytes.data(), hsBytes.size());
    ASSERT_NE(hs, nullptr);
    EXPECT_EQ(hs->GetControlPointCount(), 3u);
    EXPECT_EQ(hs->FindConstant("qsgClipPlane"), PackConstantHandle(3, 16, 1));  // no exclusions here

    ShaderContainerWriter domain(ShaderKind::Domain, 5, 0);
    AddConstantBuffer(domain, "cbDomain", 192, 4, {W::Float4("qsgClipPlane", 0, 8), W::Matrix("mView", 128)});
    const std::vector<uint8_t> dsBytes = domain.Build();
    qmgl::CDomainProgram* ds = device.CreateDomainShader(dsBytes.data(), dsBytes.size());
    ASSERT_NE(ds, nullptr);
    EXPECT_EQ(ds->GetClipPlaneCount(), 8u);
    EXPECT_EQ(ds->FindConstant("qsgClipPlane"), 0u);
    EXPECT_EQ(ds->FindConstant("mView"), PackConstantHandle(4, 128, 1));

    ShaderContainerWriter compute(ShaderKind::Compute, 5, 0);
    AddConstantBuffer(compute, "cbFirst", 16, 0, {W::Float4("vShared", 0)});
    AddConstantBuffer(compute, "cbSecond", 32, 5, {W::Float4("vShared", 16), W::Float4("vOwn", 0)});
    AddSampler(compute, "smpPoint", 7);
    compute.ThreadGroup(8, 8, 1);
    const std::vector<uint8_t> csBytes = compute.Build();
    qmgl::CComputeProgram* cs = device.CreateComputeShader(csBytes.data(), csBytes.size());
    ASSERT_NE(cs, nullptr);
    EXPECT_EQ(cs->FindConstant("vShared"), PackConstantHandle(0, 0, 1));  // the earlier buffer wins
    EXPECT_EQ(cs->FindConstant("vOwn"), PackConstantHandle(5, 0, 1));
    EXPECT_EQ(cs->FindConstant("absent"), 0u);
    EXPECT_TRUE(cs->FindSampler("smpPoint", &bindPoint));
    EXPECT_EQ(bindPoint, 7u);

    const int64_t total = static_cast<int64_t>(vsBytes.size() + psBytes.size() + gsBytes.size() + hsBytes.size() +
                                               dsBytes.size() + csBytes.size());
    EXPECT_EQ(device.GetVideoMemory(qmgl::kVideoMemoryShaders), total);
    for (qmgl::CShaderProgram* program : std::initializer_list<qmgl::CShaderProgram*>{vs, ps, gs, hs, ds, cs})
        program->ReleaseReference();
    EXPECT_EQ(device.GetVideoMemory(qmgl::kVideoMemoryShaders), 0);
}

TEST(ShaderProgram, VertexShadersWithEqualInputsShareOneSignature)
{
    DeviceRig rig;
    ASSERT_NE(rig.device, nullptr);
    const std::vector<uint8_t> first = VertexContainer(1);
    // The same inputs declared in the other order.
    ShaderContainerWriter writer(ShaderKind::Vertex);
    writer.Input(devicetest::Input("TEXCOORD", 0, 1)).Input(devicetest::Input("POSITION", 0, 0));
    const std::vector<uint8_t> second = writer.Build();
    ShaderContainerWriter other(ShaderKind::Vertex);
    other.Input(devicetest::Input("POSITION", 0, 0)).Input(devicetest::Input("NORMAL", 0, 1));
    const std::vector<uint8_t> third = other.Build();

    qmgl::CVertexProgram* a = rig.device->CreateVertexShader(first.data(), first.size());
    qmgl::CVertexProgram* b = rig.device->CreateVertexShader(second.data(), second.size());
    qmgl::CVertexProgram* c = rig.device->CreateVertexShader(third.data(), third.size());
    ASSERT_TRUE(a != nullptr && b != nullptr && c != nullptr);
    EXPECT_EQ(a->GetInputSignature(), b->GetInputSignature());
    EXPECT_EQ(a->GetInputSignature()->GetReferenceCount(), 2);
    EXPECT_NE(c->GetInputSignature(), a->GetInputSignature());
    EXPECT_EQ(b->GetClipPlaneCount(), 0u);  // no clip-plane constant
    a->ReleaseReference();
    b->ReleaseReference();
    c->ReleaseReference();
}

TEST(ShaderProgram, BadContainersAndRegistersAreRefused)
{
    DeviceRig rig;
    ASSERT_NE(rig.device, nullptr);
    // A constant buffer in a register past the 14 slots would index past the tables.
    ShaderContainerWriter high(ShaderKind::Pixel);
    AddConstantBuffer(high, "cbHigh", 16, 14, {W::Float4("v", 0)});
    const std::vector<uint8_t> bytes = high.Build();
    EXPECT_EQ(rig.device->CreatePixelShader(bytes.data(), bytes.size()), nullptr);

    // A constant buffer without a binding has no register.
    ShaderContainerWriter unbound(ShaderKind::Pixel);
    unbound.ConstantBuffer({"cbLost", 16, 0, 0, {W::Float4("v", 0)}});
    const std::vector<uint8_t> lost = unbound.Build();
    EXPECT_EQ(rig.device->CreatePixelShader(lost.data(), lost.size()), nullptr);

    // Code of another stage, and damaged bytes.
    const std::vector<uint8_t> vertex = VertexContainer(0);
    EXPECT_EQ(rig.device->CreatePixelShader(vertex.data(), vertex.size()), nullptr);
    std::vector<uint8_t> damaged = vertex;
    damaged[damaged.size() / 2] ^= 0xFF;
    EXPECT_EQ(rig.device->CreateVertexShader(damaged.data(), damaged.size()), nullptr);
    EXPECT_EQ(rig.errors.codes.size(), 4u);

    // A failing buffer creation releases what was made.
    ShaderContainerWriter two(ShaderKind::Pixel);
    AddConstantBuffer(two, "cbA", 16, 0, {W::Float4("a", 0)});
    AddConstantBuffer(two, "cbB", 16, 1, {W::Float4("b", 0)});
    const std::vector<uint8_t> twoBytes = two.Build();
    rig.hostDevice->Failures().Inject(host::gpu::Call::CreateBuffer, host::gpu::kErrorOutOfMemory, 1);
    EXPECT_EQ(rig.device->CreatePixelShader(twoBytes.data(), twoBytes.size()), nullptr);
    EXPECT_EQ(rig.device->GetVideoMemory(qmgl::kVideoMemoryShaders), 0);
}

}  // namespace

namespace {

TEST(ShaderProgram, TextureBuffersBeforeConstantBuffersDoNotShiftLookups)
{
    DeviceRig rig;
    ASSERT_NE(rig.device, nullptr);
    // Reflection order: a texture buffer, then the constant buffer. The
    // record of the constant buffer must search the constant buffer, not the
    // reflection entry at the record's own position.
    ShaderContainerWriter writer(ShaderKind::Pixel);
    writer.ConstantBuffer({"tbFirst", 32, 1, 0, {W::Float4("vInTexture", 0), W::Float4("vShared", 16)}});
    AddConstantBuffer(writer, "cbSecond", 48, 6, {W::Float4("vShared", 32)});
    const std::vector<uint8_t> bytes = writer.Build();
    qmgl::CPixelProgram* ps = rig.device->CreatePixelShader(bytes.data(), bytes.size());
    ASSERT_NE(ps, nullptr);
    ASSERT_EQ(ps->GetConstantBufferCount(), 1u);
    EXPECT_EQ(ps->GetConstantBuffers()[0].slot, 6u);
    EXPECT_EQ(ps->FindConstant("vShared"), PackConstantHandle(6, 32, 1));
    EXPECT_EQ(ps->FindConstant("vInTexture"), 0u);
    ps->ReleaseReference();
}

}  // namespace
